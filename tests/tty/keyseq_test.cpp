// Terminal input bytes as BIOS keys, case by case, and the time-out that
// tells a lone Esc from the start of a sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tty/keyseq.h"

namespace ranfold::host {
namespace {

// One input and the complete list of keys it must give, in order. An empty list means the bytes
// are swallowed without a key, as for the pixel size answer.
struct KeyCase {
  const char* what;
  const char* bytes;
  // Scan code in the high byte, character in the low one: "a" is 0x1E61, scan code 0x1E and
  // character 0x61. Keys that type no character have a zero low byte, as Up with 0x4800.
  std::vector<Word> keys;
};

// Where a hex digit follows a hex escape the literal is split, as in "\x1b" "1", because the
// escape would otherwise take the digit into its own value.
const KeyCase cases[] = {
    {"letter", "a", {0x1E61}},
    {"capital", "Q", {0x1051}},
    {"digit", "5", {0x0635}},
    {"plus and minus", "+-", {0x0D2B, 0x0C2D}},
    {"star and slash", "*/", {0x092A, 0x352F}},
    {"Enter", "\r", {0x1C0D}},
    {"Ctrl+Enter", "\n", {0x1C0A}},
    {"Tab", "\t", {0x0F09}},
    {"Backspace", "\x7f", {0x0E08}},
    {"Ctrl+A", "\x01", {0x1E01}},
    {"Ctrl+F", "\x06", {0x2106}},
    {"Ctrl+Space", "", {0x0300}},
    {"Up", "\x1b[A", {0x4800}},
    {"Down", "\x1b[B", {0x5000}},
    {"Right", "\x1b[C", {0x4D00}},
    {"Left", "\x1b[D", {0x4B00}},
    {"Home", "\x1b[H", {0x4700}},
    {"End", "\x1b[F", {0x4F00}},
    {"keypad centre", "\x1b[E", {0x4C00}},
    {"Up, other cursor mode", "\x1bOA", {0x4800}},
    {"Home as 1~", "\x1b[1~", {0x4700}},
    {"Home as 7~", "\x1b[7~", {0x4700}},
    {"Ins", "\x1b[2~", {0x5200}},
    {"Del", "\x1b[3~", {0x5300}},
    {"End as 4~", "\x1b[4~", {0x4F00}},
    {"End as 8~", "\x1b[8~", {0x4F00}},
    {"PgUp", "\x1b[5~", {0x4900}},
    {"PgDn", "\x1b[6~", {0x5100}},
    {"Ctrl+Up", "\x1b[1;5A", {0x8D00}},
    {"Ctrl+Down", "\x1b[1;5B", {0x9100}},
    {"Ctrl+Left", "\x1b[1;5D", {0x7300}},
    {"Ctrl+Right", "\x1b[1;5C", {0x7400}},
    {"Ctrl+Home", "\x1b[1;5H", {0x7700}},
    {"Ctrl+End", "\x1b[1;5F", {0x7500}},
    {"Ctrl+PgUp", "\x1b[5;5~", {0x8400}},
    {"Ctrl+PgDn", "\x1b[6;5~", {0x7600}},
    {"Ctrl+Del", "\x1b[3;5~", {0x9300}},
    {"Shift+Up", "\x1b[1;2A", {0x4800}},
    {"Alt+Up", "\x1b[1;3A", {0x9800}},
    {"Alt+PgDn", "\x1b[6;3~", {0xA100}},
    {"Ctrl+Alt+Left: Alt wins", "\x1b[1;7D", {0x9B00}},
    {"Meta+Left as Alt", "\x1b[1;9D", {0x9B00}},
    {"F1", "\x1bOP", {0x3B00}},
    {"F4", "\x1bOS", {0x3E00}},
    {"F1 as 11~", "\x1b[11~", {0x3B00}},
    {"F5", "\x1b[15~", {0x3F00}},
    {"F6", "\x1b[17~", {0x4000}},
    {"F10", "\x1b[21~", {0x4400}},
    {"F11", "\x1b[23~", {0x8500}},
    {"F12", "\x1b[24~", {0x8600}},
    {"Shift+F1", "\x1b[1;2P", {0x5400}},
    {"Ctrl+F3", "\x1b[1;5R", {0x6000}},
    {"Alt+F1", "\x1b[1;3P", {0x6800}},
    {"Shift+F10", "\x1b[21;2~", {0x5D00}},
    {"Ctrl+F10", "\x1b[21;5~", {0x6700}},
    {"Alt+F10", "\x1b[21;3~", {0x7100}},
    {"Ctrl+F12", "\x1b[24;5~", {0x8A00}},
    {"F2 of the Linux console", "\x1b[[B", {0x3C00}},
    {"Shift+Tab", "\x1b[Z", {0x0F00}},
    {"keypad plus, application mode", "\x1bOk", {0x4E2B}},
    {"keypad Enter, application mode", "\x1bOM", {0xE00D}},
    {"Ctrl+keypad plus, application mode", "\x1bO5k", {0x9000}},
    {"Alt+keypad minus, application mode", "\x1bO3m", {0x4A00}},
    {"Alt+Q", "\x1bq", {0x1000}},
    {"Alt+X", "\x1bX", {0x2D00}},
    {"Alt+1", "\x1b" "1", {0x7800}},
    {"Alt+0", "\x1b" "0", {0x8100}},
    {"Alt+minus", "\x1b-", {0x8200}},
    {"Alt+Enter", "\x1b\r", {0x1C00}},
    {"Alt+Backspace", "\x1b\x7f", {0x0E00}},
    {"Ctrl+Alt+S as Alt+S", "\x1b\x13", {0x1F00}},
    {"Esc then Esc", "\x1b\x1b[A", {0x011B, 0x4800}},
    {"keys one after another", "\x1b[A\x1b[Bq+", {0x4800, 0x5000, 0x1071, 0x0D2B}},
    {"device attributes dropped", "\x1b[?62;4;22cq", {0x1071}},
    {"pixel size answer dropped", "\x1b[4;480;640t", {}},
    {"kitty answer dropped", "\x1b_Gi=31;OK\x1b\\x", {0x2D78}},
    {"title answer dropped", "\x1b]l title\x1b\\a", {0x1E61}},
    {"unknown sequence dropped", "\x1b[99~a", {0x1E61}},
    {"a character of code page 437", "\xc3\xa9", {0x0082}},
    {"a character beyond it dropped", "\xe2\x82\xac" "a", {0x1E61}},
    {"stray continuation byte dropped", "\x80" "a", {0x1E61}},
};

// Runs the bytes through a fresh decoder, so no case sees what another left behind. With split set
// each byte is a feed of its own, and the decoder has to carry an unfinished sequence from one
// call to the next.
std::vector<Word> decode(const std::string& bytes, bool split) {
  KeyDecoder d;
  std::vector<Word> keys;
  if (split) {
    for (char c : bytes) d.feed(&c, 1, keys);
  } else {
    d.feed(bytes.data(), bytes.size(), keys);
  }
  // Stands for the time-out: bytes still held back as a possible sequence are settled here, so the
  // result covers the whole input.
  d.expire(keys);
  return keys;
}

// The case is found by its label, so a new label in the table has to be changed here too. Any
// further input with a NUL needs the same treatment, as the conversion from a C string stops
// there.
std::string bytes_of(const KeyCase& c) {
  // The one case with a NUL byte cannot stand in a C string.
  return std::string(c.what) == "Ctrl+Space" ? std::string(1, '\0') : std::string(c.bytes);
}

TEST(KeySequences, EachCaseGivesItsKeys) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(decode(bytes_of(c), false), c.keys) << c.what;
  }
}

// Cuts every input at every byte, including inside the two bytes of a UTF-8 character and between
// the Esc and backslash that end a kitty answer.
TEST(KeySequences, ByteByByteGivesTheSame) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(decode(bytes_of(c), true), c.keys) << c.what;
  }
}

struct Waiting {
  const char* what;
  const char* bytes;
  // What expire() gives for the held bytes. The cut-off CSI "\x1b[1;" comes out as three keys:
  // Alt+[ (0x1A00), "1" (0x0231) and ";" (0x273B). Half a character gives none.
  std::vector<Word> after_expiry;
};

// Bytes that may still grow into a sequence give no key until the time-out;
// then they were typed as they stand.
const Waiting waiting[] = {
    {"lone Esc", "\x1b", {0x011B}},
    {"Alt+[", "\x1b[", {0x1A00}},
    {"Alt+O", "\x1bO", {0x1800}},
    {"cut-off CSI", "\x1b[1;", {0x1A00, 0x0231, 0x273B}},
    {"half a UTF-8 character", "\xc3", {}},
};

TEST(KeySequences, PendingBytesWaitForTheTimeOut) {
  for (const Waiting& w : waiting) {
    KeyDecoder d;
    std::vector<Word> keys;
    d.feed(w.bytes, std::char_traits<char>::length(w.bytes), keys);
    EXPECT_TRUE(keys.empty()) << w.what;
    EXPECT_TRUE(d.pending()) << w.what;
    d.expire(keys);
    EXPECT_EQ(keys, w.after_expiry) << w.what;
    EXPECT_FALSE(d.pending()) << w.what;
  }
}

// The same four bytes that expire to three keys in the table above become the single Ctrl+Up when
// "5A" arrives before any time-out.
TEST(KeySequences, ASequenceCompletedLaterIsOneKey) {
  KeyDecoder d;
  std::vector<Word> keys;
  d.feed("\x1b[1;", 4, keys);
  EXPECT_TRUE(keys.empty());
  d.feed("5A", 2, keys);
  EXPECT_EQ(keys, std::vector<Word>{0x8D00});
  EXPECT_FALSE(d.pending());
}

TEST(KeySequences, EndlessGarbageIsBounded) {
  KeyDecoder d;
  std::vector<Word> keys;
  std::string s = "\x1b[" + std::string(10000, '1');
  d.feed(s.data(), s.size(), keys);
  // No expire() has been called, so the decoder itself must have given up waiting for the
  // sequence's end.
  EXPECT_FALSE(d.pending());
  std::string apc = "\x1b_" + std::string(10000, 'x');
  d.feed(apc.data(), apc.size(), keys);
  EXPECT_FALSE(d.pending());
  // An ordinary key must still get through after both floods. Only the last key is checked, since
  // the garbage may have left keys before it.
  d.feed("q", 1, keys);
  // Stops the test here if there are no keys, as back() on an empty vector is undefined.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), 0x1071);
}

}  // namespace
}  // namespace ranfold::host
