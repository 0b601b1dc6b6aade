// The overview's grid and the size of its pictures: cells within the view
// that never overlap, as large as lets every page be on view down to a
// smallest room, then rows that scroll; pictures in the page's proportions
// on paper, pages of one fax at one scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driver/overview.h"
#include "driver/thumbpages.h"

namespace ranfold {
namespace {

bool overlap(const GridBox& a, const GridBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(OverviewGrid, CellsStayInTheViewAndApart) {
  const struct { int w, h, pages; } cases[] = {
      {800, 584, 1}, {800, 584, 5}, {800, 584, 50}, {1920, 1064, 12}, {640, 464, 3}, {300, 900, 7}, {800, 584, 400},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + ", " + std::to_string(k.pages) + " pages");
    OverviewGrid g = overviewgrid(k.w, k.h, static_cast<Word>(k.pages));
    // The room is a sheet of A4 at the fax width.
    EXPECT_NEAR(static_cast<double>(g.roomh) / g.roomw, (297 / 25.4) / (1728.0 / 204), 2.0 / g.roomw);
    int onview = std::min(k.pages, g.cols * g.rows);
    std::vector<GridBox> rooms;
    for (int p = 1; p <= onview; ++p) {
      GridBox r = overviewroom(g, static_cast<Word>(p), 0);
      // The frame round a picture stays within the view.
      EXPECT_GE(r.x - 5, 0);
      EXPECT_GE(r.y - 5, 0);
      EXPECT_LE(r.x + r.w + 5, k.w);
      EXPECT_LE(r.y + r.h + 5, k.h);
      for (const GridBox& o : rooms) EXPECT_FALSE(overlap(r, o)) << "page " << p;
      rooms.push_back(r);
    }
    // No grid of other columns gives larger rooms with every page on view.
    if (onview == k.pages) {
      for (int cols = 1; cols <= k.pages; ++cols) {
        int rows = (k.pages + cols - 1) / cols;
        int across = k.w / cols - 2 * OVERVIEWMARGIN;
        int down = static_cast<int>(std::lround((k.h / rows - 2 * OVERVIEWMARGIN) / ((297 / 25.4) / (1728.0 / 204))));
        EXPECT_LE(std::min(across, down), g.roomw + 1) << cols << " columns";
      }
    }
  }
}

TEST(OverviewGrid, ManyPagesScrollByRowsAtTheSmallestRoom) {
  OverviewGrid g = overviewgrid(800, 584, 400);
  EXPECT_EQ(g.roomw, 48);
  EXPECT_LT(g.cols * g.rows, 400);
  // Row r of the grid at the top puts page r * cols + 1 where page 1 was.
  GridBox first = overviewroom(g, 1, 0);
  GridBox later = overviewroom(g, static_cast<Word>(3 * g.cols + 1), 3);
  EXPECT_EQ(later.x, first.x);
  EXPECT_EQ(later.y, first.y);
}

TEST(OverviewGrid, PicturesKeepThePagesShapeOnPaperAtOneScale) {
  const struct { int width, lines, xdpi, ydpi, boxw, boxh, w, h; } cases[] = {
      {1728, 1143, 204, 98, 200, 276, 200, 275},   // A4, normal: its lines count double
      {1728, 2286, 204, 196, 200, 276, 200, 275},  // the same sheet fine
      {1728, 500, 204, 98, 200, 276, 200, 120},    // a short page, at the same scale
      {1728, 4572, 204, 196, 200, 276, 100, 276},  // two sheets long: made smaller to fit
      {2432, 1143, 204, 98, 200, 276, 200, 196},   // wider than a fax line: fitted across
      {2550, 3300, 300, 300, 200, 276, 200, 259},  // a letter sheet at 300 by 300
      {1728, 1, 204, 98, 200, 276, 200, 1},        // one line keeps a row
  };
  for (const auto& k : cases) {
    int w = 0, h = 0;
    thumbfit(k.width, k.lines, k.xdpi, k.ydpi, k.boxw, k.boxh, w, h);
    EXPECT_EQ(w, k.w) << k.width << "x" << k.lines << " at " << k.xdpi << "x" << k.ydpi;
    EXPECT_EQ(h, k.h) << k.width << "x" << k.lines << " at " << k.xdpi << "x" << k.ydpi;
  }
}

TEST(OverviewGrid, APictureSitsAtTheTopOfItsRoomCentredAcross) {
  GridBox b = overviewplace({100, 50, 200, 276}, 120, 90);
  EXPECT_EQ(b.x, 140);
  EXPECT_EQ(b.y, 50);
  EXPECT_EQ(b.w, 120);
  EXPECT_EQ(b.h, 90);
}

}  // namespace
}  // namespace ranfold
