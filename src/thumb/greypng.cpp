// The PNG file of a thumbnail: eight-bit grey, one IDAT, filter type Up on
// every row but the first (neighbouring rows of a page are much alike).
#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "thumb/thumbnail.h"

namespace ranfold::thumb {
namespace {

void put32(std::vector<Byte>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<Byte>(v >> s));
}

// Appends a chunk of `type` with `data`.
void chunk(std::vector<Byte>& out, const char* type, const Byte* data, std::size_t n) {
  put32(out, static_cast<std::uint32_t>(n));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (n != 0) out.insert(out.end(), data, data + n);
  put32(out, libdeflate_crc32(0, out.data() + start, n + 4));
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

bool encode_grey_png(const Grey& pic, std::vector<Byte>& out) {
  out.clear();
  if (pic.width <= 0 || pic.height <= 0) return false;
  std::size_t w = static_cast<std::size_t>(pic.width);
  std::vector<Byte> rows((w + 1) * static_cast<std::size_t>(pic.height));
  for (int r = 0; r < pic.height; ++r) {
    Byte* q = rows.data() + static_cast<std::size_t>(r) * (w + 1);
    const Byte* p = pic.pixels.data() + static_cast<std::size_t>(r) * w;
    q[0] = r == 0 ? 0 : 2;
    for (std::size_t x = 0; x < w; ++x) q[1 + x] = r == 0 ? p[x] : static_cast<Byte>(p[x] - p[x - w]);
  }
  std::unique_ptr<libdeflate_compressor, FreeCompressor> c(libdeflate_alloc_compressor(6));
  if (!c) return false;
  std::vector<Byte> packed(libdeflate_zlib_compress_bound(c.get(), rows.size()));
  std::size_t n = libdeflate_zlib_compress(c.get(), rows.data(), rows.size(), packed.data(), packed.size());
  if (n == 0) return false;
  static const Byte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(signature, signature + 8);
  std::vector<Byte> head;
  put32(head, static_cast<std::uint32_t>(pic.width));
  put32(head, static_cast<std::uint32_t>(pic.height));
  const Byte grey8[5] = {8, 0, 0, 0, 0};  // depth, grey, deflate, filters, no interlace
  head.insert(head.end(), grey8, grey8 + 5);
  chunk(out, "IHDR", head.data(), head.size());
  chunk(out, "IDAT", packed.data(), n);
  chunk(out, "IEND", nullptr, 0);
  return true;
}

}  // namespace ranfold::thumb
