// The letters of the pieces of a cut page stay capital letters past Z.
#include <gtest/gtest.h>

#include <string>

#include "container/faxhead.h"
#include "container/piecelabel.h"
#include "pcx/fax2pcx.h"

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

// Numbers past 99 and 255, and pieces past Z, in the labels and the
// pictures' names alike.
TEST(PieceLetters, LabelsOfLargeTables) {
  FaxFile doc;
  PageTable& ptab = doc.ptab;
  for (Word i = 1; i <= 300; ++i) ptab[i].pagenum = i;
  for (Word i = 301; i <= 330; ++i) ptab[i].pagenum = 300;  // page 300 in 31 pieces
  ptab[331].pagenum = 301;
  doc.maxpages = 331;
  EXPECT_STREQ(doc.pagename(256), "256");
  EXPECT_STREQ(doc.pagename(299), "299");
  EXPECT_STREQ(doc.pagename(300), "300A");
  EXPECT_STREQ(doc.pagename(326), "300AA");
  EXPECT_STREQ(doc.pagename(330), "300AE");
  EXPECT_STREQ(doc.pagename(331), "301");
  char ext[24];
  pcxext("300AA", ext);
  EXPECT_STREQ(ext, ".300AA");
  pcxext("1AB", ext);
  EXPECT_STREQ(ext, ".P1AB");
}

}  // namespace
}  // namespace ranfold
