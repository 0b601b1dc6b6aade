// The transforms on the page in the store: what each does to pixels and
// marks, that each twice gives the page back, and what they redraw.
#include <gtest/gtest.h>

#include <functional>

#include "host/memory.h"
#include "page.h"

namespace ranfold {
namespace {

using test::Line;

using test::pixelof;

// The tests fill the store through keep, run a transform, and compare the store with page, which
// still holds the lines as they were before it.
class Transform : public ::testing::Test {
 protected:
  test::TestScreen screen;
  Store& store = screen.store;
  VideoModes& video = screen.video;
  ScreenView& view = screen.view;
  void SetUp() override {
    // Room for the longest page kept here, the 600 lines of the redraw test.
    store.maxscanline = 600;
    ASSERT_EQ(initscan(store), TRUE);
  }
  void TearDown() override {
    finview(video);
    finscan(store);
    options.displaybad = 3;
  }
  // Stores n noise lines and leaves their originals in page. The generator starts from the same
  // seed at each call, so the same n gives the same page again. Callers pass one bad flag for each
  // line.
  void keep(unsigned n, const std::vector<bool>& bad) {
    std::mt19937 rng(99);
    page.clear();
    for (unsigned i = 0; i < n; ++i) page.push_back(test::noiseline(rng));
    test::storepage(store, page, bad);
    ASSERT_EQ(store.lines, n);
  }
  // Each transform on the store shown.
  std::vector<std::function<void()>> ops() {
    // vertflip gets no renderer, as it only reorders the store; the other three are handed one so
    // that they can redraw. The lambdas hold this and must not outlive the fixture.
    return {[this] { vertflip(store); }, [this] { horflip(store, &screen.render); },
            [this] { flipfax(store, &screen.render); }, [this] { invertfax(store, &screen.render); }};
  }
  // Reads through the reference table, so i counts in the present order of the lines, not the
  // order they came in.
  Line stored(unsigned i) const { return Line(store.scanlinep[i], store.scanlinep[i] + SCANBYTES); }
  std::vector<Byte> marks() const { return std::vector<Byte>(store.badscan, store.badscan + store.lines); }

  std::vector<Line> page;
};

TEST_F(Transform, NothingHappensOnAnEmptyPage) {
  video.gmode = 0;
  setview(video);
  std::memset(video.videobase, 0x5A, 65536);
  store.lines = 0;
  for (auto op : ops()) op();
  for (int k = 0; k < 65536; ++k) ASSERT_EQ(video.videobase[k], 0x5A);
}

TEST_F(Transform, VerticalFlipMovesReferencesOnly) {
  keep(5, std::vector<bool>(5, false));
  // The pointers are saved before the flip, to show that the lines change places by reference
  // while their bytes stay where they are.
  std::vector<ScanRef> refs(store.scanlinep, store.scanlinep + 5);
  vertflip(store);
  const unsigned order[] = {4, 3, 2, 1, 0};
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(store.scanlinep[i], refs[order[i]]);
    EXPECT_EQ(stored(i), page[order[i]]);
  }
}

TEST_F(Transform, HalfTurnMovesEveryPixel) {
  keep(6, std::vector<bool>(6, false));
  flipfax(store, &screen.render);
  for (unsigned r = 0; r < 6; ++r) {
    Line l = stored(5 - r);
    for (unsigned c = 0; c < SCANPIXELS; ++c) ASSERT_EQ(pixelof(l, 1727 - c), pixelof(page[r], c)) << r << "," << c;
  }
}

// Pixel 0 is the top bit of byte 0. Its mirror is pixel 1727, which is 215 * 8 + 7, the lowest bit
// of byte 215.
TEST_F(Transform, MirrorOfTheLeftmostPixel) {
  keep(1, {false});
  std::memset(store.scanlinep[0], 0, SCANBYTES);
  store.scanlinep[0][0] = 0x80;
  horflip(store, &screen.render);
  Line want(SCANBYTES, 0);
  want[215] = 0x01;
  EXPECT_EQ(stored(0), want);
}

TEST_F(Transform, InvertComplementsEveryByte) {
  keep(3, std::vector<bool>(3, false));
  invertfax(store, &screen.render);
  for (unsigned i = 0; i < 3; ++i) {
    // The cast is needed because ~ works on int and would give a negative number that equals no
    // Byte.
    for (unsigned k = 0; k < SCANBYTES; ++k) ASSERT_EQ(stored(i)[k], static_cast<Byte>(~page[i][k]));
  }
}

TEST_F(Transform, EachTwiceGivesThePageBack) {
  std::vector<bool> bad = {true, true, false, true, false, false, true};
  for (auto op : ops()) {
    // Each transform starts from a fresh page, so a failure in one does not carry over into the
    // next.
    keep(7, bad);
    std::vector<Byte> before = marks();
    op();
    op();
    for (unsigned i = 0; i < 7; ++i) ASSERT_EQ(stored(i), page[i]) << i;
    EXPECT_EQ(marks(), before);
  }
}

TEST_F(Transform, MarksFollowTheirLinesAfterAFlip) {
  // good 0, bad 1 2 3, good 4, bad 5, good 6, bad 7 8
  std::vector<bool> bad = {false, true, true, true, false, true, false, true, true};
  keep(9, bad);
  vertflip(store);
  std::vector<bool> flipped(bad.rbegin(), bad.rend());
  std::vector<Byte> want = test::expectedmarks(flipped);
  EXPECT_EQ(marks(), want);
  EXPECT_EQ(want, (std::vector<Byte>{255, 1, 0, 1, 0, 1, 2, 3, 0}));
  for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(store.badscan[i] != 0, flipped[i]) << i;
  // With the repeat mode every bad line below a good one shows a good line;
  // the two above the first good line count to line 0, as while decoding.
  video.gmode = 0;
  setview(video);
  view.zoom = 2;
  options.displaybad = 255;
  movefax(screen.render);
  for (unsigned r = 0; r < 9; ++r) {
    Byte m = store.badscan[r];
    unsigned shown = m != 0 && m < options.displaybad && m <= r ? r - m : r;
    if (r >= 2) {
      ASSERT_FALSE(flipped[shown]) << r;
    }
    Line row(video.videobase + video.videooff + r * 80, video.videobase + video.videooff + r * 80 + 80);
    // page is still in the order before the flip, so line shown of the store is page[8 - shown].
    // At zoom 2 a row is 80 bytes of the line unchanged.
    EXPECT_EQ(row, Line(page[8 - shown].begin(), page[8 - shown].begin() + 80)) << r;
  }
}

// 398 bad lines between two good ones. The marks count up to 254 and then stay at 255 instead of
// wrapping to 0, which would call a bad line good.
TEST_F(Transform, LongBadRunKeepsTheCapAfterAFlip) {
  std::vector<bool> bad(400, true);
  bad[0] = false;
  bad[399] = false;
  keep(400, bad);
  vertflip(store);
  EXPECT_EQ(store.badscan[0], 0);
  EXPECT_EQ(store.badscan[1], 1);
  EXPECT_EQ(store.badscan[254], 254);
  EXPECT_EQ(store.badscan[255], 255);
  EXPECT_EQ(store.badscan[398], 255);
  EXPECT_EQ(store.badscan[399], 0);
}

TEST_F(Transform, RedrawsOnlyTheRowsOnScreen) {
  video.gmode = 0;
  setview(video);
  view.zoom = 2;
  keep(600, std::vector<bool>(600, false));
  view.y = 0;
  // Filled after keep, so the rows compared below can only come from the redraw in invertfax.
  std::memset(video.videobase, 0x5A, 65536);
  invertfax(store, &screen.render);
  for (unsigned r = 0; r < video.videolines; ++r) {
    Line row(video.videobase + video.videooff + r * 80, video.videobase + video.videooff + r * 80 + 80);
    ASSERT_EQ(row, Line(store.scanlinep[r], store.scanlinep[r] + 80)) << r;
  }
  for (unsigned k = 0; k < video.videooff; ++k) ASSERT_EQ(video.videobase[k], 0x5A);
  // The page has more lines than the screen has rows, so a redraw that ran on through the whole
  // page would write here.
  for (unsigned k = video.videooff + video.videolines * 80; k < 65536; ++k) ASSERT_EQ(video.videobase[k], 0x5A);
}

}  // namespace
}  // namespace ranfold

namespace ranfold {
namespace {

// A page of its own width: the mirror moves its pixels within that width,
// and what pads a narrower page stays white; a wider page turns whole.
TEST(TransformWidth, MirrorKeepsThePageWithinItsWidth) {
  Store store;
  store.maxscanline = 100;
  ASSERT_EQ(initscan(store), TRUE);
  // 1213 and 4861 are no multiples of 8, so the mirror has to shift bits across bytes. At 1213 the
  // two black pixels land at 1212 and 1211, and the last three pixels of that byte are padding and
  // stay white.
  for (Word width : {Word(1216), Word(1213), Word(2432), Word(4861)}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(setscanwidth(store, width), TRUE);
    clearscan(store);
    std::vector<Byte> line(MAXSCANBYTES, 0xFF);
    line[0] = 0x3F;  // pixels 0 and 1 black
    ASSERT_EQ(writescan(store, line.data(), FALSE), TRUE);
    horflip(store, nullptr);
    // Kept across the second mirror below, which relies on horflip changing the line in place.
    const Byte* s = store.scanlinep[0];
    for (int px = 0; px < store.scanbytes * 8; ++px) {
      // A clear bit is a black pixel, the leftmost pixel being the highest bit.
      bool black = ((s[px / 8] >> (7 - px % 8)) & 1) == 0;
      EXPECT_EQ(black, px == width - 1 || px == width - 2) << px;
    }
    horflip(store, nullptr);
    EXPECT_EQ(s[0], 0x3F);
    for (int b = 1; b < store.scanbytes; ++b) EXPECT_EQ(s[b], 0xFF) << b;
  }
  setscanwidth(store, SCANPIXELS);
  finscan(store);
}

}  // namespace
}  // namespace ranfold
