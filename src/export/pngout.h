// PNG of one bit per pixel of grey, a set bit white, with the page's
// physical resolution. The chunks are written here and the picture data
// compressed with libdeflate, which on fax pages is about three times as
// fast as zlib and compresses a little better.
#pragma once
#include <string>
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

// The whole file in `out`; false with the reason when it cannot be made.
bool encode_png(const Picture& pic, std::vector<Byte>& out, std::string& problem);

}  // namespace ranfold::exporter
