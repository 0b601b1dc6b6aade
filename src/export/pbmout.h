// Binary PBM (P4): a set bit is black, the opposite of the store's lines.
#pragma once
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic);
// The same into `out`, which only ever grows (so that memory kept from page
// to page is not cleared again); returns the file's length.
std::size_t encode_pbm(const Picture& pic, std::vector<Byte>& out);

}  // namespace ranfold::exporter
