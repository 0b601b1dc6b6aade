/*
 * Writes small language files, loads them with openLng and checks which texts getLng hands out by
 * number. A file is a run of texts, each ended by a NUL, followed by two bytes that belong to no
 * text. openLng returns the number of texts, or 0 with an error number when it refuses the file.
 * The format tests cover the second duty: a text whose conversions do not fit its known arguments
 * is changed so that printing it reads no argument.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fixture/testfiles.h"
#include "host/file.h"
#include "system/lng.h"

namespace ranfold {
namespace {

using testing::lngfile;
using testing::TempDir;

// count is what openLng must return; 0 stands for a file that is refused.
struct LoadCase {
  const char* name;
  std::string bytes;
  Word count;
};

// n texts "t0", "t1", ... each ended by a NUL, and the two final bytes.
std::string numbered(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.append("t").append(std::to_string(i)).push_back('\0');
  return out + "xx";
}

class LngLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LngLoad, CountsTheTexts) {
  TempDir dir;
  std::string path = dir.file("RANFOLD.LNG", GetParam().bytes);
  EXPECT_EQ(openLng(path.c_str()), GetParam().count);
  if (GetParam().count == 0) {
    EXPECT_EQ(getLng(0), nullptr);
  }
  // Numbers start at 0, so the count itself is the first number without a text.
  EXPECT_EQ(getLng(GetParam().count), nullptr);
  closeLng();
  EXPECT_EQ(getLng(0), nullptr);
}

// Literals with a NUL inside need their length spelled out, or the string would end there. The
// limits are 1023 texts and 65534 bytes: 3000 texts take 16892 bytes, so there the count is what
// cuts, while 65532 + 3 = 65535 bytes is refused whole. In the four-byte case the NUL lies in the
// two final bytes and ends no text.
INSTANTIATE_TEST_SUITE_P(
    Files, LngLoad,
    ::testing::Values(LoadCase{"empty", "", 0}, LoadCase{"two_bytes", std::string("\0\0", 2), 0},
                      LoadCase{"three_bytes", std::string("\0ab", 3), 1},
                      LoadCase{"no_nul", "abcdefxx", 0},
                      LoadCase{"last_text_unended", std::string("one\0two\0thrxx", 13), 2},
                      LoadCase{"nul_in_final_bytes", std::string("abc\0", 4), 0},
                      LoadCase{"texts_256", numbered(256), 256},
                      LoadCase{"texts_1023", numbered(1023), 1023},
                      LoadCase{"texts_1024", numbered(1024), 1023},
                      LoadCase{"texts_3000", numbered(3000), 1023},
                      LoadCase{"bytes_65534", std::string(65531, 'a') + std::string("\0xx", 3), 1},
                      LoadCase{"bytes_65535", std::string(65532, 'a') + std::string("\0xx", 3), 0},
                      LoadCase{"bytes_200000", std::string(199997, '\0') + "xx", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lng, ThreeByteFileHoldsTheEmptyText) {
  TempDir dir;
  std::string path = dir.file("a.lng", std::string("\0ab", 3));
  ASSERT_EQ(openLng(path.c_str()), 1);
  // An empty text is a valid pointer to a NUL, unlike a number without a text, which gives null.
  ASSERT_NE(getLng(0), nullptr);
  EXPECT_STREQ(getLng(0), "");
  closeLng();
}

TEST(Lng, TextsAreReachableByNumber) {
  TempDir dir;
  std::string path = dir.file("a.lng", lngfile({"zero", "", "two"}));
  ASSERT_EQ(openLng(path.c_str()), 3);
  EXPECT_STREQ(getLng(0), "zero");
  EXPECT_STREQ(getLng(1), "");
  EXPECT_STREQ(getLng(2), "two");
  EXPECT_EQ(getLng(3), nullptr);
  EXPECT_EQ(getLng(0xFFFF), nullptr);
  closeLng();
}

TEST(Lng, OpenReleasesTheEarlierFile) {
  TempDir dir;
  std::string a = dir.file("a.lng", lngfile({"a0", "a1"}));
  std::string b = dir.file("b.lng", lngfile({"b0"}));
  ASSERT_EQ(openLng(a.c_str()), 2);
  ASSERT_EQ(openLng(b.c_str()), 1);
  EXPECT_STREQ(getLng(0), "b0");
  // The first file had a text 1, so null here shows that nothing of it is left.
  EXPECT_EQ(getLng(1), nullptr);
  closeLng();
  closeLng();  // safe when nothing is loaded
}

struct FailCase {
  const char* name;
  std::string bytes;  // empty name: no file at all
  int error;
};

TEST(Lng, FailureLeavesAnErrorNumber) {
  TempDir dir;
  const FailCase cases[] = {
      {"missing", "", ENOENT},
      {"short", "ab", ENODATA},
      {"no_nul", "abcdexx", ENODATA},
      {"too_long", std::string(70000, 'a'), EFBIG},
  };
  // The file must hold at least three bytes, with a NUL before the last two; 70000 bytes is over
  // the size limit and gives a different error.
  for (const FailCase& c : cases) {
    std::string path = std::string(c.name) == "missing" ? dir.path() + "/none.lng"
                                                        : dir.file(c.name, c.bytes);
    EXPECT_EQ(openLng(path.c_str()), 0) << c.name;
    EXPECT_EQ(host::error_number(), c.error) << c.name;
  }
  EXPECT_EQ(openLng(dir.path().c_str()), 0) << "a directory";
}

// The key is what stands before the first percent sign, cut at 255 characters.
TEST(Lng, KeyIsTheTextBeforeThePercent) {
  TempDir dir;
  std::string longkey(300, 'k');
  std::string path = dir.file("a.lng", lngfile({"abc%s more", "plain", longkey + "%s", "%s"}));
  ASSERT_EQ(openLng(path.c_str()), 4);
  EXPECT_STREQ(getLngKey(0), "abc");
  // This compares addresses: a text without a percent sign is returned itself, not a copy.
  EXPECT_EQ(getLngKey(1), getLng(1));
  EXPECT_EQ(std::string(getLngKey(2)), std::string(255, 'k'));
  EXPECT_STREQ(getLngKey(3), "");
  EXPECT_EQ(getLngKey(4), nullptr);
  closeLng();
}

// args has one letter for each argument in order: s for a text, u for a 16-bit number, l for a
// 32-bit one.
struct FormatCase {
  const char* text;
  const char* args;
  bool ok;
};

TEST(LngFormat, ConversionsMustFitTheArguments) {
  const FormatCase cases[] = {
      {"plain", "", true},
      {"100%% sure", "", true},
      {"%s", "s", true},
      {"%-20.20s|", "s", true},
      {"%s and %s", "ss", true},
      {"only %s", "ss", true},  // fewer conversions than arguments is safe
      {"%u%%", "u", true},
      {"%5d %x %X %o %i %c", "uuuuuu", true},
      {"%hu", "u", true},
      {"%lu KiB", "l", true},
      {"%s %lu", "sl", true},
      {"%s", "", false},       // a conversion without an argument
      {"%d", "s", false},      // a number where a text comes
      {"%s", "u", false},      // a text where a number comes
      {"%u", "l", false},      // a 32-bit number read as 16-bit
      {"%lu", "u", false},     // a 16-bit number read as 32-bit
      {"%ls", "s", false},
      {"%n", "u", false},
      {"%*d", "uu", false},
      {"%.*s", "us", false},
      {"%1$s", "s", false},
      {"%f", "u", false},
      {"%p", "s", false},
      {"50%", "", false},      // a lone sign at the end
      {"%9999d", "u", false},  // a field far past the buffer
      {"%s %s", "s", false},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(lngFormatOk(c.text, c.args) != 0, c.ok) << c.text << " with " << c.args;
}

TEST(LngFormat, CatalogueArguments) {
  EXPECT_STREQ(lngArgs(0), "s");
  EXPECT_STREQ(lngArgs(4), "ssssusuusu");
  EXPECT_STREQ(lngArgs(7), "sl");
  EXPECT_STREQ(lngArgs(16), "ss");
  EXPECT_STREQ(lngArgs(24), "uu");
  EXPECT_STREQ(lngArgs(77), "dsuuuus");
  // A text that takes nothing has an empty argument list, not a null one.
  for (Word n : {2, 3, 5, 6, 10, 13, 14, 18, 19, 21, 22, 23, 37, 50, 78, 100})
    EXPECT_STREQ(lngArgs(n), "") << n;
}

TEST(LngFormat, UnfitTextsAreShownAsWritten) {
  TempDir dir;
  // The position in the list decides the arguments. Text 1 is given a text, so its %d is refused
  // and each percent sign is doubled, which printf turns back into the text as written.
  std::string path = dir.file(
      "a.lng", lngfile({"W: %s", "E: %d", "fine", "100% sure", "%s%n", "%s", "%u of %u"}));
  ASSERT_EQ(openLng(path.c_str()), 7);
  EXPECT_STREQ(getLng(0), "W: %s");         // fits its argument
  EXPECT_STREQ(getLng(1), "E: %%d");        // a number where a text comes
  EXPECT_STREQ(getLng(2), "fine");
  EXPECT_STREQ(getLng(3), "100%% sure");    // help-like texts take nothing
  EXPECT_STREQ(getLng(4), "%%s%%n");
  EXPECT_STREQ(getLng(5), "%%s");
  EXPECT_STREQ(getLng(6), "%%u of %%u");
  // After doubling, each text passes the check against its own arguments, so callers can hand it
  // straight to printf.
  for (Word k = 0; k < 7; ++k) EXPECT_TRUE(lngFormatOk(getLng(k), lngArgs(k))) << k;
  closeLng();
}

}  // namespace
}  // namespace ranfold
