/*
 * Feeds keys and mouse actions from a script or push_key to the key reader, the stop-key poll and
 * the beep, and checks their results. A virtual clock measures waits and pauses in ticks of about
 * 55 ms, some 18 to a second. Tones go to a speaker hook that the tests watch. Global flags and
 * Task.OS steer the code under test, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include "driver/viewer.h"
#include "host/display.h"
#include "host/keys.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/timetask.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

int tones = 0;
// A herz of 0 turns the tone off, so a beep that starts and stops counts once.
void count_tone(int herz) {
  if (herz != 0) ++tones;
}

// Each test starts with no key for a long while, so only the keys it pushes
// arrive; time is virtual, so waiting costs nothing.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    host::set_key_script("wait:100000");
    host::set_speaker(count_tone);
    tones = 0;
    options.silence = FALSE;
    screenmode = FALSE;
    lastwarn = FALSE;
    Task.OS = 0;
  }
  void TearDown() override {
    host::set_speaker(nullptr);
    screenmode = FALSE;
    Task.OS = 0;
  }
};

struct KeyCase {
  Word bios;
  Word code;
};

TEST_F(Keyboard, KeyCodes) {
  // With a character in the low byte the scan code is dropped and letters become capitals: 0x1E61
  // gives 0x41. Control characters except Esc gain 0x40, so Enter's 0x0D becomes 0x4D. With a low
  // byte of 0 the whole word comes back.
  const KeyCase cases[] = {
      {0x1E61, 0x41},    // a
      {0x1E41, 0x41},    // A
      {0x1E01, 0x41},    // Ctrl+A
      {0x1C0D, 0x4D},    // Enter
      {0x0F09, 0x49},    // Tab
      {0x0E08, 0x48},    // Backspace
      {0x011B, 0x1B},    // Esc
      {0x4E2B, 0x2B},    // keypad +
      {0x0B30, 0x30},    // 0
      {0x7A00 | 'z', 'Z'},
      {0x0082, 0x82},    // a byte of the code page stays as typed
      {0x4800, 0x4800},  // Up
      {0x4400, 0x4400},  // F10
      {0x2D00, 0x2D00},  // Alt+X
      {0x4C00, 0x4C00},  // keypad centre
      {0x9000, 0x9000},  // Ctrl with keypad plus
  };
  for (const KeyCase& c : cases) {
    host::push_key(c.bios);
    EXPECT_EQ(kbdread(3), c.code) << std::hex << c.bios;
    EXPECT_FALSE(host::kbhit());
  }
}

TEST_F(Keyboard, TimeOuts) {
  // The bounds are ticks: 3 seconds are about 54.6, so 54 to 56 may pass. Even 0 seconds waits at
  // least one tick.
  struct {
    Word seconds;
    DWord least, most;
  } cases[] = {{0, 1, 2}, {1, 18, 20}, {3, 54, 56}, {10, 180, 182}};
  for (const auto& c : cases) {
    DWord start = host::clock();
    EXPECT_EQ(kbdread(c.seconds), 0);
    DWord took = host::clock() - start;
    EXPECT_GE(took, c.least) << c.seconds;
    EXPECT_LE(took, c.most) << c.seconds;
  }
}

TEST_F(Keyboard, KeyArrivingDuringTheWait) {
  host::set_key_script("wait:2 P");
  DWord start = host::clock();
  EXPECT_EQ(kbdread(3), 'P');
  DWord took = host::clock() - start;
  EXPECT_GE(took, 36u);
  EXPECT_LE(took, 39u);
  host::set_key_script("wait:5 P");
  // P comes after 5 seconds, so the first 3-second read gives up with 0 and the second catches it;
  // the script runs on between calls.
  EXPECT_EQ(kbdread(3), 0);
  EXPECT_EQ(kbdread(3), 'P');
}

// The script's press, moves and release come as the window's do: each a
// mouse action with its key, where it happened, a move also by how far
// the pointer went since the action before.
TEST_F(Keyboard, TheScriptsMouseTellsWhereTheButtonWentDownAndUp) {
  host::set_key_script("press:10,20 move:15,27 move:40,21 drag:3,4 release:40,21 click:7,8");
  using A = host::MouseAct;
  // A move's dx and dy count from the previous position: 10,20 to 15,27 is 5,7, and on to 40,21 is
  // 25,-6. A drag step gives the distance itself and leaves the position at 0,0.
  const A want[] = {{A::PRESS, 0, 0, 10, 20}, {A::DRAG, 5, 7, 15, 27}, {A::DRAG, 25, -6, 40, 21},
                    {A::DRAG, 3, 4, 0, 0},    {A::RELEASE, 0, 0, 40, 21}, {A::CLICK, 0, 0, 7, 8}};
  for (const A& w : want) {
    host::key_idle();
    ASSERT_EQ(host::getkey(), host::MOUSEKEY);
    A got{};
    ASSERT_TRUE(host::display_take_mouse(&got));
    EXPECT_EQ(got.kind, w.kind);
    EXPECT_EQ(got.dx, w.dx);
    EXPECT_EQ(got.dy, w.dy);
    EXPECT_EQ(got.x, w.x);
    EXPECT_EQ(got.y, w.y);
    EXPECT_FALSE(host::display_take_mouse(&got));
  }
}

struct CheckCase {
  Word bios;
  bool stop;
};

TEST_F(Keyboard, StopKeyCheck) {
  // Esc, Alt+X, Alt+Q and F10 stop. Plain x and q share the scan codes of their Alt forms but
  // carry a character, and must not stop.
  const CheckCase cases[] = {{0x011B, true},  {0x2D00, true},  {0x1000, true}, {0x4400, true},
                             {0x2D78, false}, {0x1071, false}, {0x4800, false}};
  for (const CheckCase& c : cases) {
    host::push_key(c.bios);
    EXPECT_EQ(kbdcheck() != 0, c.stop) << std::hex << c.bios;
    EXPECT_FALSE(host::kbhit()) << "the key is consumed";
  }
  EXPECT_FALSE(kbdcheck()) << "no key waiting";
}

TEST_F(Keyboard, OtherKeyOnTheGraphicsScreenBeepsAndShowsANotice) {
  screenmode = TRUE;
  host::push_key(0x2D78);  // x
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(kbdcheck());
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(tones, 1);
  EXPECT_EQ(lastwarn, TRUE);
  // A carriage return, 79 columns and another carriage return make 81 bytes.
  EXPECT_EQ(out.size(), 81u) << "one status row: " << out;
}

TEST_F(Keyboard, OtherKeyInTextModeIsSwallowedQuietly) {
  host::push_key(0x2D78);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(kbdcheck());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(tones, 0);
}

TEST_F(Keyboard, BeepClearsTypeAhead) {
  for (Bool quiet : {FALSE, TRUE}) {
    options.silence = quiet;
    tones = 0;
    host::push_key(0x4800);
    host::push_key(0x1E61);
    host::push_key(0x5000);
    beep();
    EXPECT_FALSE(host::kbhit());
    EXPECT_EQ(tones, quiet ? 0 : 1);
  }
}

// The ended script keeps offering Esc, so a beep that read until no key was left would never
// return.
TEST_F(Keyboard, BeepEndsWhenKeysKeepComingFromTheEndOfAScript) {
  host::set_key_script("");
  beep();
  EXPECT_EQ(kbdread(1), 0x1B);
}

TEST_F(Keyboard, Pauses) {
  // In ticks, 500 ms is about 9.1 and 2000 ms about 36.4; the lengths must hold for each Task.OS
  // tried.
  struct {
    Word os, msec;
    DWord least, most;
  } cases[] = {{0, 0, 0, 0}, {0, 500, 9, 10}, {0, 1000, 18, 19},
               {1, 0, 0, 0}, {1, 54, 0, 1},   {1, 1000, 18, 19}, {4, 2000, 36, 37}};
  for (const auto& c : cases) {
    Task.OS = c.os;
    DWord start = host::clock();
    mydelay(c.msec);
    DWord took = host::clock() - start;
    EXPECT_GE(took, c.least) << c.os << " " << c.msec;
    EXPECT_LE(took, c.most) << c.os << " " << c.msec;
  }
}

TEST_F(Keyboard, SoundStartsAndStops) {
  // Static, so the lambda reaches it without a capture. Starting at -1 shows that mysound really
  // called the speaker.
  static int last = -1;
  host::set_speaker([](int herz) { last = herz; });
  mysound(440, 10);
  EXPECT_EQ(last, 0);
  host::sound(880);
  EXPECT_EQ(last, 880);
  host::nosound();
  EXPECT_EQ(last, 0);
}

TEST(TimeSlices, NothingToYieldToOnLinux) {
  Task.OS = 3;
  InitMulti();
  EXPECT_EQ(Task.OS, 0);
  EXPECT_EQ(Task.Version, 0);
  EXPECT_EQ(Task.Delay, 0);
}

}  // namespace
}  // namespace ranfold
