/*
 * Checks the key scripts that stand in for a user: how tokens become BIOS key words, and when the
 * scripted keys are delivered. A script hands over its next key when the program waits for one,
 * through kbdread(), getch() or key_idle(), and not when it merely looks with kbhit() or
 * kbdcheck(). Once the script is spent, waiting yields Esc again and again, so a scripted program
 * comes to an end. Script and keyboard are shared between the tests, so each test that types sets
 * its own script first.
 */
#include <gtest/gtest.h>

#include "fixture/testfiles.h"
#include "host/keys.h"
#include "system/faxmisc.h"

namespace ranfold {
namespace {

struct TokenCase {
  const char* token;
  Word key;
};

// A single character stands for itself, case kept, while names ignore case. Ctrl+F is 0x2106, scan
// code and control code; Alt+F has the same scan code with a low byte of 0. The answer 0 means the
// token is unknown.
TEST(KeyScript, Tokens) {
  const TokenCase cases[] = {
      {"+", '+'},             {"P", 'P'},              {"5", '5'},
      {"p", 'p'},             {"Esc", 0x011B},         {"esc", 0x011B},
      {"Enter", 0x1C0D},      {"Tab", 0x0F09},         {"Backspace", 0x0E08},
      {"Up", 0x4800},         {"Down", 0x5000},        {"Left", 0x4B00},
      {"Right", 0x4D00},      {"Home", 0x4700},        {"End", 0x4F00},
      {"PgUp", 0x4900},       {"PgDn", 0x5100},        {"Ins", 0x5200},
      {"Del", 0x5300},        {"F1", 0x3B00},          {"F10", 0x4400},
      {"KP5", 0x4C00},        {"KP+", 0x4E2B},         {"KP-", 0x4A2D},
      {"Ctrl+Home", 0x7700},  {"Ctrl+End", 0x7500},    {"Ctrl+PgDn", 0x7600},
      {"Ctrl+PgUp", 0x8400},  {"Ctrl+KP-", 0x8E00},    {"Ctrl+KP+", 0x9000},
      {"Ctrl+Left", 0x7300},  {"Ctrl+Right", 0x7400},  {"Ctrl+Up", 0x8D00},
      {"Ctrl+Down", 0x9100},  {"Ctrl+F", 0x2106},      {"Alt+X", 0x2D00},
      {"Alt+Q", 0x1000},      {"Alt+S", 0x1F00},       {"Alt+B", 0x3000},
      {"Alt+R", 0x1300},      {"Alt+I", 0x1700},       {"Alt+F", 0x2100},
      {"Alt+H", 0x2300},      {"Alt+V", 0x2F00},       {"Alt+P", 0x1900},
      {"alt+x", 0x2D00},      {"Alt+F1", 0x6800},      {"Alt+F10", 0x7100},
      {"Alt+KP+", 0x4E00},    {"Ctrl+F1", 0x5E00},     {"0x4C00", 0x4C00},
      {"F0", 0},              {"F11x", 0},             {"Ctrl+", 0},
      {"Bogus", 0},           {"Alt+Bogus", 0},        {"", 0},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(host::key_token(c.token), c.key) << c.token;
}

TEST(KeyScript, UnknownTokensAreSkipped) {
  ::testing::internal::CaptureStderr();
  // "wait:x" has no number and is dropped like the unknown name; the keys on either side still
  // arrive in order.
  EXPECT_EQ(host::set_key_script("A Bogus wait:x B"), 2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Bogus"), std::string::npos);
  EXPECT_EQ(kbdread(1), 'A');
  EXPECT_EQ(kbdread(1), 'B');
}

TEST(KeyScript, KeysWaitsAndTheEndlessEsc) {
  testing::TempDir dir;
  // Leading blanks, a tab and a trailing blank are there to show that any run of them just
  // separates tokens.
  std::string script = "  Ctrl+Home\tEnter wait:1.5 snap:" + dir.path() + "/a.pbm x F10 ";
  host::set_key_script(script.c_str());
  EXPECT_FALSE(host::kbhit()) << "typed only when the program waits for a key";
  // key_idle() plays the part of a program waiting for a key, which makes the script type its
  // first one.
  host::key_idle();
  EXPECT_TRUE(host::kbhit());
  // A key without a character is read in two steps, 0 and then the scan code, so 0x7700 arrives as
  // 0 and 0x77.
  EXPECT_EQ(host::getch(), 0);
  EXPECT_EQ(host::getch(), 0x77);
  EXPECT_EQ(kbdread(1), 0x4D);
  EXPECT_FALSE(host::kbhit()) << "the wait has begun";
  DWord start = host::clock();
  ::testing::internal::CaptureStderr();
  // The 1.5 seconds of waiting are about 27.3 ticks, so at least 27 must pass before x arrives,
  // made a capital by kbdread().
  EXPECT_EQ(kbdread(5), 'X');
  ::testing::internal::GetCapturedStderr();  // the snapshot has no screen here
  DWord took = host::clock() - start;
  EXPECT_GE(took, 27u);
  EXPECT_LE(took, 31u);  // polls 100 ms apart after the first second; the snapshot takes one
  EXPECT_EQ(kbdread(1), 0x4400);
  // Spent: Esc at once, then ten a second.
  EXPECT_EQ(kbdread(1), 0x1B);
  EXPECT_FALSE(host::kbhit());
  EXPECT_EQ(kbdread(1), 0x1B);
  // getch() also waits for a key, so it too gets the endless Esc, as the character 0x1B.
  EXPECT_EQ(host::getch(), 0x1B);
}

// Both kbdcheck() and beep() take keys that are already waiting but never ask the script for one.
// Otherwise a beep would swallow Down, and scripted keys would be lost whenever work is in
// progress.
TEST(KeyScript, NeverTypedIntoWorkOrABeep) {
  host::set_key_script("Down PgDn");
  EXPECT_FALSE(kbdcheck()) << "work in progress sees no key";
  beep();
  EXPECT_EQ(kbdread(1), 0x5000) << "the beep swallowed nothing";
  beep();
  EXPECT_EQ(kbdread(1), 0x5100);
  EXPECT_FALSE(kbdcheck()) << "nor the endless Esc";
  EXPECT_EQ(kbdread(1), 0x1B);
}

TEST(KeyScript, ScriptKeysGoBeforeTheKeyboard) {
  host::set_key_script("A");
  host::push_key(0x3062);  // b
  EXPECT_TRUE(host::kbhit()) << "the keyboard's key waits at once";
  EXPECT_EQ(kbdread(1), 'B') << "the script types only when the program waits";
  host::push_key(0x3062);
  // The second b is already waiting when the idle call lets the script type its A. The A goes in
  // front, so the reads give A and then B.
  host::key_idle();
  EXPECT_EQ(kbdread(1), 'A');
  EXPECT_EQ(kbdread(1), 'B');
}

}  // namespace
}  // namespace ranfold
