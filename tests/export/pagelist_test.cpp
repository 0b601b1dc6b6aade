// Page lists: numbers choose a page with all its pieces, a letter one piece,
// ranges may be open at either end.
#include <gtest/gtest.h>

#include "export/pagelist.h"

namespace ranfold::exporter {
namespace {

// Each row is parsed into a list of its own. The labels in not_chosen are near misses, such as
// "13" for the list "3", because a parser that chose too much would still pass the chosen column.
struct Case {
  const char* list;
  std::vector<const char*> chosen;
  std::vector<const char*> not_chosen;
  unsigned last;  // the highest page number chosen; 0: no highest
};

TEST(PageList, ChoosesByNumberPieceAndRange) {
  const Case cases[] = {
      {"1", {"1"}, {"2", "10", "11"}, 1},
      {"3", {"3", "3A", "3B"}, {"2", "4", "13"}, 3},
      {"2B", {"2B", "2b"}, {"2", "2A", "2C", "3"}, 2},
      {"1,3-5,2B", {"1", "3", "4", "5", "5C", "2B"}, {"2", "2A", "6"}, 5},
      {"4-", {"4", "99", "200"}, {"3", "3B"}, 0},
      {"-2", {"1", "2", "2A"}, {"3"}, 2},
      {"7,7", {"7"}, {"8"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    PageList l;
    std::string problem;
    ASSERT_TRUE(l.parse(c.list, problem)) << problem;
    for (const char* p : c.chosen) EXPECT_TRUE(l.wants(p)) << p;
    for (const char* p : c.not_chosen) EXPECT_FALSE(l.wants(p)) << p;
    // For "1,3-5,2B" the highest number is 5, not the one written last: done_after(5) is still
    // false and done_after(6) is true. An open range such as "4-" has no highest number, so it is
    // never done.
    if (c.last != 0) {
      EXPECT_FALSE(l.done_after(c.last)) << "a further piece of the last page may follow";
      EXPECT_TRUE(l.done_after(c.last + 1));
    } else {
      EXPECT_FALSE(l.done_after(60000));
    }
  }
}

TEST(PageList, EmptyListChoosesEverything) {
  // A list that was never parsed wants every page, whereas parsing "" is refused in the next test.
  PageList l;
  EXPECT_TRUE(l.wants("1"));
  EXPECT_TRUE(l.wants("12C"));
  EXPECT_FALSE(l.done_after(99));
}

TEST(PageList, RefusesWhatIsNoList) {
  for (const char* bad : {"", ",", "1,", "a", "1-2-3", "0", "0-3", "5-3", "3-x", "2B3", "1 2", "-",
                          "70000", "2B-4", "--3"}) {
    PageList l;
    std::string problem;
    EXPECT_FALSE(l.parse(bad, problem)) << bad;
    EXPECT_NE(problem.find("invalid page list"), std::string::npos) << bad;
    // "1," begins with a good number, yet nothing of it may stay in the list. As an empty list
    // chooses every page, a caller has to go by the result of parse, not by the list.
    EXPECT_TRUE(l.empty());
  }
}

TEST(PageList, SplitsLabels) {
  unsigned n = 0;
  std::string piece = "x";
  ASSERT_TRUE(split_label("12B", n, piece));
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(piece, "B");
  // piece still holds "B" from the call before, so the empty result below shows that split_label
  // clears it.
  ASSERT_TRUE(split_label("7", n, piece));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(piece, "");
  // Pieces past Z: 1Z, 1AA, 1AB, ...
  ASSERT_TRUE(split_label("1AB", n, piece));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(piece, "AB");
  EXPECT_FALSE(split_label("B", n, piece));
  EXPECT_FALSE(split_label("1B2", n, piece));
  EXPECT_FALSE(split_label("1B-", n, piece));
}

TEST(PageList, ChoosesPiecesPastZ) {
  PageList l;
  std::string problem;
  ASSERT_TRUE(l.parse("2AB", problem)) << problem;
  // A piece must match as a whole: neither its first letter, nor its last, nor a longer piece that
  // starts with it will do.
  EXPECT_TRUE(l.wants("2AB"));
  EXPECT_FALSE(l.wants("2A"));
  EXPECT_FALSE(l.wants("2B"));
  EXPECT_FALSE(l.wants("2ABA"));
}

}  // namespace
}  // namespace ranfold::exporter
