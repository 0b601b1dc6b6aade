// The English language file as built beside the binaries.
#include <gtest/gtest.h>

#include <string>

#include "host/keys.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

// initmisc loads the texts that getLng returns and finmisc ends their use, so each test starts
// from a fresh load. A failed load ends the test before its body runs.
class English : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initmisc()); }
  void TearDown() override { finmisc(); }
};

TEST_F(English, StatusLineFitsTheRow) {
  // res and word are numbers of texts, looked up with getLng; bad, vert, horiz and pages are
  // printed as numbers. The values are long ones, to push the line towards its limit.
  struct {
    const char* id;
    const char* date;
    Word res, bad, word, vert, horiz;
    const char* name;
    Word pages;
  } cases[] = {
      {"<Unknown fax>", "05-Mar-97 14:30", 5, 100, 21, 2, 3, "12B", 99},
      {"+49 6151 12345678901", "31-Dec-99 23:59", 6, 100, 21, 1, 3, "12B", 99},
      {"+49 6151 12345678901", "                   ", 5, 7, 23, 2, 2, "3", 12},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    // The arguments must follow the order text 4 expects: four texts, a number, a text, two
    // numbers, a text and a number.
    mess(4, c.id, c.date, getLng(c.res), "28.5 cm", unsigned{c.bad}, getLng(c.word),
         unsigned{c.vert}, unsigned{c.horiz}, c.name, unsigned{c.pages});
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(out.empty());
    // In text mode mess ends the line with a newline, which takes no column.
    out.pop_back();
    EXPECT_LE(out.size(), 79u) << out;
    EXPECT_NE(out.find(c.name), std::string::npos) << out;
    EXPECT_NE(out.find(std::to_string(c.pages)), std::string::npos) << out;
  }
}

TEST_F(English, HelpScreenFitsCgaAndNamesEveryKey) {
  std::string all;
  int rows = 0;
  // The help starts at text 78 and runs up to a text whose first byte is 2. Running out of texts
  // also ends the loop, so the assertion after it tells the two ends apart.
  for (Word n = 78; getLng(n) != nullptr && getLng(n)[0] != 2; ++n, ++rows) {
    EXPECT_LE(std::string(getLng(n)).size(), 80u) << n;
    all += std::string(getLng(n)) + "\n";
  }
  ASSERT_NE(getLng(static_cast<Word>(78 + rows)), nullptr) << "ended by a text starting with 2";
  EXPECT_LE(rows, 23);  // the Hercules card's rows below the companion line
  // Blanks around single letters keep them from matching inside a word, and the newline between
  // rows keeps a match from spanning two.
  for (const char* key : {"Esc", " Q ", " X ", "Alt+Q", "Alt+X", "F10", "+", "Ctrl+PgDn", "-",
                          "Ctrl+PgUp", "Ctrl+Home", "Ctrl+keypad -", "Ctrl+End", "Ctrl+keypad +",
                          "1 End", "2 Down", "3 PgDn", "Ctrl+Down", "7 Home", "8 Up", "9 PgUp",
                          "Ctrl+Up", "4 Left", "6 Right", "Ctrl+Left", "Ctrl+Right", "5 ", " S ",
                          "Alt+S", "keypad 5", "B ", "Alt+B", "R ", "Alt+R", "* ", " I ", "Alt+I",
                          "/ ", " F ", "Alt+F ", "H ", "Alt+H", "V ", "Alt+V", "P ", "Alt+P",
                          "F1", "Alt+F1", "Alt+keypad +"})
    EXPECT_NE(all.find(key), std::string::npos) << key;
}

TEST_F(English, CommandLineHelpNamesEveryOption) {
  std::string all;
  // The option help starts at text 37 and ends at the first empty text, so an empty row in its
  // middle would hide the options below it.
  for (Word n = 37; getLng(n) != nullptr && getLng(n)[0] != '\0'; ++n) {
    EXPECT_LE(std::string(getLng(n)).size(), 79u) << n;
    all += std::string(getLng(n)) + "\n";
  }
  for (const char* opt : {"/VGA", "/EGA", "/CGA", "/HGC", "/VGA+", "/REV", "/INV", "/HIGH", "/LOW", "/BAD",
                          "/Bn", "/LONG", "/Ln", "/SIL", "/KORVEL", "The / and - words", "before --",
                          "--adapter=VGA|EGA|CGA|HGC|VGA+", "--reverse-bits", "--inverse", "--fine",
                          "--standard", "--bad=pattern", "--bad=decoded", "--bad=n", "--max-length=n",
                          "--max-length=none", "--silent", "--sender", "--width=n", "/Wn", "--stored", "/STORED", "--help", "-h", "--version",
                          ".GR3 .ZFX .QFX .SFX .TIF .TIFF .G3 .K01", "faxfile [faxfile...]"})
    EXPECT_NE(all.find(opt), std::string::npos) << opt;
}

TEST_F(English, PageLengthText) {
  char buf[12];
  // Whole centimetres and tenths are separate numbers, so 28 and 5 give 28.5; the result needs 8
  // of the 12 bytes, with its NUL.
  std::snprintf(buf, sizeof buf, getLng(24), 28u, 5u);
  EXPECT_STREQ(buf, "28.5 cm");
}

}  // namespace
}  // namespace ranfold
