#include "export/pngout.h"

#include <libdeflate.h>

#include <cmath>
#include <cstring>

namespace ranfold::exporter {
namespace {

// Level 5 of libdeflate: on fax pages as small as zlib's default level and
// three times as fast; the higher levels gain a few percent for twice the time.
constexpr int LEVEL = 5;

void put32(std::vector<Byte>& out, std::uint32_t v) {
  Byte b[4] = {static_cast<Byte>(v >> 24), static_cast<Byte>(v >> 16), static_cast<Byte>(v >> 8),
               static_cast<Byte>(v)};
  out.insert(out.end(), b, b + 4);
}

// A chunk whose data already stands at the end of `out`, from `start` on:
// its length and type go in front, its check value after it.
void close_chunk(std::vector<Byte>& out, std::size_t start) {
  std::uint32_t crc = libdeflate_crc32(0, out.data() + start - 4, out.size() - start + 4);
  std::uint32_t n = static_cast<std::uint32_t>(out.size() - start);
  Byte len[4] = {static_cast<Byte>(n >> 24), static_cast<Byte>(n >> 16), static_cast<Byte>(n >> 8),
                 static_cast<Byte>(n)};
  std::memcpy(out.data() + start - 8, len, 4);
  put32(out, crc);
}

// Room for the length and the type; returns where the data begins.
std::size_t open_chunk(std::vector<Byte>& out, const char* type) {
  out.insert(out.end(), 4, 0);
  out.insert(out.end(), type, type + 4);
  return out.size();
}

std::uint32_t per_metre(int dpi) { return static_cast<std::uint32_t>(std::lround(dpi / 0.0254)); }

}  // namespace

// The compressor (some 700 KB) is made by the first picture, so that a run
// writing no PNG never has it.
PngEncoder::PngEncoder() : compressor_(nullptr) {}

PngEncoder::~PngEncoder() {
  if (compressor_ != nullptr) libdeflate_free_compressor(static_cast<libdeflate_compressor*>(compressor_));
}

bool encode_png(const Picture& pic, std::vector<Byte>& out, std::string& problem) {
  PngEncoder e;
  return e.encode(pic, out, problem);
}

bool PngEncoder::encode(const Picture& pic, std::vector<Byte>& out, std::string& problem) {
  return encode(pic, [&](const RowPut& put) {
    for (int r = 0; r < pic.height; ++r) put(pic.row(r));
    return true;
  }, out, problem);
}

bool PngEncoder::encode(const Picture& pic, const std::function<bool(const RowPut&)>& rows, std::vector<Byte>& out,
                        std::string& problem) {
  out.clear();
  if (pic.height <= 0 || pic.width <= 0) {
    problem = "PNG: a picture needs at least one line";
    return false;
  }
  // Every row with filter type 0 in front: filters do not help one-bit rows.
  std::size_t rowbytes = (static_cast<std::size_t>(pic.width) + 7) / 8;
  rows_.resize((rowbytes + 1) * static_cast<std::size_t>(pic.height));
  Byte* q = rows_.data();
  Byte* end = q + rows_.size();
  bool whole = rows([&](const Byte* row) {
    if (q == end) return;
    *q++ = 0;
    std::memcpy(q, row, rowbytes);
    q += rowbytes;
  });
  if (!whole || q != end) return false;
  return compress(pic, out, problem);
}

// The file of the filtered rows standing in rows_.
bool PngEncoder::compress(const Picture& pic, std::vector<Byte>& out, std::string& problem) {
  if (compressor_ == nullptr) compressor_ = libdeflate_alloc_compressor(LEVEL);
  auto* c = static_cast<libdeflate_compressor*>(compressor_);
  if (c == nullptr) {
    problem = "PNG: out of memory";
    return false;
  }
  static const Byte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(signature, signature + 8);
  std::size_t at = open_chunk(out, "IHDR");
  put32(out, static_cast<std::uint32_t>(pic.width));
  put32(out, static_cast<std::uint32_t>(pic.height));
  const Byte grey1[5] = {1, 0, 0, 0, 0};  // depth, grey, deflate, no filter choice, no interlace
  out.insert(out.end(), grey1, grey1 + 5);
  close_chunk(out, at);
  at = open_chunk(out, "pHYs");
  put32(out, per_metre(pic.xdpi));
  put32(out, per_metre(pic.ydpi));
  out.push_back(1);  // the metre
  close_chunk(out, at);
  at = open_chunk(out, "IDAT");
  std::size_t bound = libdeflate_zlib_compress_bound(c, rows_.size());
  out.resize(at + bound);
  std::size_t n = libdeflate_zlib_compress(c, rows_.data(), rows_.size(), out.data() + at, bound);
  if (n == 0) {
    out.clear();
    problem = "PNG: the picture cannot be compressed";
    return false;
  }
  out.resize(at + n);
  close_chunk(out, at);
  at = open_chunk(out, "IEND");
  close_chunk(out, at);
  return true;
}

}  // namespace ranfold::exporter
