// PNG through libpng: one bit per pixel of grey, a set bit white, with the
// page's physical resolution.
#pragma once
#include <string>
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

// The whole file in `out`; false with the reason when libpng refuses.
bool encode_png(const Picture& pic, std::vector<Byte>& out, std::string& problem);

}  // namespace ranfold::exporter
