// Pages narrower and wider than 1728 pixels in the viewer: the PCX picture
// carries the page's own width, as libtiff decodes the page; full size
// scrolls to the right edge; the whole-line view fits the width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fixture/cat.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

int sh(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A white page `width` pixels wide with a black block at the left and a
// black band of 8 pixels at the right edge, as a Group 4 TIFF.
fs::path edgepage(const fs::path& dir, const std::string& name, int width, int xdpi) {
  std::string q = fixture::cat({"'", dir.string(), "/", name});
  std::string w = std::to_string(width);
  int rc = sh("pbmmake -white " + w + " 120 > " + q + ".white.pbm' && pbmmake -black 8 120 > " + q +
              ".band.pbm' && pbmmake -black 32 30 > " + q + ".block.pbm' && pnmpaste -replace " + q + ".band.pbm' " +
              std::to_string(width - 8) + " 0 " + q + ".white.pbm' > " + q + ".1.pbm' && pnmpaste -replace " + q +
              ".block.pbm' 0 10 " + q + ".1.pbm' > " + q + ".pbm' && pnmtotiff -none -xresolution " +
              std::to_string(xdpi) + " -yresolution 98 " + q + ".pbm' > " + q + ".raw.tif' 2>/dev/null && tiffcp -c g4 " +
              q + ".raw.tif' " + q + ".TIF'");
  EXPECT_EQ(rc, 0);
  return dir / (name + ".TIF");
}

struct WidthCase {
  int width;
  int xdpi;
  int lastx;  // the right edge at full size, in steps of 64 screen pixels
};

// Pages of 300 and 400 pixels an inch are shown as wide as at the fax's
// 204: 2432 pixels at 300 take 1654 screen pixels, whose last 640 begin at
// step 16 (of 64).
const WidthCase cases[] = {{1216, 204, 17}, {1728, 204, 17}, {2432, 300, 16}, {3456, 400, 18}, {4864, 400, 29}};

TEST(Widths, PcxPictureIsThePageAsLibtiffDecodesIt) {
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.width);
    TempDir dir;
    std::string name = fixture::cat({"W", std::to_string(c.width)});
    fs::path tif = edgepage(dir.root(), name, c.width, c.xdpi);
    Result r = viewer(dir.root(), {tif.filename().string()}, typed("P"));
    EXPECT_EQ(r.status, 0) << r.err;
    fs::path pcx = dir / (name + ".P1");
    ASSERT_TRUE(fs::exists(pcx)) << r.err;
    ASSERT_EQ(sh("pcxtoppm '" + pcx.string() + "' > '" + (dir / "got.ppm").string() + "' 2>/dev/null"), 0);
    ASSERT_EQ(sh("tifftopnm '" + tif.string() + "' 2>/dev/null | ppmtoppm > '" + (dir / "want.ppm").string() + "'"), 0);
    std::string got = slurp(dir / "got.ppm"), want = slurp(dir / "want.ppm");
    EXPECT_EQ(got.substr(0, 20), want.substr(0, 20));
    EXPECT_TRUE(got == want);
  }
}

TEST(Widths, FullSizeScrollsToTheRightEdge) {
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.width);
    TempDir dir;
    fs::path tif = edgepage(dir.root(), "W", c.width, c.xdpi);
    std::string keys = "5 5";  // full size
    for (int i = 0; i < c.lastx + 3; ++i) keys += " 6";
    Result r = viewer(dir.root(), {tif.filename().string()}, typed(keys) + " " + snapname(dir.root(), 0));
    EXPECT_EQ(r.status, 0) << r.err;
    Frame f = snapshot(dir / "s0.pbm");
    ASSERT_TRUE(f.ok()) << r.err;
    const Byte* row = f.row(FAXTOP + 60);
    if (c.xdpi != 204) {
      // The band, 8 pixels of the page, ends the screen row; the block is
      // out of view.
      int band = 8 * 204 / c.xdpi;
      EXPECT_EQ(row[79] & 0x01, 0);
      EXPECT_EQ(row[79] & (0xFF >> (8 - band + 1)), 0);
      EXPECT_EQ(row[0], 0xFF);
      // One step short of it the band is not in view.
      keys.resize(keys.size() - 2 * 4);
      Result shy = viewer(dir.root(), {tif.filename().string()}, typed(keys) + " " + snapname(dir.root(), 1));
      Frame s = snapshot(dir / "s1.pbm");
      ASSERT_TRUE(s.ok()) << shy.err;
      EXPECT_EQ(s.row(FAXTOP + 60)[79], 0xFF);
    } else if (c.width >= 1728) {
      // The band is the last byte of the screen row; the block is out of view.
      EXPECT_EQ(row[79], 0x00);
      EXPECT_EQ(row[0], 0xFF);
    } else {
      // A narrower page shows whole, white on the right up to 1728.
      EXPECT_EQ(row[c.width / 8 - 1 - 8 * c.lastx], 0x00);
      EXPECT_EQ(row[79], 0xFF);
    }
  }
}

TEST(Widths, WholeLineViewFitsTheWidth) {
  for (const WidthCase& c : cases) {
    if (c.width <= 1728) continue;
    SCOPED_TRACE(c.width);
    TempDir dir;
    fs::path tif = edgepage(dir.root(), "W", c.width, c.xdpi);
    Result r = viewer(dir.root(), {tif.filename().string()}, typed("5") + " " + snapname(dir.root(), 0));
    EXPECT_EQ(r.status, 0) << r.err;
    Frame f = snapshot(dir / "s0.pbm");
    ASSERT_TRUE(f.ok()) << r.err;
    const Byte* row = f.row(FAXTOP + 20);
    EXPECT_EQ(row[4] & 0x80, 0);  // the block at the line's first pixel
    EXPECT_EQ(row[75] & 0x01, 0);  // the band at its last one
    EXPECT_EQ(row[40], 0xFF);       // white between
    for (int b : {0, 1, 2, 3, 76, 77, 78, 79}) EXPECT_EQ(row[b], 0xAA) << b;  // the margins
  }
}

}  // namespace
}  // namespace ranfold::e2e
