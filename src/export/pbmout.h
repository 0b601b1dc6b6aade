// Binary PBM (P4): a set bit is black, the opposite of the store's lines.
#pragma once
#include <string>
#include <vector>

#include "export/picture.h"

namespace ranfold::exporter {

std::vector<Byte> encode_pbm(const Picture& pic);
// The same into `out`, which has room for pbm_size bytes; returns the
// file's length.
std::size_t pbm_size(const Picture& pic);
std::size_t encode_pbm(const Picture& pic, Byte* out);
// The parts of the file, for writing it a few rows at a time: its header,
// and the rows of `pic` (room for its height times (width + 7) / 8 bytes).
std::string pbm_header(const Picture& pic);
std::size_t pbm_rows(const Picture& pic, Byte* out);

}  // namespace ranfold::exporter
