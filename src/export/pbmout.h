// Binary PBM (P4): a set bit is black, the opposite of the store's lines.
#pragma once
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic);

}  // namespace ranfold::exporter
