// How the search matches the words asked for against a page's recognised
// words: each within one, capitals and small letters alike, several in a
// row as one hit whose box holds them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/textsearch.h"

namespace ranfold {
namespace {

// One line of words, each 100 pixels wide with 20 between, at y 50 to 70.
std::vector<ocr::RecognisedWord> line(const std::vector<std::string>& texts) {
  std::vector<ocr::RecognisedWord> words;
  int x = 0;
  for (const std::string& t : texts) {
    ocr::Box b{x, 50, x + 100, 70};
    words.push_back({t, b, b, 90});
    x += 120;
  }
  return words;
}

struct Case {
  const char* asked;
  std::vector<int> lefts;  // of the hits' boxes
  std::vector<int> rights;
};

TEST(FindWords, MatchesWithinWordsCaseBlindAndInARow) {
  std::vector<ocr::RecognisedWord> words =
      line({"Invoice", "number", "4711,", "from", "Harbour", "Shipping.", "Harbour"});
  const Case cases[] = {
      {"invoice", {0}, {100}},
      {"HARBOUR", {480, 720}, {580, 820}},
      {"4711", {240}, {340}},          // the comma the engine read with it
      {"ship", {600}, {700}},          // a part of a word
      {"harbour shipping", {480}, {700}},  // two in a row: one box over both
      {"number   4711", {120}, {340}},  // blanks between words are one
      {"shipping harbour", {600}, {820}},
      {"from shipping", {}, {}},      // not in a row
      {"zebra", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<HitBox> hits = findwords(words, searchwords(c.asked));
    ASSERT_EQ(hits.size(), c.lefts.size()) << c.asked;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].left, c.lefts[i]) << c.asked;
      EXPECT_EQ(hits[i].right, c.rights[i]) << c.asked;
      EXPECT_EQ(hits[i].top, 50) << c.asked;
      EXPECT_EQ(hits[i].bottom, 70) << c.asked;
    }
  }
}

}  // namespace
}  // namespace ranfold
