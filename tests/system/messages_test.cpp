/*
 * Loads a made-up catalogue and checks what mess, warning and error print, where it goes and how
 * long it takes. Each takes a text number or a format of its own; warning and error then wrap the
 * result in text 0 or text 1. In text mode mess writes to standard output and the other two to
 * standard error, while on the graphics screen each fills the status row through standard output.
 * The global lastwarn remembers whether the latest message was a warning or error, and a following
 * warning waits because of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture/cat.h"
#include "driver/viewer.h"
#include "fixture/testfiles.h"
#include "host/keys.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// What a call wrote to standard output and to standard error.
struct Told {
  std::string out, err;
};
// Both streams are captured, so a message sent to the wrong one shows up. Each stream allows one
// capture at a time, so calls to tell must not be nested.
template <typename F>
Told tell(F show) {
  CaptureStdout();
  CaptureStderr();
  show();
  Told t;
  t.err = GetCapturedStderr();
  t.out = GetCapturedStdout();
  return t;
}

// Texts 0 to 24 with the frames, a few messages and some texts a careless
// translation could give.
std::string catalogue() {
  // Slots left unset become empty texts, which keeps the later ones at their numbers. The closing
  // two bytes are the ones the loader counts to no text.
  std::string texts[25];
  texts[0] = "Warning: %s";
  texts[1] = "Error: %s";
  texts[2] = "Stopped";
  texts[3] = "Press Esc to stop";
  texts[4] = "%s|%s|%s|%s|%u%%|%s|%u|%u|%s|%u";
  texts[7] = "%s %s";            // a text where a 32-bit number comes
  texts[8] = "%s: %lu KiB";
  texts[9] = "Bad option %s";
  texts[10] = "No end of page %n";
  texts[11] = "%u lines more";
  texts[12] = "%s lines fewer";  // a text where a number comes
  texts[16] = "Cannot open %s (%s)";
  texts[17] = "%*d";
  texts[24] = "%u.%u cm %s";     // one conversion too many
  std::string out;
  for (const std::string& t : texts) out += t + '\0';
  return out + "\r\n";
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("RANFOLD.LNG", catalogue());
    ASSERT_EQ(openLng(path_.c_str()), 25);
    host::set_key_script("wait:100000");
    options.silence = TRUE;
    screenmode = FALSE;
    lastwarn = FALSE;
  }
  void TearDown() override {
    closeLng();
    screenmode = FALSE;
    options.silence = FALSE;
    lastwarn = FALSE;
  }
  testing::TempDir dir_;
  std::string path_;
};

// show is a plain function pointer, so its lambdas cannot capture. lastwarn is the value expected
// after the call.
struct FrameCase {
  const char* name;
  void (*show)();
  bool graphics;
  const char* text;
  Bool lastwarn;
};

TEST_F(Messages, Frames) {
  const FrameCase cases[] = {
      {"mess format", [] { mess("Ranfold %s", "0.95"); }, false, "Ranfold 0.95", FALSE},
      {"mess number", [] { mess(9, "/XYZ"); }, false, "Bad option /XYZ", FALSE},
      {"warning", [] { warning(11, 10u); }, false, "Warning: 10 lines more", TRUE},
      {"warning format", [] { warning("%u left", 3u); }, false, "Warning: 3 left", TRUE},
      {"error", [] { error(16, "FAX.GR3", "no such file or directory"); }, false,
       "Error: Cannot open FAX.GR3 (no such file or directory)", TRUE},
      {"error format", [] { error("%s", "x"); }, false, "Error: x", TRUE},
      {"32-bit", [] { mess(8, "FAX1.PCX", 123456ul); }, false, "FAX1.PCX: 123456 KiB", FALSE},
      {"status", [] { mess(4, "id", "date", "fine", "28.5 cm", 5u, "pattern", 2u, 3u, "2B", 9u); },
       false, "id|date|fine|28.5 cm|5%|pattern|2|3|2B|9", FALSE},
      {"no text", [] { mess(99, 1u); }, false, "#99", FALSE},
      {"graphics", [] { warning(2); }, true, "Warning: Stopped", TRUE},
      {"graphics mess", [] { mess(3); }, true, "Press Esc to stop", FALSE},
  };
  for (const FrameCase& c : cases) {
    // Start from the opposite value, so a call that leaves lastwarn alone fails. Warnings thus
    // start from FALSE and do not wait.
    lastwarn = c.lastwarn == TRUE ? FALSE : TRUE;
    screenmode = c.graphics ? TRUE : FALSE;
    Told told = tell(c.show);
    // The blanks wipe what the row held before: the 17 characters of "Press Esc to stop" are
    // followed by 62. There is no newline, which would move off the row.
    std::string want = c.graphics ? fixture::cat({"\r", c.text, std::string(79 - std::strlen(c.text), ' '), "\r"})
                                  : std::string(c.text) + "\n";
    // Warnings and errors go where errors go, but on the graphics screen,
    // where everything is the status row.
    bool toerr = c.lastwarn == TRUE && !c.graphics;
    EXPECT_EQ(toerr ? told.err : told.out, want) << c.name;
    EXPECT_EQ(toerr ? told.out : told.err, "") << c.name;
    EXPECT_EQ(lastwarn, c.lastwarn) << c.name;
  }
}

// A text that does not fit its arguments is printed literally and the arguments are dropped, but
// the warning or error frame around it still works.
TEST_F(Messages, UnfitTranslationsAreShownAsWritten) {
  struct {
    void (*show)();
    const char* text;
  } cases[] = {
      {[] { mess(7, "A.PCX", 12ul); }, "%s %s\n"},
      {[] { warning(10); }, "Warning: No end of page %n\n"},
      {[] { warning(12, 10u); }, "Warning: %s lines fewer\n"},
      {[] { error(17, "disk full"); }, "Error: %*d\n"},
      {[] { mess(24, 28u, 5u); }, "%u.%u cm %s\n"},
  };
  for (const auto& c : cases) {
    Told told = tell(c.show);
    EXPECT_EQ(told.out + told.err, c.text);
  }
}

// The frame counts towards the 99: "Error: Bad option " takes 18 characters, which leaves 81 of
// the 150 x.
TEST_F(Messages, LongTextsAreCutAt99Characters) {
  std::string arg(150, 'x');
  struct {
    void (*show)(const char*);
    std::string want;
  } cases[] = {
      {[](const char* a) { mess("%s", a); }, std::string(99, 'x')},
      {[](const char* a) { mess(9, a); }, ("Bad option " + std::string(150, 'x')).substr(0, 99)},
      {[](const char* a) { error(9, a); }, ("Error: Bad option " + std::string(150, 'x')).substr(0, 99)},
  };
  for (const auto& c : cases) {
    Told told = tell([&] { c.show(arg.c_str()); });
    EXPECT_EQ(told.out + told.err, c.want + "\n");
  }
  // The status row holds 79 columns; the rest would wrap onto the page.
  screenmode = TRUE;
  for (const auto& c : cases) {
    Told told = tell([&] { c.show(arg.c_str()); });
    EXPECT_EQ(told.out, fixture::cat({"\r", c.want.substr(0, 79), "\r"}));
  }
}

TEST_F(Messages, WarningsAreSpacedByASecond) {
  // least and most are ticks, and 18 is about a second. A warning waits after a warning or an
  // error; an error does not wait, and mess leaves nothing to wait for.
  struct {
    const char* name;
    void (*first)();
    void (*second)();
    DWord least, most;
  } cases[] = {
      {"warning after warning", [] { warning(13); }, [] { warning(14); }, 18, 21},
      {"warning after error", [] { error(18); }, [] { warning(14); }, 18, 21},
      {"error after warning", [] { warning(13); }, [] { error(19); }, 0, 2},
      {"warning after mess", [] { mess(3); }, [] { warning(14); }, 0, 2},
  };
  for (const auto& c : cases) {
    // Without this the first message could wait for the previous case's warning.
    lastwarn = FALSE;
    DWord took = 0;
    tell([&] {
      c.first();
      // The clock is read between the two calls, so a wait in the first does not count.
      DWord start = host::clock();
      c.second();
      took = host::clock() - start;
    });
    EXPECT_GE(took, c.least) << c.name;
    EXPECT_LE(took, c.most) << c.name;
  }
}

// With no catalogue there is no frame to put around a message, and a text asked for by number
// shows as that number, here #16, without its arguments.
TEST(MessagesWithoutLanguage, FramesFallBackToTheTextAlone) {
  closeLng();
  host::set_key_script("wait:100000");
  options.silence = TRUE;
  Told told = tell([] {
    warning("%s", "plain");
    error(16, "a", "b");
  });
  EXPECT_EQ(told.err, "plain\n#16\n");
  EXPECT_EQ(told.out, "");
  options.silence = FALSE;
  lastwarn = FALSE;
}

}  // namespace
}  // namespace ranfold
