/*
 * Each test builds a small language file, loads it with openLng, captures what strhelp(37) prints
 * and compares that with the expected lines. Texts are found by number, so filler texts put the
 * first help line at 37. The loaded file is shared by the whole process, so a test that opens one
 * closes it again, and the texts are read back before that.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/faxvhelp.h"
#include "fixture/testfiles.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

// A language file whose texts from `first` on are the given help lines.
std::string helpfile(Word first, std::initializer_list<std::string> lines) {
  // With first = 37 the fillers take numbers 0 to 36 and lines[0] becomes text 37. A NUL ends each
  // text; the closing CR LF has none.
  std::string out;
  for (Word n = 0; n < first; ++n) out.append("x").push_back('\0');
  for (const std::string& l : lines) out += l + '\0';
  return out + "\r\n";
}

struct HelpCase {
  const char* name;
  std::initializer_list<std::string> lines;
  const char* printed;
  std::initializer_list<std::string> after;  // the texts as they stand afterwards
};

TEST(Strhelp, LinesUpToTheFirstEmptyOne) {
  const HelpCase cases[] = {
      {"plain", {"one", "two", "", "never"}, "one\ntwo\n", {"one", "two", "", "never"}},
      {"empty first", {"", "never"}, "", {"", "never"}},
      {"to the last text", {"a", "b"}, "a\nb\n", {"a", "b"}},
      {"mark at the end", {"end\x01"}, "end \n", {"end "}},
      {"mark in the middle", {"ab\x01" "cd"}, "abcd \n", {"abcd "}},
      // The terminal shows the control byte left over as '?'.
      {"first mark only", {"a\x01" "b\x01" "c"}, "ab?c \n", {"ab\x01" "c "}},
      {"mark alone", {"\x01"}, " \n", {" "}},
      {"percent", {"100%% sure"}, "100% sure\n", {"100%% sure"}},
      {"stray conversion shown as written", {"%s here"}, "%s here\n", {"%%s here"}},
  };
  screenmode = FALSE;
  for (const HelpCase& c : cases) {
    testing::TempDir dir;
    std::string path = dir.file("RANFOLD.LNG", helpfile(37, c.lines));
    ASSERT_NE(openLng(path.c_str()), 0) << c.name;
    ::testing::internal::CaptureStdout();
    strhelp(37);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.name;
    // strhelp edits the loaded texts in place. The first \x01 goes and a space is added at the
    // end, so "ab\x01cd" becomes "abcd "; a stray % is doubled. Texts after the empty line must
    // stay untouched.
    Word n = 37;
    for (const std::string& t : c.after) EXPECT_EQ(std::string(getLng(n++)), t) << c.name;
    closeLng();
  }
}

TEST(Strhelp, HelpWithoutItsEndStopsBeforeAMessageWithArguments) {
  // Help from 37 on to 76, no empty line, then the companion line, which
  // takes seven arguments.
  std::initializer_list<std::string> help = {
      "h37", "h38", "h39", "h40", "h41", "h42", "h43", "h44", "h45", "h46", "h47", "h48", "h49", "h50",
      "h51", "h52", "h53", "h54", "h55", "h56", "h57", "h58", "h59", "h60", "h61", "h62", "h63", "h64",
      "h65", "h66", "h67", "h68", "h69", "h70", "h71", "h72", "h73", "h74", "h75", "h76",
      "Fax %d from %.28s (%u:%u/%u.%u) %.20s", "never"};
  // Numbers 37 to 76 make 40 lines. The companion line is text 77, and neither it nor the text
  // after it may appear.
  std::string want;
  for (int n = 37; n <= 76; ++n) want.append("h").append(std::to_string(n)).append("\n");
  screenmode = FALSE;
  testing::TempDir dir;
  std::string path = dir.file("RANFOLD.LNG", helpfile(37, help));
  ASSERT_NE(openLng(path.c_str()), 0);
  ::testing::internal::CaptureStdout();
  strhelp(37);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), want);
  closeLng();
}

TEST(Strhelp, NothingLoadedPrintsNothing) {
  closeLng();
  ::testing::internal::CaptureStdout();
  strhelp(37);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace ranfold
