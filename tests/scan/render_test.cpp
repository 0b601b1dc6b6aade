// The renderer, pixel for pixel: every fax row in video memory is compared
// with the row worked out here from the stored lines, pixel by pixel, and
// every byte outside the fax rows must stay as the test left it.
#include <gtest/gtest.h>

#include <string>

#include "host/memory.h"
#include "host/video.h"
#include "page.h"

namespace ranfold {
namespace {

using test::Line;

// Filled into all 64K of video memory before the renderer draws, so that a stray write outside the
// fax rows shows up as a changed byte.
constexpr Byte UNTOUCHED = 0x5A;

// LIVE checks the frame that grows while showpage hands over the lines and addpadlines finishes
// it. MOVED sets view.y once the page is stored and checks the frame movefax draws anew.
enum class Draw { LIVE, MOVED };

struct RenderCase {
  const char* name;
  Word mode;  // gmode
  Word zoom;
  Word x;
  Word step;  // one line shown of so many
  Word bad;  // displaybad
  Word pagelines;
  // Only MOVED cases use it. It may lie past the end of the page, and the test then expects it cut
  // to ymax.
  Word y;
  Draw draw;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

bool isbad(unsigned i) { return i <= 1 || i % 13 == 4 || i % 13 == 5 || (i >= 200 && i < 480); }

class Render : public ::testing::TestWithParam<RenderCase> {
 protected:
  test::TestScreen screen;
  Store& store = screen.store;
  VideoModes& video = screen.video;
  ScreenView& view = screen.view;
  void SetUp() override {
    // Must be set before initscan, which puts the capacity it reached in its place; 2000 is the
    // longest page among the cases.
    store.maxscanline = 2000;
    ASSERT_EQ(initscan(store), TRUE);
    // The fixed seed gives the same page on every run, so a failing row can be found again.
    std::mt19937 rng(1234);
    for (unsigned i = 0; i < GetParam().pagelines; ++i) {
      page.push_back(test::noiseline(rng));
      bad.push_back(isbad(i));
    }
    marks = test::expectedmarks(bad);
  }
  void TearDown() override {
    finview(video);
    finscan(store);
    store.rowstep = 1;
    // The options outlive the fixture, so a case that changed displaybad must not leave its value
    // to the next test.
    options.displaybad = 3;
  }

  // Offset of fax row r from videobase. In the CGA layout odd rows lie 8192 bytes after the even
  // ones: row 3 is at videooff + 8192 + 80, row 2 at videooff + 80. Otherwise the rows follow each
  // other every 80 bytes.
  unsigned rowat(unsigned r) const {
    return video.cga ? video.videooff + (r % 2) * 8192 + r / 2 * 80 : video.videooff + r * 80;
  }

  // Compares each fax row with the one expected for a view starting at line top, and notes its 80
  // bytes in faxbyte. What is not noted there must still hold UNTOUCHED, which catches writes
  // between the CGA banks as well as above and below the picture.
  void checkframe(unsigned top) const {
    std::vector<bool> faxbyte(65536, false);
    for (unsigned r = 0; r < video.videolines; ++r) {
      Line want = test::expectedrow(page, marks, r, top, view, store.rowstep);
      Line got(video.videobase + rowat(r), video.videobase + rowat(r) + 80);
      ASSERT_EQ(got, want) << "fax row " << r;
      for (unsigned k = 0; k < 80; ++k) faxbyte[rowat(r) + k] = true;
    }
    for (unsigned k = 0; k < 65536; ++k) {
      if (!faxbyte[k]) {
        ASSERT_EQ(video.videobase[k], UNTOUCHED) << "byte " << k;
      }
    }
  }

  std::vector<Line> page;
  std::vector<bool> bad;
  std::vector<Byte> marks;
};

TEST_P(Render, FrameFollowsTheMapping) {
  const RenderCase& c = GetParam();
  video.gmode = c.mode;
  setview(video);
  // Comes after setview, so that nothing setview wrote can be taken for the renderer's work.
  std::memset(video.videobase, UNTOUCHED, 65536);
  view.zoom = c.zoom;
  view.x = c.x;
  // Zoom, x, step and displaybad have to stand before showpage, since a LIVE frame is drawn while
  // the lines arrive.
  store.rowstep = c.step;
  options.displaybad = c.bad;
  view.y = 0;
  test::showpage(screen.render, page, bad);
  ASSERT_EQ(store.lines, c.pagelines);
  // The lines a full screen spans. With three lines to a row, 1600 lines leave ymax at 1600 less
  // three times videolines; a page that fits gives 0 instead of a Word wrapped below zero.
  Word vl = static_cast<Word>(c.step * video.videolines);
  Word wantymax = store.lines > vl ? static_cast<Word>(store.lines - vl) : 0;
  if (c.draw == Draw::LIVE) {
    addpadlines(screen.render);
    EXPECT_EQ(view.ymax, wantymax);
    checkframe(0);
  } else {
    view.y = c.y;
    movefax(screen.render);
    EXPECT_EQ(view.ymax, wantymax);
    EXPECT_EQ(view.y, c.y < wantymax ? c.y : wantymax);
    checkframe(view.y);
  }
  // The marks belong to the store, so neither the view nor displaybad may change them.
  EXPECT_EQ(std::vector<Byte>(store.badscan, store.badscan + store.lines), marks);
}

// Values stand in the order of the fields. The skipping cases include starts that are no multiple
// of the step, such as y 3 with step 2 and y 7 with step 3.
const RenderCase cases[] = {
    {"VgaHalfAtLeft", 0, 0, 0, 1, 3, 600, 0, Draw::LIVE},
    {"VgaHalfAtRight", 0, 0, 17, 1, 3, 600, 40, Draw::MOVED},
    {"VgaSqueezedShortPage", 0, 1, 9, 1, 3, 100, 0, Draw::LIVE},
    {"VgaFullAtRight", 0, 2, 17, 1, 3, 600, 100, Draw::MOVED},
    {"VgaSkipLive", 0, 0, 0, 2, 3, 600, 0, Draw::LIVE},
    {"VgaSkipMovedOdd", 0, 2, 3, 2, 3, 600, 3, Draw::MOVED},
    {"VgaSkipMovedEven", 0, 1, 0, 2, 3, 700, 6, Draw::MOVED},
    {"VgaSkipPastEnd", 0, 0, 4, 2, 3, 600, 500, Draw::MOVED},
    {"CgaHalf", 2, 0, 1, 1, 3, 600, 0, Draw::LIVE},
    {"CgaSqueezedShortPage", 2, 1, 0, 1, 3, 100, 0, Draw::LIVE},
    {"CgaFullMoved", 2, 2, 8, 1, 3, 600, 199, Draw::MOVED},
    {"EgaFullMoved", 1, 2, 5, 1, 3, 600, 20, Draw::MOVED},
    {"HgcHalfMoved", 3, 0, 2, 1, 3, 600, 150, Draw::MOVED},
    {"VgaPlusHalf", 4, 0, 0, 1, 3, 300, 0, Draw::LIVE},
    {"BadAsPatternHalf", 0, 0, 0, 1, 0, 600, 0, Draw::LIVE},
    {"BadAsPatternSqueezed", 0, 1, 0, 1, 0, 600, 150, Draw::MOVED},
    {"BadAsPatternFull", 0, 2, 2, 1, 0, 600, 150, Draw::MOVED},
    {"BadAsDecoded", 0, 2, 0, 1, 1, 600, 100, Draw::MOVED},
    {"BadRepeatsFar", 0, 0, 0, 1, 255, 600, 130, Draw::MOVED},
    {"YPastEnd", 0, 1, 0, 1, 3, 600, 5000, Draw::MOVED},
    {"EmptyPage", 0, 0, 0, 1, 3, 0, 0, Draw::LIVE},
    {"VgaThirdsLive", 0, 0, 0, 3, 3, 1600, 0, Draw::LIVE},
    {"VgaThirdsMovedOffStep", 0, 2, 3, 3, 3, 1600, 7, Draw::MOVED},
    {"VgaThirdsPastEnd", 0, 1, 0, 3, 3, 1600, 900, Draw::MOVED},
    {"VgaQuartersMoved", 0, 0, 2, 4, 3, 2000, 5, Draw::MOVED},
    {"CgaQuartersLive", 2, 0, 0, 4, 0, 900, 0, Draw::LIVE},
    {"VgaQuartersShortPage", 0, 2, 0, 4, 3, 300, 0, Draw::LIVE},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Render, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table packs pixels 0, 2, 4 and 6 of a byte, counted from the left, into four bits. 0x28 has
// pixels 2 and 4 set, which gives binary 0110, or 6; 0x55 has only odd pixels set and gives 0.
TEST(RenderTables, ZoomTableKeepsTheEvenPixels) {
  RenderTables tables;
  setzoomtable(tables);
  const std::pair<int, int> rows[] = {{0x00, 0}, {0xFF, 15}, {0xAA, 15}, {0x55, 0}, {0x80, 8}, {0x02, 1}, {0x28, 6}};
  for (auto [v, want] : rows) EXPECT_EQ(zoomtab[v], want) << v;
  for (int k = 0; k < 80; ++k) EXPECT_EQ(tables.sqzary[k], 0xAA);
  for (int k = 0; k < SCANBYTES; ++k) EXPECT_EQ(badscanbuf[k], 0x99);
}

TEST(RenderTables, SqueezedRowKeepsItsMargins) {
  static Byte mem[65536];
  test::TestScreen screen;
  screen.video.videobase = mem;
  Line black(SCANBYTES, 0x00);
  showsqz(screen.render, black.data(), 800);
  // The 216 bytes of a line squeeze three to one into 72, which leaves four bytes of pattern on
  // each side of the 80.
  for (int k = 0; k < 80; ++k) EXPECT_EQ(mem[800 + k], k < 4 || k >= 76 ? 0xAA : 0x00) << k;
}

// The key loop keeps x at 17 or below; a larger one still reads inside the
// line and shows its right end.
TEST(RenderTables, ViewPastTheLineEndShowsItsRightEnd) {
  test::TestScreen screen;
  Store& store = screen.store;
  VideoModes& video = screen.video;
  ScreenView& view = screen.view;
  store.maxscanline = 20;
  ASSERT_EQ(initscan(store), TRUE);
  setview(video);
  std::mt19937 rng(11);
  Line l = test::noiseline(rng);
  clearscan(store);
  ASSERT_EQ(showscan(screen.render, l.data(), FALSE), TRUE);
  ASSERT_EQ(store.lines, 1);
  const std::pair<Word, Word> views[] = {{2, 17}, {2, 200}, {0, 28}, {0, 29}, {0, 1000}};
  for (auto [z, far] : views) {
    view.zoom = z;
    // The reference is the row at x 17 for zoom 2 and 28 for zoom 0; from there on a larger x must
    // draw the same bytes.
    view.x = static_cast<Word>(z == 2 ? 17 : 28);
    movefax(screen.render);
    // A copy, because the next movefax draws over the same bytes.
    Line want(video.videobase + video.videooff, video.videobase + video.videooff + 80);
    view.x = far;
    movefax(screen.render);
    EXPECT_EQ(Line(video.videobase + video.videooff, video.videobase + video.videooff + 80), want) << z << " " << far;
  }
  finview(video);
  finscan(store);
}

TEST(RenderTables, NothingIsDrawnWithoutTheScreen) {
  test::TestScreen screen;
  Store& store = screen.store;
  VideoModes& video = screen.video;
  store.maxscanline = 20;
  ASSERT_EQ(initscan(store), TRUE);
  Line l(SCANBYTES, 0);
  clearscan(store);
  video.gmode = 2;  // drawn on before, its geometry stays after finview
  setview(video);
  finview(video);
  Byte* b800 = host::video_memory(0xB800);
  std::memset(b800, UNTOUCHED, 65536);
  // TRUE because the line is still stored; only the drawing is left out.
  EXPECT_EQ(showscan(screen.render, l.data(), FALSE), TRUE);
  movefax(screen.render);
  addpadlines(screen.render);
  for (int k = 0; k < 65536; ++k) ASSERT_EQ(b800[k], UNTOUCHED);
  finscan(store);
}

}  // namespace
}  // namespace ranfold
