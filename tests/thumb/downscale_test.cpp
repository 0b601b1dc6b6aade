// The thumbnail's size and pixels: the true proportions of the page for
// each resolution, and every pixel the share of white of the cell it
// covers, against a reference that looks at each page pixel by itself.
#include <gtest/gtest.h>

#include <random>

#include "thumb/thumbnail.h"

namespace ranfold::thumb {
namespace {

struct Page {
  int width, lines, xdpi, ydpi;
  std::vector<Byte> rows;
  std::size_t stride() const { return static_cast<std::size_t>(width + 7) / 8 + 3; }  // padded rows
  PageBits bits() const { return {rows.data(), stride(), width, lines, xdpi, ydpi}; }
  bool white(int x, int y) const { return (rows[y * stride() + x / 8] >> (7 - x % 8)) & 1; }
};

Page random_page(int width, int lines, int xdpi, int ydpi, unsigned seed) {
  Page p{width, lines, xdpi, ydpi, {}};
  p.rows.resize(p.stride() * lines);
  std::mt19937 rng(seed);
  for (Byte& b : p.rows) b = static_cast<Byte>(rng());
  return p;
}

// One cell of the picture by counting its pixels one at a time.
Byte reference(const Page& p, int w, int h, int c, int r) {
  auto from = [](int i, int n, int src) { return static_cast<int>(static_cast<long long>(i) * src / n); };
  auto to = [&](int i, int n, int src) { return std::max(from(i + 1, n, src), std::min(from(i, n, src) + 1, src)); };
  int white = 0, area = 0;
  for (int y = from(r, h, p.lines); y < to(r, h, p.lines); ++y)
    for (int x = from(c, w, p.width); x < to(c, w, p.width); ++x, ++area) white += p.white(x, y) ? 1 : 0;
  return static_cast<Byte>((white * 255 + area / 2) / area);
}

TEST(Thumbnail, EveryPixelIsTheShareOfWhiteOfItsCell) {
  const struct { int width, lines, w, h; } cases[] = {
      {1728, 1100, 128, 165}, {1728, 2200, 200, 129}, {2048, 97, 64, 300}, {13, 7, 5, 3}, {1728, 3, 256, 9},
  };
  unsigned seed = 1;
  for (const auto& k : cases) {
    Page p = random_page(k.width, k.lines, 204, 98, seed++);
    Grey g = downscale(p.bits(), k.w, k.h);
    ASSERT_EQ(g.width, k.w);
    ASSERT_EQ(g.height, k.h);
    for (int r = 0; r < k.h; ++r)
      for (int c = 0; c < k.w; ++c)
        ASSERT_EQ(g.pixels[r * k.w + c], reference(p, k.w, k.h, c, r)) << k.width << "x" << k.lines << " at " << c << "," << r;
  }
}

TEST(Thumbnail, WhiteBlackAndStripes) {
  Page p{1728, 400, 204, 98, {}};
  p.rows.assign(p.stride() * p.lines, 0xFF);
  EXPECT_EQ(downscale(p.bits(), 96, 44).pixels, std::vector<Byte>(96 * 44, 255));
  p.rows.assign(p.rows.size(), 0x00);
  EXPECT_EQ(downscale(p.bits(), 96, 44).pixels, std::vector<Byte>(96 * 44, 0));
  p.rows.assign(p.rows.size(), 0xAA);  // every other column white
  for (Byte v : downscale(p.bits(), 96, 44).pixels) EXPECT_EQ(v, 128);
}

// The longer side in inches gets the size; normal pages have half as many
// lines an inch as dots across.
TEST(Thumbnail, SizeKeepsThePagesProportions) {
  const struct { int width, lines, xdpi, ydpi, size, w, h; } cases[] = {
      {1728, 1143, 204, 98, 256, 186, 256},   // A4 at normal resolution: 215 x 296 mm
      {1728, 2286, 204, 196, 256, 186, 256},  // the same page fine
      {1728, 2286, 204, 98, 256, 93, 256},    // twice as long
      {1728, 400, 204, 98, 128, 128, 62},     // a strip, wider than long
      {1728, 400, 204, 196, 128, 128, 31},
      {2432, 1143, 204, 98, 1024, 1024, 1002}, // never more across than the page has
      {1728, 1143, 204, 98, 4096, 1728, 2379},
      {1728, 1, 204, 98, 64, 64, 1},          // a line keeps one row
  };
  for (const auto& k : cases) {
    int w = 0, h = 0;
    thumbsize({nullptr, 0, k.width, k.lines, k.xdpi, k.ydpi}, k.size, w, h);
    EXPECT_EQ(w, k.w) << k.width << "x" << k.lines << "@" << k.ydpi << " in " << k.size;
    EXPECT_EQ(h, k.h) << k.width << "x" << k.lines << "@" << k.ydpi << " in " << k.size;
  }
}

}  // namespace
}  // namespace ranfold::thumb
