// Pages coded by the exporter's Group 4 coder read back through Ranfold's own
// TIFF reader and MMR decoder to exactly the source picture, as libtiff and
// Ghostscript read them (tests/g4encode).
#include <gtest/gtest.h>

#include "decode/g4encode.h"
#include "fixture/g4tiff.h"
#include "fixture/pages.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::Bitmap;

// Codes bitmaps with g4encode, wraps them as TIFF files and has the exporter turn them back into
// PBM, which must equal the source bit for bit. The helper here does the coding and picks 196 or
// 98 as the resolution value; the test runs it over drawn pages and random speckles at two widths.
bool write_g4_tiff(const std::string& path, const Bitmap& b, bool fine) {
  std::vector<Byte> coded;
  g4encode({b.bits.data(), static_cast<std::size_t>(b.stride()), b.width, b.height, false}, coded);
  return fixture::write_g4_tiff(path, b.width, b.height, coded, fine ? 196.0f : 98.0f);
}

Bitmap speckles(int w, int h) {
  Bitmap b(w, h);
  std::uint32_t s = 7;
  // Starting from a fixed state, the generator gives the same picture on every run. Its top 8 bits
  // fall below 40 for about 40 in 256 pixels, roughly 16% black; column 0 stays white.
  for (int y = 0; y < h; ++y)
    for (int x = 1; x < w; ++x)
      if (((s = s * 1664525u + 1013904223u) >> 24) < 40) b.set(x, y);
  return b;
}

TEST(G4Decode, RanfoldReadsTheCoderPagesBack) {
  struct {
    const char* name;
    Bitmap page;
    bool fine;
  } cases[] = {
      {"LETTER", fixture::letterpage(fixture::Resolution::FINE), true},
      {"FORM", fixture::formpage(fixture::Resolution::NORMAL), false},
      {"DARK", fixture::darkpage(fixture::Resolution::FINE), true},
      {"SPECKS", speckles(1728, 300), false},
      {"WIDE", speckles(2048, 200), false},
  };
  TempDir dir;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tif = c.name + std::string(".TIF");
    ASSERT_TRUE(write_g4_tiff((dir / tif).string(), c.page, c.fine));
    Result r = run(dir.path(), exporter() + " -f pbm -o out " + tif);
    ASSERT_EQ(r.status, 0) << r.err;
    Bitmap got = parse_pnm(slurp(dir / "out" / (c.name + std::string("-1.pbm"))));
    // Checked first so that lost or extra rows show up as two numbers instead of a bare mismatch.
    ASSERT_EQ(got.height, c.page.height);
    EXPECT_TRUE(got == c.page);
  }
}

}  // namespace
}  // namespace ranfold::exporter
