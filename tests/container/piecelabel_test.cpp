// The letters of the pieces of a cut page stay capital letters past Z.
#include <gtest/gtest.h>

#include <string>

#include "container/piecelabel.h"

namespace ranfold {
namespace {

std::string letters(unsigned k) {
  char out[PIECELETTERS];
  pieceletters(k, out);
  return out;
}

TEST(PieceLetters, CountOnPastZ) {
  const std::pair<unsigned, const char*> cases[] = {
      {0, ""},     {1, "A"},    {2, "B"},    {26, "Z"},    {27, "AA"},     {28, "AB"},
      {52, "AZ"},  {53, "BA"},  {702, "ZZ"}, {703, "AAA"}, {65535, "CRXO"},
  };
  for (const auto& [k, want] : cases) EXPECT_EQ(letters(k), want) << k;
}

TEST(PieceLetters, OnlyCapitals) {
  for (unsigned k = 1; k <= 70000; ++k) {
    std::string s = letters(k);
    ASSERT_FALSE(s.empty()) << k;
    for (char c : s) ASSERT_TRUE(c >= 'A' && c <= 'Z') << k;
  }
}

}  // namespace
}  // namespace ranfold
