// The transforms on the page in the store: what each does to pixels and
// marks, that each twice gives the page back, and what they redraw.
#include <gtest/gtest.h>

#include "host/memory.h"
#include "page.h"

namespace ranfold {
namespace {

using test::Line;

using test::pixelof;

class Transform : public ::testing::Test {
 protected:
  void SetUp() override {
    test::fillswaptab();
    maxscanline = 600;
    ASSERT_EQ(initscan(), TRUE);
  }
  void TearDown() override {
    finview();
    finscan();
    zoom = x = y = 0;
    options.displaybad = 3;
  }
  void store(unsigned n, const std::vector<bool>& bad) {
    std::mt19937 rng(99);
    page.clear();
    for (unsigned i = 0; i < n; ++i) page.push_back(test::noiseline(rng));
    test::storepage(page, bad);
    ASSERT_EQ(lines, n);
  }
  Line stored(unsigned i) const { return Line(scanlinep[i], scanlinep[i] + SCANBYTES); }
  std::vector<Byte> marks() const { return std::vector<Byte>(badscan, badscan + lines); }

  std::vector<Line> page;
};

TEST_F(Transform, NothingHappensOnAnEmptyPage) {
  gmode = 0;
  setview();
  std::memset(videobase, 0x5A, 65536);
  lines = 0;
  void (*const ops[])() = {vertflip, horflip, flipfax, invertfax};
  for (auto op : ops) op();
  for (int k = 0; k < 65536; ++k) ASSERT_EQ(videobase[k], 0x5A);
}

TEST_F(Transform, VerticalFlipMovesReferencesOnly) {
  store(5, std::vector<bool>(5, false));
  std::vector<ScanRef> refs(scanlinep, scanlinep + 5);
  vertflip();
  const unsigned order[] = {4, 3, 2, 1, 0};
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(scanlinep[i], refs[order[i]]);
    EXPECT_EQ(stored(i), page[order[i]]);
  }
}

TEST_F(Transform, HalfTurnMovesEveryPixel) {
  store(6, std::vector<bool>(6, false));
  flipfax();
  for (unsigned r = 0; r < 6; ++r) {
    Line l = stored(5 - r);
    for (unsigned c = 0; c < SCANPIXELS; ++c) ASSERT_EQ(pixelof(l, 1727 - c), pixelof(page[r], c)) << r << "," << c;
  }
}

TEST_F(Transform, MirrorOfTheLeftmostPixel) {
  store(1, {false});
  std::memset(scanlinep[0], 0, SCANBYTES);
  scanlinep[0][0] = 0x80;
  horflip();
  Line want(SCANBYTES, 0);
  want[215] = 0x01;
  EXPECT_EQ(stored(0), want);
}

TEST_F(Transform, InvertComplementsEveryByte) {
  store(3, std::vector<bool>(3, false));
  invertfax();
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned k = 0; k < SCANBYTES; ++k) ASSERT_EQ(stored(i)[k], static_cast<Byte>(~page[i][k]));
  }
}

TEST_F(Transform, EachTwiceGivesThePageBack) {
  std::vector<bool> bad = {true, true, false, true, false, false, true};
  void (*const ops[])() = {vertflip, horflip, flipfax, invertfax};
  for (auto op : ops) {
    store(7, bad);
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
  store(9, bad);
  vertflip();
  std::vector<bool> flipped(bad.rbegin(), bad.rend());
  std::vector<Byte> want = test::expectedmarks(flipped);
  EXPECT_EQ(marks(), want);
  EXPECT_EQ(want, (std::vector<Byte>{255, 1, 0, 1, 0, 1, 2, 3, 0}));
  for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(badscan[i] != 0, flipped[i]) << i;
  // With the repeat mode every bad line below a good one shows a good line;
  // the two above the first good line count to line 0, as while decoding.
  gmode = 0;
  setview();
  zoom = 2;
  options.displaybad = 255;
  movefax();
  for (unsigned r = 0; r < 9; ++r) {
    Byte m = badscan[r];
    unsigned shown = m != 0 && m < options.displaybad && m <= r ? r - m : r;
    if (r >= 2) {
      ASSERT_FALSE(flipped[shown]) << r;
    }
    Line row(videobase + videooff + r * 80, videobase + videooff + r * 80 + 80);
    EXPECT_EQ(row, Line(page[8 - shown].begin(), page[8 - shown].begin() + 80)) << r;
  }
}

TEST_F(Transform, LongBadRunKeepsTheCapAfterAFlip) {
  std::vector<bool> bad(400, true);
  bad[0] = false;
  bad[399] = false;
  store(400, bad);
  vertflip();
  EXPECT_EQ(badscan[0], 0);
  EXPECT_EQ(badscan[1], 1);
  EXPECT_EQ(badscan[254], 254);
  EXPECT_EQ(badscan[255], 255);
  EXPECT_EQ(badscan[398], 255);
  EXPECT_EQ(badscan[399], 0);
}

TEST_F(Transform, RedrawsOnlyTheRowsOnScreen) {
  gmode = 0;
  setview();
  zoom = 2;
  store(600, std::vector<bool>(600, false));
  y = 0;
  std::memset(videobase, 0x5A, 65536);
  invertfax();
  for (unsigned r = 0; r < videolines; ++r) {
    Line row(videobase + videooff + r * 80, videobase + videooff + r * 80 + 80);
    ASSERT_EQ(row, Line(scanlinep[r], scanlinep[r] + 80)) << r;
  }
  for (unsigned k = 0; k < videooff; ++k) ASSERT_EQ(videobase[k], 0x5A);
  for (unsigned k = videooff + videolines * 80; k < 65536; ++k) ASSERT_EQ(videobase[k], 0x5A);
}

}  // namespace
}  // namespace ranfold

namespace ranfold {
namespace {

// A page of its own width: the mirror moves its pixels within that width,
// and what pads a narrower page stays white; a wider page turns whole.
TEST(TransformWidth, MirrorKeepsThePageWithinItsWidth) {
  test::fillswaptab();
  maxscanline = 100;
  ASSERT_EQ(initscan(), TRUE);
  for (Word width : {Word(1216), Word(1213), Word(2432), Word(4861)}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(setscanwidth(width), TRUE);
    clearscan();
    std::vector<Byte> line(MAXSCANBYTES, 0xFF);
    line[0] = 0x3F;  // pixels 0 and 1 black
    ASSERT_EQ(writescan(line.data(), FALSE), TRUE);
    horflip();
    const Byte* s = scanlinep[0];
    for (int px = 0; px < scanbytes * 8; ++px) {
      bool black = ((s[px / 8] >> (7 - px % 8)) & 1) == 0;
      EXPECT_EQ(black, px == width - 1 || px == width - 2) << px;
    }
    horflip();
    EXPECT_EQ(s[0], 0x3F);
    for (int b = 1; b < scanbytes; ++b) EXPECT_EQ(s[b], 0xFF) << b;
  }
  setscanwidth(SCANPIXELS);
  finscan();
}

}  // namespace
}  // namespace ranfold
