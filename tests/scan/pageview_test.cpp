// The page view against oracles: a shrunk page against the page reduced by
// area averaging (worked out here exactly, and by netpbm's pamscale), turned
// pages against pamflip, enlarged pages against the page's own pixels, and a
// scroll step against a full redraw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/testfiles.h"
#include "page.h"
#include "scan/pageview.h"

namespace ranfold {
namespace {

// A picture, one byte a pixel: for pages 0 black, 1 white; for frames grey.
struct Picture {
  int w = 0, h = 0;
  // Rows follow each other from the top without padding, so px must hold w * h bytes. at() does
  // not check its arguments.
  std::vector<Byte> px;
  Byte at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// PBM packs eight pixels into a byte, the leftmost in the high bit, and a set bit is black, the
// reverse of Picture. Each row fills whole bytes: 900 pixels take 113.
void writepbm(const std::string& path, const Picture& p) {
  std::ofstream f(path, std::ios::binary);
  f << "P4\n" << p.w << " " << p.h << "\n";
  std::vector<char> row(static_cast<std::size_t>(p.w + 7) / 8);
  for (int y = 0; y < p.h; ++y) {
    // The loop only sets bits, so those of the row before have to be cleared.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < p.w; ++x)
      if (p.at(x, y) == 0) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
    f.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

// A PGM or PBM written by netpbm; PBM pixels come as 0 (black) and 1.
Picture readpnm(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  Picture p;
  int maxval = 1;
  f >> magic >> p.w >> p.h;
  // Only PGM has a maxval in its header. Samples are then read as one byte each, so it must be
  // below 256.
  if (magic == "P5") f >> maxval;
  // Skips the single white space between header and pixels.
  f.get();
  p.px.resize(static_cast<std::size_t>(p.w) * p.h);
  if (magic == "P5") {
    f.read(reinterpret_cast<char*>(p.px.data()), static_cast<std::streamsize>(p.px.size()));
  } else {
    std::vector<unsigned char> row(static_cast<std::size_t>(p.w + 7) / 8);
    for (int y = 0; y < p.h; ++y) {
      f.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
      for (int x = 0; x < p.w; ++x) p.px[static_cast<std::size_t>(y) * p.w + x] = (row[x / 8] >> (7 - x % 8) & 1) ? 0 : 1;
    }
  }
  // A missing or short file gives an empty picture, whose width of 0 makes the callers' size
  // checks fail.
  return f ? p : Picture{};
}

bool run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

// A test page: one-pixel lines across and down, a block of noise and a
// black band, 1728 pixels wide.
Picture testpage(int h, unsigned seed) {
  Picture p;
  p.w = SCANPIXELS;
  p.h = h;
  p.px.assign(static_cast<std::size_t>(p.w) * h, 1);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      // Lines run down at columns 5, 42, 79 and so on, and across at rows 3, 44, 85. The noise
      // keeps to columns 901 to 1099 and rows 21 to 119, so tests can pick places free of it. The
      // random numbers are drawn only inside that block.
      bool black = x % 37 == 5 || y % 41 == 3 || (x > 900 && x < 1100 && y > 20 && y < 120 && (rng() & 1)) ||
                   (x > 1300 && x < 1340);
      if (black) p.px[static_cast<std::size_t>(y) * p.w + x] = 0;
    }
  }
  return p;
}

class PageView : public ::testing::Test {
 protected:
  void SetUp() override {
    // Room for more lines than the tallest page used here, which has 1100.
    store.maxscanline = 2000;
    ASSERT_EQ(initscan(store), TRUE);
    ASSERT_FALSE(dir.empty());
    view.store = &store;
  }
  void TearDown() override {
    finscan(store);
  }

  // Packs the picture into scan lines, where a set bit is white, and stores it as a decode would.
  // All lines are marked good, so no line is replaced by another.
  void keep(const Picture& p) {
    std::vector<test::Line> page;
    for (int y = 0; y < p.h; ++y) {
      test::Line l(SCANBYTES, 0);
      for (int x = 0; x < p.w; ++x)
        if (p.at(x, y)) l[x / 8] = static_cast<Byte>(l[x / 8] | 0x80 >> (x % 8));
      page.push_back(l);
    }
    test::storepage(store, page, std::vector<bool>(page.size(), false));
    // Without this the next paint could still show what was drawn from the page before.
    pvtouch(view);
  }

  // `rowheight` is the height of a page row in units of a pixel's width: 2 for normal resolution,
  // 1 for square pixels. The frame is copied out, so a later paint cannot change a picture already
  // taken.
  Picture paint(int w, int h, int rowheight) {
    const Byte* f = pvpaint(view, w, h, {SCANPIXELS, rowheight});
    return Picture{w, h, std::vector<Byte>(f, f + static_cast<std::size_t>(w) * h)};
  }

  ::ranfold::Store store;
  ::ranfold::PageView view;
  ::ranfold::testing::TempDir tmp;
  // Set from tmp, so it must stay declared after it.
  std::string dir = tmp.path();
};

// The page reduced to sw x sh by exact area averaging, each page row
// `rowheight` pixels high.
Picture areareduced(const Picture& p, int rowheight, long sw, long sh) {
  Picture r;
  r.w = static_cast<int>(sw);
  r.h = static_cast<int>(sh);
  r.px.resize(static_cast<std::size_t>(sw) * sh);
  // Page pixels to one screen pixel, across and down; 1728 columns on 432 give 4.
  double fx = static_cast<double>(p.w) / sw, fy = static_cast<double>(p.h) / sh;
  for (long Y = 0; Y < sh; ++Y) {
    double y0 = Y * fy, y1 = (Y + 1) * fy;
    for (long X = 0; X < sw; ++X) {
      double x0 = X * fx, x1 = (X + 1) * fx, white = 0;
      for (int y = static_cast<int>(y0); y < p.h && y < y1; ++y) {
        // The part of this page row inside the screen pixel, 0 to 1. A pixel that spans rows 3.5
        // to 7 takes half of row 3 and all of rows 4 to 6.
        double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < p.w && x < x1; ++x) {
          double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
          white += wx * wy * p.at(x, y);
        }
      }
      // Dividing by the area turns the white sum into a share, so an all-white area gives 255
      // whatever the scale.
      r.px[static_cast<std::size_t>(Y) * sw + X] = static_cast<Byte>(std::lround(255 * white / ((x1 - x0) * (y1 - y0))));
    }
  }
  (void)rowheight;
  return r;
}

// The page part of a frame: the scaled page, centred where it is smaller.
Picture pagepart(const Picture& f, long sw, long sh) {
  Picture r;
  // Where the scaled page is larger than the frame, the frame's own size counts and the offset
  // below becomes 0.
  r.w = static_cast<int>(std::min<long>(sw, f.w));
  r.h = static_cast<int>(std::min<long>(sh, f.h));
  int ox = static_cast<int>((f.w - r.w) / 2), oy = static_cast<int>((f.h - r.h) / 2);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) r.px.push_back(f.at(x + ox, y + oy));
  return r;
}

int maxdiff(const Picture& a, const Picture& b) {
  // No two bytes differ by more than 255, so 999 fails at every tolerance used here.
  if (a.w != b.w || a.h != b.h) return 999;
  int d = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) d = std::max(d, std::abs(a.px[i] - b.px[i]));
  return d;
}

TEST_F(PageView, ShrinkingAveragesTheAreaOfEachScreenPixel) {
  Picture page = testpage(700, 1);
  keep(page);
  view.pvfit = PVPAGE;
  // The row step must not matter to the page view: the expected picture still averages all 700
  // rows.
  store.rowstep = 2;
  Picture f = paint(640, 200, 1);
  PvSize s = pvscaled(view, 640, 200, {SCANPIXELS, 1});
  // The height is the limit here. 700 rows on 200 leave the page about 494 wide in a frame of 640,
  // so there is background at the sides.
  EXPECT_EQ(s.height, 200);
  Picture ours = pagepart(f, s.width, s.height);
  EXPECT_LE(maxdiff(ours, areareduced(page, 1, s.width, s.height)), 1);
  // Outside the page: the background.
  EXPECT_EQ(f.at(0, 0), PVBACKGROUND);
  store.rowstep = 1;
}

TEST_F(PageView, ShrinkingMatchesPamscale) {
  Picture page = testpage(1100, 2);
  keep(page);
  writepbm(dir + "/page.pbm", page);
  // A normal-resolution page keeps its proportions: rows are doubled first.
  ASSERT_TRUE(run("pamenlarge -xscale 1 -yscale 2 '" + dir + "/page.pbm' > '" + dir + "/tall.pbm'"));
  // Zooms that shrink both ways (the doubled rows too).
  for (Word zoom : {25, 33, 40, 49}) {
    view.pvfit = PVZOOM;
    view.pvpercent = zoom;
    PvSize s = pvscaled(view, 1600, 1000, {SCANPIXELS, 2});
    // The frame is as wide as the scaled page, so there are no margins to cut off. At 49% the page
    // is 1078 rows high and only the first 1000 are painted.
    Picture f = paint(static_cast<int>(s.width), static_cast<int>(std::min<long>(s.height, 1000)), 2);
    std::string out = dir + "/small.pgm";
    ASSERT_TRUE(run("pamscale -linear -width " + std::to_string(s.width) + " -height " + std::to_string(s.height) + " '" +
                    dir + "/tall.pbm' > '" + out + "'"));
    Picture peer = readpnm(out);
    // Cuts netpbm's picture to the rows painted; they are stored from the top, so shortening px
    // drops the bottom.
    peer.h = f.h;
    peer.px.resize(static_cast<std::size_t>(f.w) * f.h);
    EXPECT_LE(maxdiff(f, peer), 2) << zoom << "%";
  }
}

TEST_F(PageView, EveryOnePixelLineStaysDarkerThanThePaper) {
  Picture page = testpage(1100, 3);
  keep(page);
  view.pvfit = PVZOOM;
  view.pvpercent = 25;
  // A quarter of 1728 by 1100 doubled rows is exactly 432 by 550.
  Picture f = paint(432, 550, 2);
  // Columns of the one-pixel lines down the page, away from the noise.
  for (int x = 5; x < 880; x += 37) {
    // A one-pixel line covers a quarter of its screen pixel, which leaves about 191 of 255. Screen
    // row 540 averages page rows 1080 and 1081, where there is neither a line across nor noise.
    int col = x * 432 / SCANPIXELS;
    EXPECT_LT(f.at(col, 540), 250) << "line at " << x;
  }
}

TEST_F(PageView, EnlargingKeepsPixelsSharp) {
  Picture page = testpage(300, 4);
  keep(page);
  view.pvfit = PVZOOM;
  view.pvpercent = 300;
  view.pvleft = 3000;
  view.pvtop = 200;
  Picture f = paint(500, 400, 1);
  // Read back after the paint, so the check follows the position the view really used.
  long left = view.pvleft, top = view.pvtop;
  for (int y = 0; y < f.h; ++y) {
    for (int x = 0; x < f.w; ++x) {
      // The page pixel under the centre of the screen pixel, doubled to stay in whole numbers: at
      // 3000 it is 6001 / 6, column 1000. The frame thus starts inside the noise, where a wrong
      // pixel shows.
      long px = (2 * (x + left) + 1) * SCANPIXELS / (2 * 3 * SCANPIXELS);
      long py = (2 * (y + top) + 1) * 300 / (2 * 900);
      ASSERT_EQ(f.at(x, y), page.at(static_cast<int>(px), static_cast<int>(py)) ? 255 : 0) << x << "," << y;
    }
  }
}

TEST_F(PageView, TrueSizeDoublesTheRowsOfNormalPages) {
  Picture page = testpage(200, 5);
  keep(page);
  view.pvfit = PVTRUE;
  Picture f = paint(SCANPIXELS, 400, 2);
  // True size also sets the percentage.
  EXPECT_EQ(view.pvpercent, 100);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < SCANPIXELS; x += 7) ASSERT_EQ(f.at(x, y), page.at(x, y / 2) ? 255 : 0);
}

// Positive quarters turn clockwise, negative ones the other way.
struct TurnCase {
  int quarters;
  const char* pamflip;
};

class PageTurn : public PageView, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PageTurn, TurnedAsPamflipTurns) {
  Picture page = testpage(900, 6);
  keep(page);
  writepbm(dir + "/page.pbm", page);
  ASSERT_TRUE(run(std::string("pamflip ") + GetParam().pamflip + " '" + dir + "/page.pbm' > '" + dir + "/turned.pbm'"));
  Picture peer = readpnm(dir + "/turned.pbm");
  // 900 rows become 900 columns. This also catches a picture that could not be read.
  ASSERT_EQ(peer.w, 900);
  view.pvfit = PVTRUE;
  ASSERT_EQ(pvturnby(view, GetParam().quarters), TRUE);
  Picture f = paint(900, SCANPIXELS, 1);
  for (Byte& b : peer.px) b = b ? 255 : 0;
  // At true size with square pixels nothing is averaged, so the frames must agree exactly.
  EXPECT_EQ(maxdiff(f, peer), 0);
  // And back: the page as it was.
  pvturnby(view, -GetParam().quarters);
  Picture back = paint(SCANPIXELS, 900, 1);
  for (std::size_t i = 0; i < back.px.size(); ++i) ASSERT_EQ(back.px[i], page.px[i] ? 255 : 0);
}

// Three quarters clockwise end where one quarter the other way does, hence -ccw for both.
INSTANTIATE_TEST_SUITE_P(Both, PageTurn,
                         ::testing::Values(TurnCase{1, "-cw"}, TurnCase{-1, "-ccw"}, TurnCase{3, "-ccw"}),
                         [](const auto& info) { return std::string(info.param.quarters == 1 ? "Clockwise" : info.param.quarters == 3 ? "ThreeQuarters" : "CounterClockwise"); });

TEST_F(PageView, AScrollStepDrawsWhatAFullRedrawDraws) {
  Picture page = testpage(1100, 7);
  keep(page);
  for (Byte fit : {PVWIDTH, PVZOOM}) {
    view.pvfit = fit;
    view.pvpercent = 50;
    view.pvtop = 0;
    // Gives the view a finished frame for the first scroll step to start from.
    paint(700, 300, 2);
    // The steps go down, up, by nearly the whole 300 rows so that only 10 stay in view, and by a
    // little. The top reaches 311 at most, which no edge cuts short in either fit.
    for (long step : {36L, -20L, 290L, 5L}) {
      pvscroll(view, 0, step);
      Picture moved = paint(700, 300, 2);
      // Drops what was drawn, so the next paint builds the same position from the page alone.
      pvtouch(view);
      Picture full = paint(700, 300, 2);
      ASSERT_EQ(maxdiff(moved, full), 0) << "fit " << int(fit) << " step " << step;
    }
  }
}

TEST_F(PageView, ScrollingStopsAtTheEdges) {
  keep(testpage(1100, 8));
  view.pvfit = PVWIDTH;
  // pvscroll takes no frame size, so the view must have been painted first. At 864 across, half
  // size, the 1100 doubled rows come out 1100 high.
  paint(864, 500, 2);
  EXPECT_EQ(pvscroll(view, 0, -10), FALSE);
  EXPECT_EQ(pvscroll(view, -10, 0), FALSE);
  // A step too far is cut to the edge and still returns TRUE, because the view moved. FALSE means
  // it stayed where it was.
  EXPECT_EQ(pvscroll(view, 0, 1000000), TRUE);
  EXPECT_EQ(view.pvtop, 1100 - 500);
  EXPECT_EQ(pvscroll(view, 0, 1), FALSE);
}

TEST_F(PageView, ZoomKeepsThePointUnderThePointer) {
  Picture page = testpage(1100, 9);
  keep(page);
  view.pvfit = PVZOOM;
  view.pvpercent = 50;
  paint(800, 600, 2);
  // The page is 864 by 1100 at 50%, so this position lies within the limits of 64 and 500 and is
  // kept.
  pvscrollto(view, 50, 300);
  paint(800, 600, 2);
  // The page point under (400, 300) before and after a step to 67%.
  double px = (400 + view.pvleft) / 0.5, py = (300 + view.pvtop) / 0.5;
  ASSERT_EQ(pvzoomstep(view, 1, 400, 300), TRUE);
  EXPECT_EQ(view.pvpercent, 67);
  paint(800, 600, 2);
  // The scale is taken from the width in whole pixels, which can differ slightly from 67%. One
  // screen pixel is about 1.5 page pixels here, hence the tolerance of 2.
  double k = pvscaled(view, 800, 600, {SCANPIXELS, 2}).width / static_cast<double>(SCANPIXELS);
  EXPECT_NEAR((400 + view.pvleft) / k, px, 2.0);
  EXPECT_NEAR((300 + view.pvtop) / k, py, 2.0);
  // More steps than there are zooms, so the surplus ones must leave the percentage at the limit.
  for (int i = 0; i < 20; ++i) pvzoomstep(view, 1, 0, 0);
  EXPECT_EQ(view.pvpercent, PVZOOMMAX);
  EXPECT_EQ(pvzoomstep(view, 1, 0, 0), FALSE);
  for (int i = 0; i < 20; ++i) pvzoomstep(view, -1, 0, 0);
  EXPECT_EQ(view.pvpercent, PVZOOMMIN);
}

TEST_F(PageView, AnEmptyStoreGivesABlankPage) {
  store.lines = 0;
  pvtouch(view);
  Picture f = paint(300, 200, 2);
  // Even without lines the frame has its full size.
  EXPECT_EQ(f.px.size(), 300u * 200u);
}

}  // namespace
}  // namespace ranfold
