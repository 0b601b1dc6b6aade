// The page overview as a user meets it headless at 800x600: five pages of
// both resolutions and two lengths drawn as netpbm's box filter draws the
// exporter's pictures of them, in their true proportions, the page on view
// framed; the arrows, Enter and a click open the page chosen, Esc goes back
// to the page as it was; and a key typed while the pictures of many pages
// are still being made is taken at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/overview.h"
#include "driver/thumbpages.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

constexpr char VIEW[] = "env RANFOLD_VIEW=page RANFOLD_SIZE=800x600";
constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int BAND = 16;  // the status row over the page area
using fixture::Resolution;

struct PageMade {
  Resolution res;
  int rows;  // 0: a whole letter page
};
// A normal and a fine letter page of one length on paper, a short one, and
// two more.
const std::vector<PageMade> FIVE = {
    {Resolution::NORMAL, 0}, {Resolution::FINE, 0}, {Resolution::NORMAL, 500}, {Resolution::FINE, 0}, {Resolution::NORMAL, 0}};

fs::path writepages(const TempDir& dir, const std::vector<PageMade>& made) {
  std::vector<fixture::Bytes> pages;
  std::vector<fixture::FaxTags> tags;
  for (std::size_t i = 0; i < made.size(); ++i) {
    unsigned seed = static_cast<unsigned>(i + 1);
    // Each page has a black box of its own place, so that pictures of
    // different pages tell apart.
    pages.push_back(fixture::t4encode(
        markedpage(seed, made[i].rows, 100 + 250 * static_cast<int>(i % 5), 60, 300, 200, made[i].res)));
    tags.emplace_back();
    tags.back().fine = made[i].res == Resolution::FINE;
  }
  return writefax(dir.root(), "PAGES.TIF", fixture::fax_tiff_file(pages, tags).bytes);
}

std::vector<Picture> shots(const TempDir& dir, const fs::path& fax, const std::vector<std::string>& steps) {
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i) script += steps[i] + " " + snapname(dir.root(), static_cast<int>(i)) + " ";
  Result r = viewer(dir.root(), {fax.filename().string()}, script, VIEW);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Picture> out;
  for (std::size_t i = 0; i < steps.size(); ++i) out.push_back(picture(snapfile(dir.root(), static_cast<int>(i))));
  return out;
}

int run(const fs::path& dir, const std::string& cmd) {
  return std::system(("cd '" + dir.string() + "' && " + cmd).c_str());
}

// The exporter's picture of page `page` as decoded (lines as the file
// holds them), and its size.
struct Exported {
  fs::path pbm;
  int width = 0, lines = 0;
};
Exported exported(const TempDir& dir, const fs::path& fax, int page) {
  Exported e;
  e.pbm = dir.root() / std::string("p").append(std::to_string(page)).append(".pbm");
  std::string cmd = std::string(RANFOLD_BIN_DIR) + "/ranfold-export -q -f pbm --bad decoded -p " + std::to_string(page) +
                    " -o out" + std::to_string(page) + " '" + fax.string() + "' && mv out" + std::to_string(page) + "/*.pbm '" +
                    e.pbm.string() + "'";
  EXPECT_EQ(run(dir.root(), cmd), 0) << cmd;
  fixture::Bitmap b = fixture::readpbm(e.pbm.string());
  e.width = b.width;
  e.lines = b.height;
  return e;
}

// netpbm's box filter of the picture at w x h.
Picture peerthumb(const TempDir& dir, const Exported& e, int w, int h) {
  fs::path out = dir.root() / "peer.pgm";
  std::string cmd = "pamdepth 255 '" + e.pbm.string() + "' 2>/dev/null | pamscale -filter box -width " + std::to_string(w) +
                    " -height " + std::to_string(h) + " | pamtopnm > '" + out.string() + "'";
  EXPECT_EQ(run(dir.root(), cmd), 0) << cmd;
  return picture(out);
}

// The mean difference between the snapshot at box b (of the page area) and
// the picture.
double meandiff(const Picture& shot, GridBox b, const Picture& want) {
  double sum = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      sum += std::abs(shot.grey[static_cast<std::size_t>(b.y + BAND + y) * shot.width + b.x + x] -
                      want.grey[static_cast<std::size_t>(y) * want.width + x]);
  return sum / (static_cast<double>(want.width) * want.height);
}

// Every pixel of a frame `width` thick, `gap` outside the box, is `grey`.
bool framed(const Picture& shot, GridBox b, int gap, int width, Byte grey) {
  int x0 = b.x - gap - width, y0 = b.y + BAND - gap - width;
  int x1 = b.x + b.w + gap + width, y1 = b.y + BAND + b.h + gap + width;  // just past it
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      bool ring = y < y0 + width || y >= y1 - width || x < x0 + width || x >= x1 - width;
      if (ring && shot.grey[static_cast<std::size_t>(y) * shot.width + x] != grey) return false;
    }
  return true;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int dpi(Resolution r) { return r == Resolution::FINE ? 196 : 98; }

TEST(Overview, EveryPageInTrueProportionsAsTheBoxFilterDrawsIt) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  std::vector<Picture> s = shots(dir, fax, {"O await"});
  ASSERT_TRUE(s[0].ok());
  ASSERT_EQ(s[0].width, WIDTH);
  EXPECT_EQ(pagetext(s[0], 0), message(257, "1", 5u));
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 5);
  std::vector<GridBox> at;
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    Exported e = exported(dir, fax, p);
    const PageMade& made = FIVE[static_cast<std::size_t>(p - 1)];
    int w = 0, h = 0;
    GridBox room = overviewroom(g, static_cast<Word>(p), 0);
    thumbfit(e.width, e.lines, 204, dpi(made.res), room.w, room.h, w, h);
    // The page's shape on paper: a normal page's lines count double.
    EXPECT_NEAR(h, w * (static_cast<double>(e.lines) / dpi(made.res)) / (e.width / 204.0), 1.0);
    GridBox b = overviewplace(room, w, h);
    at.push_back(b);
    Picture want = peerthumb(dir, e, w, h);
    ASSERT_TRUE(want.ok());
    EXPECT_LT(meandiff(s[0], b, want), 8.0) << "against pamscale's picture";
  }
  // A normal and a fine page of one length on paper are drawn alike in size,
  // the short page shorter, all as wide.
  EXPECT_EQ(at[0].h, at[1].h);
  EXPECT_LT(at[2].h, at[0].h / 2);
  EXPECT_EQ(at[2].w, at[0].w);
  // The page on view is framed, the others not.
  EXPECT_TRUE(framed(s[0], at[0], 2, 3, 255));
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_FALSE(framed(s[0], at[i], 2, 3, 255)) << "page " << i + 1;
}

TEST(Overview, ArrowsAndEnterOpenThePageChosen) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 5);
  ASSERT_GT(g.cols, 2);
  ASSERT_LT(g.cols, 5);
  std::vector<Picture> s = shots(dir, fax, {"O await Right Right", "Enter", "O await Down", "0xE00D", "+"});
  EXPECT_EQ(pagetext(s[0], 0), message(257, "3", 5u));
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.3/5")) << pagetext(s[1], 0);
  // The overview opens over page 3 (0xE00D: Enter of the keypad); Down
  // goes a row further.
  std::string below = std::to_string(std::min(3 + g.cols, 5));
  EXPECT_EQ(pagetext(s[2], 0), message(257, below.c_str(), 5u));
  EXPECT_TRUE(has(pagetext(s[3], 0), " p." + below + "/5")) << pagetext(s[3], 0);
  // The page opened is the page as + shows it.
  TempDir other;
  Picture plus = shots(other, writepages(other, FIVE), {"+ +"}).at(0);
  EXPECT_EQ(s[1], plus);
}

TEST(Overview, AClickOpensThePageUnderIt) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 5);
  GridBox room = overviewroom(g, 5, 0);
  std::string click = "click:" + std::to_string(room.x + room.w / 2) + "," + std::to_string(BAND + room.y + room.h / 3);
  // Between the cells, and past the last page, a click opens nothing.
  std::string between = "click:" + std::to_string(g.left + 2) + "," + std::to_string(BAND + g.top + 2);
  std::vector<Picture> s = shots(dir, fax, {"O await " + between, click});
  EXPECT_EQ(pagetext(s[0], 0), message(257, "1", 5u));
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.5/5")) << pagetext(s[1], 0);
}

TEST(Overview, EscGoesBackToThePageAsItWas) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  std::vector<Picture> s = shots(dir, fax, {"+ Down Down", "O await Right Right Esc", "O await Left O"});
  ASSERT_TRUE(s[0].ok());
  EXPECT_EQ(s[1], s[0]) << "Esc leaves the page view unchanged";
  EXPECT_EQ(s[2], s[0]) << "O again as Esc";
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.2/5")) << pagetext(s[1], 0);
}

// Files dropped on the window while the overview shows open as they do
// from the page view.
TEST(Overview, ADropOpensTheFilesDropped) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  fs::path other = writefax(dir.root(), "OTHER.TIF", fixture::read_file(fax));
  std::vector<Picture> s = shots(dir, fax, {"O await drop:" + other.string()});
  EXPECT_EQ(pagetext(s[0], 0).rfind("OTHER.TIF ", 0), 0u) << pagetext(s[0], 0);
}

// Black and white exchanged: the pictures as the page view shows the pages.
TEST(Overview, ThePicturesFollowTheExchangeOfBlackAndWhite) {
  TempDir dir;
  fs::path fax = writepages(dir, FIVE);
  std::vector<Picture> s = shots(dir, fax, {"I O await"});
  ASSERT_TRUE(s[0].ok());
  TempDir other;
  Picture plain = shots(other, writepages(other, FIVE), {"O await"}).at(0);
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 5);
  GridBox room = overviewroom(g, 1, 0);
  std::size_t same = 0, inverted = 0;
  for (int y = room.y; y < room.y + room.h / 2; ++y)
    for (int x = room.x; x < room.x + room.w; ++x) {
      std::size_t i = static_cast<std::size_t>(y + BAND) * WIDTH + x;
      same += plain.grey[i] == s[0].grey[i] ? 1u : 0u;
      inverted += plain.grey[i] == 255 - s[0].grey[i] ? 1u : 0u;
    }
  EXPECT_EQ(inverted, static_cast<std::size_t>(room.w) * (room.h / 2));
  EXPECT_LT(same, inverted / 100) << "a page is mostly white, the exchanged one black";
}

// More pages than the view holds at the smallest room: the grid scrolls
// with the frame, and by the wheel.
TEST(Overview, AGridOfManyPagesScrolls) {
  TempDir dir;
  std::vector<PageMade> many(150, PageMade{Resolution::NORMAL, 60});
  fs::path fax = writepages(dir, many);
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 150);
  ASSERT_LT(g.cols * g.rows, 150);
  std::string wheeled = std::to_string(2 * g.cols + 1);
  std::vector<Picture> s = shots(dir, fax, {"O await End", "Enter", "O await Home wheel:2", "Enter"});
  EXPECT_EQ(pagetext(s[0], 0), message(257, "150", 150u));
  // The last page framed at the bottom of the view.
  int lastrows = (150 + g.cols - 1) / g.cols;
  GridBox room = overviewroom(g, 150, static_cast<Word>(lastrows - g.rows));
  int w = 0, h = 0;
  thumbfit(1728, 60, 204, 98, room.w, room.h, w, h);
  EXPECT_TRUE(framed(s[0], overviewplace(room, w, h), 2, 3, 255)) << "the frame on view";
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.150/150")) << pagetext(s[1], 0);
  // Two notches down: the frame keeps to the rows on view.
  EXPECT_EQ(pagetext(s[2], 0), message(257, wheeled.c_str(), 150u));
  EXPECT_TRUE(has(pagetext(s[3], 0), " p." + wheeled + "/150")) << pagetext(s[3], 0);
}

// Fifty long pages, whose pictures take a while: the key typed right after
// the overview opens is taken while the status row still tells pictures
// being made, and pages not made show as blanks of a sheet's shape.
TEST(Overview, AKeyIsTakenWhileThePicturesAreMade) {
  TempDir dir;
  std::vector<PageMade> many(50, PageMade{Resolution::FINE, 0});
  fs::path fax = writepages(dir, many);
  std::vector<Picture> s = shots(dir, fax, {"O Right", "await"});
  ASSERT_TRUE(s[0].ok() && s[1].ok());
  std::string making = pagetext(s[0], 0);
  std::string head = message(256, "2", 50u, 0u);
  head = head.substr(0, head.find(", ") + 2);
  ASSERT_EQ(making.rfind(head, 0), 0u) << making;
  int drawn = std::atoi(making.c_str() + head.size());
  EXPECT_LT(drawn, 50) << making;
  OverviewGrid g = overviewgrid(WIDTH, HEIGHT - BAND, 50);
  GridBox last = overviewroom(g, 50, 0);
  ASSERT_GE(g.rows * g.cols, 50) << "all fifty on view";
  std::size_t blank = 0;
  for (int y = last.y; y < last.y + last.h; ++y)
    for (int x = last.x; x < last.x + last.w; ++x)
      blank += s[0].grey[static_cast<std::size_t>(y + BAND) * WIDTH + x] == 0x90 ? 1u : 0u;
  EXPECT_EQ(blank, static_cast<std::size_t>(last.w) * last.h) << "the last page not yet made";
  EXPECT_EQ(pagetext(s[1], 0), message(257, "2", 50u));
}

}  // namespace
}  // namespace ranfold::e2e
