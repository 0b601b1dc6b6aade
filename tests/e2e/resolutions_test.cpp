// Pages of 300 and 400 pixels per inch both ways on the emulated screen:
// they show at the scale a fax page of 204 by 196 shows at, one line in
// three or four and their pixels reduced across as a fax page's are at each
// scale, compared with netpbm's sampling of the page libtiff decodes; the
// status row tells their true length and both reductions; the picture of
// `P` and the exporter's skipped lines keep the first line of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

std::string q(const fs::path& p) { return fixture::cat({"'", p.string(), "'"}); }

// A page of its own look: runs of 1 to 9 pixels, each row repeated one to
// three times, so that a pixel or a line taken from the wrong place shows.
void writepattern(const fs::path& pbm, int width, int height) {
  std::ofstream out(pbm, std::ios::binary);
  out << "P4\n" << width << " " << height << "\n";
  int stride = (width + 7) / 8;
  std::vector<char> row(static_cast<std::size_t>(stride));
  unsigned seed = static_cast<unsigned>(width * 31 + height);
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int y = 0; y < height;) {
    std::fill(row.begin(), row.end(), 0);
    bool black = next(2) == 0;
    for (int x = 0; x < width;) {
      int run = static_cast<int>(1 + next(9));
      for (int i = 0; i < run && x < width; ++i, ++x)
        if (black) row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[static_cast<std::size_t>(x / 8)] | 0x80 >> (x % 8));
      black = !black;
    }
    for (int rep = static_cast<int>(1 + next(3)); rep > 0 && y < height; --rep, ++y) out.write(row.data(), stride);
  }
}

struct Superfine {
  int dpi;
  int width, height;  // an A4 page, its width such that the reductions come out whole
  int step;           // one line shown of so many
};
const Superfine pages[] = {{300, 2400, 3504, 3}, {400, 3200, 4672, 4}};

fs::path superfine(const fs::path& dir, const Superfine& p) {
  std::string name = fixture::cat({"R", std::to_string(p.dpi)});
  writepattern(dir / (name + ".pbm"), p.width, p.height);
  std::string d = std::to_string(p.dpi);
  EXPECT_EQ(sh("pnmtotiff -g4 -xresolution " + d + " -yresolution " + d + " " + q(dir / (name + ".pbm")) + " > " +
               q(dir / (name + ".TIF")) + " 2>/dev/null"),
            0);
  return dir / (name + ".TIF");
}

// What the screen must show: libtiff's page from line `top` on, `step`
// lines a row, its pixels sampled to `across` a line as netpbm samples
// them (the first pixel of each), the 640 from `from` on.
Frame expected(const fs::path& dir, const fs::path& tif, int top, int step, int across, int from) {
  fs::path want = dir / "want.pbm";
  std::string cmd = "tifftopnm " + q(tif) + " 2>/dev/null | pamcut -top " + std::to_string(top) + " -height " +
                    std::to_string(step * FAXROWS) + " | pamscale -nomix -width " + std::to_string(across) +
                    " -height " + std::to_string(FAXROWS) + " | pamcut -left " + std::to_string(from) +
                    " -width 640 > " + q(want);
  EXPECT_EQ(sh(cmd), 0) << cmd;
  return snapshot(want);
}

struct ViewCase {
  const char* keys;
  int zoom;   // 0 half size, 2 full size
  int step;   // 0: the page's own
  int top;    // the page line at the top of the screen
  int from;   // the first screen pixel of the whole reduced line on view
};

std::string repeat(const char* key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += fixture::cat({i ? " " : "", key});
  return s;
}

TEST(Resolutions, SuperfinePagesShowAsAFinePageOfTheSameSize) {
  for (const Superfine& p : pages) {
    SCOPED_TRACE(p.dpi);
    TempDir dir;
    fs::path tif = superfine(dir.root(), p);
    // At half size the line is 102 screen pixels an inch, at full size 204,
    // as a fax line; x steps of 16 and 64 screen pixels reach its right end.
    int half = p.width * 102 / p.dpi, full = p.width * 204 / p.dpi;
    int halfend = half - 640, fullend = full - 640;
    std::string right0 = repeat("6", (halfend + 15) / 16 + 2);
    std::string right2 = "5 5 " + repeat("6", (fullend + 63) / 64 + 2);
    const ViewCase views[] = {
        {"", 0, 0, 0, 0},
        {right0.c_str(), 0, 0, 0, halfend},
        {"5 5", 2, 0, 0, 0},
        {right2.c_str(), 2, 0, 0, fullend},
        {"2", 0, 0, 16 * p.step, 0},  // a small step moves 16 screen rows
        {"R", 0, 1, 0, 0},              // every line
    };
    for (const ViewCase& v : views) {
      SCOPED_TRACE(v.keys);
      int step = v.step != 0 ? v.step : p.step;
      Result r = viewer(dir.root(), {tif.filename().string()}, typed(v.keys) + " " + snapname(dir.root(), 0));
      ASSERT_EQ(r.status, 0) << r.err;
      Frame got = snapshot(dir / "s0.pbm");
      ASSERT_TRUE(got.ok()) << r.err;
      // Each row shows the middle line of its step, as a fine page shows
      // the second of two.
      Frame want = expected(dir.root(), tif, v.top + step / 2, step, v.zoom == 0 ? half : full, v.from);
      ASSERT_EQ(want.height, FAXROWS);
      int differ = -1;
      for (int row = 0; row < FAXROWS && differ < 0; ++row)
        if (!std::equal(want.row(row), want.row(row) + 80, got.row(FAXTOP + row))) differ = row;
      EXPECT_EQ(differ, -1);
    }
  }
}

// The status row: the page is as long as its lines per inch make it, one
// piece however long, with one line of three or four shown and its pixels
// reduced as much across at half size.
TEST(Resolutions, StatusRowTellsTheTrueLengthAndTheReductions) {
  struct Told {
    const char* keys;
    int zoom;
    bool skipped;
  };
  const Told told[] = {{"", 0, true}, {"5", 1, true}, {"5 5", 2, true}, {"R", 0, false}};
  for (const Superfine& p : pages) {
    SCOPED_TRACE(p.dpi);
    TempDir dir;
    fs::path tif = superfine(dir.root(), p);
    for (const Told& t : told) {
      SCOPED_TRACE(t.keys);
      Result r = viewer(dir.root(), {tif.filename().string(), "/L297"}, typed(t.keys) + " " + snapname(dir.root(), 0));
      ASSERT_EQ(r.status, 0) << r.err;
      Frame f = snapshot(dir / "s0.pbm");
      ASSERT_TRUE(f.ok()) << r.err;
      std::string row = statustext(f);
      ASSERT_GE(row.size(), 36u) << row;
      unsigned across[3] = {static_cast<unsigned>((2 * p.dpi + 102) / 204),
                            static_cast<unsigned>((p.width + 288) / 576), static_cast<unsigned>((p.dpi + 102) / 204)};
      std::string want = message(4, row.substr(0, 20).c_str(), row.substr(21, 15).c_str(), message(5).c_str(),
                                 message(24, 29u, 7u).c_str(), 0u, message(23).c_str(),
                                 t.skipped ? static_cast<unsigned>(p.step) : 1u, across[t.zoom], "1", 1u);
      want = want.substr(0, 79);
      while (!want.empty() && want.back() == ' ') want.pop_back();
      EXPECT_EQ(row, want);
    }
  }
}

// The picture of the page on view keeps the first line of each step, as
// the picture of a fine page keeps lines 0, 2, 4, ...; the exporter's
// skipped lines are the same.
TEST(Resolutions, PicturesKeepTheFirstLineOfEachStep) {
  for (const Superfine& p : pages) {
    SCOPED_TRACE(p.dpi);
    TempDir dir;
    fs::path tif = superfine(dir.root(), p);
    std::string name = tif.stem().string();
    std::string cmd = "tifftopnm " + q(tif) + " 2>/dev/null | pamscale -nomix -width " + std::to_string(p.width) +
                      " -height " + std::to_string(p.height / p.step) + " > " + q(dir / "want.pbm");
    ASSERT_EQ(sh(cmd), 0);
    ASSERT_EQ(sh("ppmtoppm < " + q(dir / "want.pbm") + " > " + q(dir / "want.ppm")), 0);

    Result r = viewer(dir.root(), {tif.filename().string()}, typed("P"));
    ASSERT_EQ(r.status, 0) << r.err;
    fs::path pcx = dir / (name + ".P1");
    ASSERT_TRUE(fs::exists(pcx)) << r.err;
    ASSERT_EQ(sh("pcxtoppm " + q(pcx) + " > " + q(dir / "got.ppm") + " 2>/dev/null"), 0);
    EXPECT_TRUE(slurp(dir / "got.ppm") == slurp(dir / "want.ppm"));

    std::string exporter = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
    ASSERT_EQ(sh("cd " + q(dir.root()) + " && " + q(exporter) + " -f pbm --skip-lines -o out " +
                 q(tif.filename()) + " > /dev/null 2>&1"),
              0);
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir / "out")) out.push_back(e.path());
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(sh("ppmtoppm < " + q(out[0]) + " > " + q(dir / "exported.ppm")), 0);
    EXPECT_TRUE(slurp(dir / "exported.ppm") == slurp(dir / "want.ppm"));
  }
}

}  // namespace
}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// The page view at the window's resolution keeps the proportions of a page
// of 300 or 400 pixels an inch both ways: the whole page fitted in the view
// is as wide against its height as the page.
TEST(Resolutions, PageViewKeepsTheProportionsOfSuperfinePages) {
  for (const Superfine& p : pages) {
    SCOPED_TRACE(p.dpi);
    TempDir dir;
    std::string d = std::to_string(p.dpi);
    ASSERT_EQ(sh("cd " + q(dir.root()) + " && pbmmake -white " + std::to_string(p.width) + " " +
                 std::to_string(p.height) + " | pnmtotiff -g4 -xresolution " + d + " -yresolution " + d +
                 " > WHITE.TIF 2>/dev/null"),
              0);
    Result r = viewer(dir.root(), {"WHITE.TIF"}, "E " + snapname(dir.root(), 0), "env RANFOLD_VIEW=page RANFOLD_SIZE=1000x800");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture v = picture(snapfile(dir.root(), 0));
    ASSERT_TRUE(v.ok()) << r.err;
    // The white page's extent on the grey around it, along the row and the
    // column through the view's middle (the text rows at the top are not
    // white across).
    auto white = [&v](int x, int y) { return v.grey[static_cast<std::size_t>(y) * v.width + x] == 255; };
    int mx = v.width / 2, my = v.height / 2;
    ASSERT_TRUE(white(mx, my));
    int left = mx, right = mx, top = my, bottom = my;
    while (left > 0 && white(left - 1, my)) --left;
    while (right + 1 < v.width && white(right + 1, my)) ++right;
    while (top > 0 && white(mx, top - 1)) --top;
    while (bottom + 1 < v.height && white(mx, bottom + 1)) ++bottom;
    double seen = double(right - left + 1) / (bottom - top + 1), page = double(p.width) / p.height;
    EXPECT_NEAR(seen, page, 0.02) << right - left + 1 << "x" << bottom - top + 1;
  }
}

}  // namespace
}  // namespace ranfold::e2e
