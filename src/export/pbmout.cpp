/*
 * Turns a one-bit picture into PBM: a text header, then the pixel rows with their bits inverted.
 * Both encode_pbm forms rest on header and pbm_rows; the vector form sizes its buffer with
 * pbm_size first, because the pointer form writes without checking for room.
 */
#include "export/pbmout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace ranfold::exporter {
namespace {

void flip(const Byte* p, Byte* q, std::size_t n) {
  std::size_t i = 0;
  // Going through memcpy means neither pointer has to be aligned. The loop below takes the last 0
  // to 7 bytes: 217 bytes are 27 words and one byte.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    w = ~w;
    std::memcpy(q + i, &w, 8);
  }
  for (; i < n; ++i) q[i] = static_cast<Byte>(~p[i]);
}

}  // namespace

namespace {

std::string header(const Picture& pic) {
  return "P4\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
}

// Rounds up to whole bytes: 1728 pixels take 216, 1730 take 217.
std::size_t row_bytes(const Picture& pic) { return (static_cast<std::size_t>(pic.width) + 7) / 8; }

}  // namespace

std::size_t pbm_size(const Picture& pic) {
  return header(pic).size() + row_bytes(pic) * static_cast<std::size_t>(pic.height);
}

std::string pbm_header(const Picture& pic) { return header(pic); }

std::size_t pbm_rows(const Picture& pic, Byte* out) {
  std::size_t rowbytes = row_bytes(pic);
  // The store keeps 1 for white, PBM 1 for black. Rows that follow each
  // other without a gap are turned over as one run, eight bytes at a time.
  Byte* q = out;
  if (rowbytes == pic.stride()) {
    flip(pic.row(0), q, rowbytes * static_cast<std::size_t>(pic.height));
  } else {
    // Only rowbytes of each row are taken, so stride bytes beyond them stay out of the file.
    for (int r = 0; r < pic.height; ++r, q += rowbytes) flip(pic.row(r), q, rowbytes);
  }
  return rowbytes * static_cast<std::size_t>(pic.height);
}

std::size_t encode_pbm(const Picture& pic, Byte* out) {
  std::string head = header(pic);
  std::copy(head.begin(), head.end(), out);
  return head.size() + pbm_rows(pic, out + head.size());
}

std::vector<Byte> encode_pbm(const Picture& pic) {
  std::vector<Byte> out(pbm_size(pic));
  encode_pbm(pic, out.data());
  return out;
}

}  // namespace ranfold::exporter
