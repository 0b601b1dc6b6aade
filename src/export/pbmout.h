// Binary PBM (P4): a set bit is black, the opposite of the store's lines.
#pragma once
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic);
// The same into `out`, which has room for pbm_size bytes; returns the
// file's length.
std::size_t pbm_size(const Picture& pic);
std::size_t encode_pbm(const Picture& pic, Byte* out);

}  // namespace ranfold::exporter
