// Page names and the damaged-line share of the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/faxhead.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "scan/faxview.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {
namespace {

struct NameCase {
  const char* name;
  std::vector<Byte> pagenums;  // entries 1 to maxpages, then the look-ahead entry
  std::vector<std::string> want;
};

TEST(PageName, NamesAndPieces) {
  const NameCase cases[] = {
      {"pieces", {1, 2, 2, 2, 3, 4}, {"1", "2A", "2B", "2C", "3"}},
      {"unnumbered by position", {0, 0, 0, 0}, {"1", "2", "3"}},
      {"cut last page", {1, 2, 2, 3}, {"1", "2A", "2B"}},
      {"single page", {1, 2}, {"1"}},
      // After a middle page is removed the look-ahead entry keeps the old
      // last page's number; that is no second piece.
      {"look-ahead left behind", {1, 3, 3}, {"1", "3"}},
      {"last piece removed", {1, 2, 2}, {"1", "2"}},
  };
  for (const NameCase& c : cases) {
    FaxFile doc;
    for (std::size_t i = 0; i < c.pagenums.size(); ++i) doc.ptab[i + 1].pagenum = c.pagenums[i];
    doc.maxpages = static_cast<Word>(c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(doc.pagename(static_cast<Word>(i + 1)), c.want[i]) << c.name << " page " << i + 1;
  }
}

TEST(PageName, EntryZeroAndOutOfRange) {
  FaxFile doc;
  EXPECT_STREQ(doc.pagename(0), "0");
  // The table grows to any 16-bit index; an entry not numbered is named by it.
  EXPECT_STREQ(doc.pagename(65535), "65535");
}

struct BadCase {
  Word lines, badlines, want;
};

TEST(PageBad, RoundedShare) {
  const BadCase cases[] = {{0, 0, 100}, {200, 1, 1}, {201, 1, 0}, {3, 1, 33},
                           {2, 1, 50},  {8, 1, 13},  {65535, 65535, 100}};
  for (const BadCase& c : cases) {
    EXPECT_EQ(pagebad(c.lines, c.badlines), c.want) << c.badlines << " of " << c.lines;
  }
}

struct LenCase {
  Word lines;
  Bool skipline;
  const char* want;
};

TEST(PageLen, TenthsOfACentimetreRounded) {
  ASSERT_GT(openLng(RANFOLD_BIN_DIR "/RANFOLD.LNG"), 24);
  const LenCase cases[] = {
      {2200, TRUE, "28.5 cm"}, {1100, FALSE, "28.5 cm"}, {0, FALSE, "0.0 cm"},
      {1143, FALSE, "29.6 cm"}, {1, TRUE, "0.0 cm"}, {4, TRUE, "0.1 cm"}, {65535, FALSE, "1698.6 cm"},
  };
  FaxFile doc;
  for (const LenCase& c : cases) {
    EXPECT_STREQ(doc.pagelen(c.lines, c.skipline), c.want) << c.lines << (c.skipline ? " fine" : " normal");
  }
  // A page that gives its own lines per inch is as long as they make it,
  // whichever way its lines are shown.
  EXPECT_STREQ(doc.pagelenat(4600, 400, TRUE), "29.2 cm");
  EXPECT_STREQ(doc.pagelenat(3300, 300, FALSE), "27.9 cm");
  EXPECT_STREQ(doc.pagelenat(2200, 0, TRUE), "28.5 cm");
  closeLng();
}

}  // namespace
}  // namespace ranfold
