#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "thumb/thumbnail.h"

namespace ranfold::thumb {
namespace {

// Where output cell i of n begins among `source` pixels: the cells share the
// source out evenly, and each takes at least one pixel (a page with fewer
// rows than the picture has its rows repeated).
int edge(int i, int n, int source) {
  return static_cast<int>(static_cast<long long>(i) * source / n);
}
int cellend(int i, int n, int source) {
  return std::max(edge(i + 1, n, source), std::min(edge(i, n, source) + 1, source));
}

// The set bits of each byte, worked out while compiling: a build for any
// x86-64 has no popcount instruction, and the library's count of a byte
// by itself took most of a picture's time.
constexpr std::array<Byte, 256> ONES = [] {
  std::array<Byte, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<Byte>(std::popcount(b));
  return t;
}();

// White pixels in [0, x) of each row, at every byte's start; the pixels of
// a byte before bit k come from its top bits.
class RowCounts {
 public:
  explicit RowCounts(int width) : at_(static_cast<std::size_t>(width) / 8 + 2) {}
  void take(const Byte* row, int width) {
    row_ = row;
    std::uint32_t n = 0;
    int bytes = (width + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
      at_[b] = n;
      n += ONES[row[b]];
    }
    at_[bytes] = n;
  }
  std::uint32_t before(int x) const {
    int b = x >> 3, k = x & 7;
    std::uint32_t n = at_[b];
    if (k != 0) n += ONES[row_[b] >> (8 - k)];
    return n;
  }

 private:
  std::vector<std::uint32_t> at_;
  const Byte* row_ = nullptr;
};

}  // namespace

void thumbsize(const PageBits& page, int size, int& width, int& height) {
  double wide = static_cast<double>(page.width) / page.xdpi;  // inches
  double high = static_cast<double>(page.lines) / page.ydpi;
  size = std::max(size, 1);
  if (wide >= high) {
    width = std::min(size, page.width);
    height = static_cast<int>(std::lround(width * high / wide));
  } else {
    height = size;
    width = static_cast<int>(std::lround(height * wide / high));
    if (width > page.width) {
      width = page.width;
      height = static_cast<int>(std::lround(width * high / wide));
    }
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
}

Grey downscale(const PageBits& page, int width, int height) {
  Grey out{width, height, std::vector<Byte>(static_cast<std::size_t>(width) * height)};
  std::vector<int> x0(width), x1(width);
  for (int c = 0; c < width; ++c) {
    x0[c] = edge(c, width, page.width);
    x1[c] = cellend(c, width, page.width);
  }
  // Shrunk across, each cell ends where the next begins: one count a cell.
  bool adjacent = width <= page.width;
  RowCounts counts(page.width);
  std::vector<std::uint32_t> white(width);
  for (int r = 0; r < height; ++r) {
    int y0 = edge(r, height, page.lines), y1 = cellend(r, height, page.lines);
    std::fill(white.begin(), white.end(), 0);
    for (int y = y0; y < y1; ++y) {
      counts.take(page.rows + static_cast<std::size_t>(y) * page.stride, page.width);
      if (adjacent) {
        std::uint32_t left = counts.before(0);
        for (int c = 0; c < width; ++c) {
          std::uint32_t right = counts.before(x1[c]);
          white[c] += right - left;
          left = right;
        }
      } else {
        for (int c = 0; c < width; ++c) white[c] += counts.before(x1[c]) - counts.before(x0[c]);
      }
    }
    Byte* q = out.pixels.data() + static_cast<std::size_t>(r) * width;
    for (int c = 0; c < width; ++c) {
      std::uint32_t area = static_cast<std::uint32_t>((x1[c] - x0[c]) * (y1 - y0));
      q[c] = static_cast<Byte>((white[c] * 255 + area / 2) / area);
    }
  }
  return out;
}

}  // namespace ranfold::thumb
