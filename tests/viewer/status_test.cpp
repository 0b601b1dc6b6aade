// The status line: sender and date found by walking down the page table,
// the words and figures in their places.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "driver/viewer.h"
#include "scan/faxview.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {
namespace {

// Builds the line from the same language-file format that status uses, cut to 99 characters before
// the newline.
std::string expected(const char* id, const char* date, Word res, const char* len, unsigned bad, Word badword,
                     unsigned vred, unsigned hred, const char* name, unsigned pages) {
  char buf[200];
  std::snprintf(buf, sizeof buf, getLng(4), id, date, getLng(res), len, bad, getLng(badword), vred, hred, name,
                pages);
  return std::string(buf).substr(0, 99) + "\n";
}

std::string shown() {
  testing::internal::CaptureStdout();
  status();
  return testing::internal::GetCapturedStdout();
}

// The status line tells of the document on view; the texts the tests put in
// its table are their own and are taken out again before it frees any.
struct StatusTest : ::testing::Test {
  char id0[8] = "FILE", id2[8] = "SENDER", date1[16] = "01-Jan-97 10:00";
  Viewer viewer;
  Fax& doc = *(viewer.doc = std::make_unique<Fax>());
  PageTable& ptab = doc.ptab;
  Word& page = doc.page;
  Word& maxpages = doc.maxpages;
  Word& badlines = doc.badlines;
  void SetUp() override {
    onview = &viewer;
    ASSERT_GT(openLng(RANFOLD_BIN_DIR "/RANFOLD.LNG"), 24);
    for (PageRec& p : ptab) p = PageRec{};
    for (Byte i = 1; i <= 4; ++i) ptab[i].pagenum = i;
    maxpages = 3;
    viewer.store.lines = 1100;
    viewer.piecebad = 11;
    viewer.store.rowstep = 1;
    options.displaybad = 3;
    viewer.view.zoom = 0;
  }
  void TearDown() override {
    onview = nullptr;
    for (PageRec& p : ptab) p = PageRec{};
    closeLng();
  }
};

TEST_F(StatusTest, NothingKnownOfTheFax) {
  page = 2;
  viewer.piecename = std::string("2");
  EXPECT_EQ(shown(), expected("<Unknown fax>", "                   ", 6, "28.5 cm", 1, 23, 1, 2, "2", 3));
}

TEST_F(StatusTest, SenderAndDateFromTheNearestEntryBelow) {
  ptab[0].faxid = id0;
  ptab[2].faxid = id2;
  ptab[1].datetime = date1;
  ptab[3].high = 1;
  page = 3;
  viewer.piecename = std::string("3");
  viewer.store.rowstep = 2;
  options.displaybad = 0;
  viewer.view.zoom = 1;
  EXPECT_EQ(shown(), expected("SENDER", "01-Jan-97 10:00", 5, "14.3 cm", 1, 21, 2, 3, "3", 3));
  page = 1;
  viewer.piecename = std::string("1");
  options.displaybad = 1;
  viewer.view.zoom = 2;
  EXPECT_EQ(shown(), expected("FILE", "01-Jan-97 10:00", 6, "14.3 cm", 1, 22, 2, 1, "1", 3));
}

}  // namespace
}  // namespace ranfold

namespace ranfold {
namespace {

// A text longer than its field keeps its start and its end; one that fits
// is left whole, and a field too narrow for the dots cuts.
TEST(Ellipsized, StartAndEndAroundTheDots) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"FAX.ZFX", 20, "FAX.ZFX"},
      {"exactly-twenty-chars", 20, "exactly-twenty-chars"},
      {"orders-of-the-north-office-2026.ZFX", 20, "orders-of...2026.ZFX"},
      {"abcdefghijklmnopqrstuvwxyz", 10, "abcd...xyz"},
      {"abcdefghijklmnopqrstuvwxyz", 5, "a...z"},
      {"abcdefghijklmnopqrstuvwxyz", 4, "abcd"},
      {"", 20, ""},
  };
  for (const Case& c : cases) {
    std::string got = ellipsized(c.text, c.width);
    EXPECT_EQ(got, c.shown) << c.text;
    EXPECT_LE(got.size(), c.width) << c.text;
  }
}

}  // namespace
}  // namespace ranfold
