// SDL key presses and text input as BIOS key codes, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/keymap.h"

namespace ranfold::host {
namespace {

// Checks two ways to a BIOS key code, a Word with the scan code in the high byte and the character
// in the low one. bios_key turns a press with its modifiers into a code, or 0 when it has none to
// give; bios_text_keys turns UTF-8 text into the codes of its characters. Both are called
// directly, and the cases share no state.
struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  Uint16 mod;
  Word key;  // 0: the press gives no key of its own (text follows)
};

// Ctrl with a letter gives the letter's low five bits as character: F is 0x46, so Ctrl+F is
// 0x2106. Alt gives character 0, 0x2100, and wins when Ctrl is held too. NumLock leaves keypad 5
// to the text input, but Shift undoes NumLock, so KP8 is Up again.
const KeyCase keys[] = {
    {"Esc", SDLK_ESCAPE, KMOD_NONE, 0x011B},
    {"Enter", SDLK_RETURN, KMOD_NONE, 0x1C0D},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, 0x0E08},
    {"Tab", SDLK_TAB, KMOD_NONE, 0x0F09},
    {"F1", SDLK_F1, KMOD_NONE, 0x3B00},
    {"F10", SDLK_F10, KMOD_NONE, 0x4400},
    {"Alt+F1", SDLK_F1, KMOD_LALT, 0x6800},
    {"Shift+F1", SDLK_F1, KMOD_LSHIFT, 0x5400},
    {"Ctrl+F10", SDLK_F10, KMOD_RCTRL, 0x6700},
    {"Home", SDLK_HOME, KMOD_NONE, 0x4700},
    {"Up", SDLK_UP, KMOD_NONE, 0x4800},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, 0x4900},
    {"Left", SDLK_LEFT, KMOD_NONE, 0x4B00},
    {"Right", SDLK_RIGHT, KMOD_NONE, 0x4D00},
    {"End", SDLK_END, KMOD_NONE, 0x4F00},
    {"Down", SDLK_DOWN, KMOD_NONE, 0x5000},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, 0x5100},
    {"Ctrl+PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, 0x7600},
    {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, 0x8400},
    {"Ctrl+Home", SDLK_HOME, KMOD_LCTRL, 0x7700},
    {"Ctrl+End", SDLK_END, KMOD_LCTRL, 0x7500},
    {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, 0x7300},
    {"Ctrl+Right", SDLK_RIGHT, KMOD_LCTRL, 0x7400},
    {"Ctrl+Up", SDLK_UP, KMOD_LCTRL, 0x8D00},
    {"Ctrl+Down", SDLK_DOWN, KMOD_LCTRL, 0x9100},
    {"KP5 without NumLock", SDLK_KP_5, KMOD_NONE, 0x4C00},
    {"KP5 with NumLock", SDLK_KP_5, KMOD_NUM, 0},
    {"KP1 without NumLock", SDLK_KP_1, KMOD_NONE, 0x4F00},
    {"KP8 with NumLock and Shift", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
    {"KP9 with Ctrl", SDLK_KP_9, KMOD_LCTRL | KMOD_NUM, 0x8400},
    {"KP+ plain", SDLK_KP_PLUS, KMOD_NONE, 0},
    {"KP- plain", SDLK_KP_MINUS, KMOD_NUM, 0},
    {"Ctrl+KP-", SDLK_KP_MINUS, KMOD_LCTRL, 0x8E00},
    {"Ctrl+KP+", SDLK_KP_PLUS, KMOD_RCTRL, 0x9000},
    {"Alt+KP+", SDLK_KP_PLUS, KMOD_LALT, 0x4E00},
    {"a", SDLK_a, KMOD_NONE, 0},
    {"Shift+a", SDLK_a, KMOD_LSHIFT, 0},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, 0x1E01},
    {"Ctrl+F", SDLK_f, KMOD_LCTRL, 0x2106},
    {"Ctrl+Z", SDLK_z, KMOD_LCTRL, 0x2C1A},
    {"Alt+Q", SDLK_q, KMOD_LALT, 0x1000},
    {"Alt+X", SDLK_x, KMOD_RALT, 0x2D00},
    {"Alt+S", SDLK_s, KMOD_LALT, 0x1F00},
    {"Alt+B", SDLK_b, KMOD_LALT, 0x3000},
    {"Alt+R", SDLK_r, KMOD_LALT, 0x1300},
    {"Alt+I", SDLK_i, KMOD_LALT, 0x1700},
    {"Alt+F", SDLK_f, KMOD_LALT, 0x2100},
    {"Alt+H", SDLK_h, KMOD_LALT, 0x2300},
    {"Alt+V", SDLK_v, KMOD_LALT, 0x2F00},
    {"Alt+P", SDLK_p, KMOD_LALT, 0x1900},
    {"Ctrl+Alt+Q is Alt+Q", SDLK_q, KMOD_LALT | KMOD_LCTRL, 0x1000},
    {"Alt+1", SDLK_1, KMOD_LALT, 0x7800},
    {"Alt+0", SDLK_0, KMOD_LALT, 0x8100},
    {"digit 5", SDLK_5, KMOD_NONE, 0},
    {"plus", SDLK_PLUS, KMOD_LSHIFT, 0},
    {"Ctrl+2 is NUL", SDLK_2, KMOD_LCTRL, 0x0300},
    {"Ctrl+3 gives nothing", SDLK_3, KMOD_LCTRL, 0},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, 0x0F00},
    {"Alt+Esc", SDLK_ESCAPE, KMOD_LALT, 0x0100},
    {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 0},
};

TEST(KeyMap, KeyPressesGiveTheBiosCodes) {
  for (const KeyCase& k : keys) EXPECT_EQ(bios_key(k.sym, k.mod), k.key) << k.what;
}

struct TextCase {
  const char* utf8;
  std::vector<Word> keys;
};

// The scan code is 0 for some characters: Q is 0x1051, but + is 0x002B. Characters outside the
// code page and broken UTF-8 yield no key, yet an x behind a stray byte still counts.
TEST(KeyMap, TextGivesCodePage437Characters) {
  const TextCase cases[] = {
      {"a", {0x1E61}},
      {"Q", {0x1051}},
      {"+", {0x002B}},
      {"5", {0x0635}},
      {"*/", {0x002A, 0x352F}},
      {"\xC3\xBC", {0x0081}},          // u with diaeresis
      {"\xE2\x82\xAC", {}},            // the euro sign is not in the code page
      {"\xC3", {}},                    // cut short
      {"\x80x", {0x2D78}},             // a stray continuation byte is dropped
      {"\xF0\x9F\x98\x80", {}},        // beyond the code page
  };
  for (const TextCase& c : cases) {
    Word got[32] = {};
    int n = bios_text_keys(c.utf8, got, 32);
    // Taking just the n keys written compares count and values at once, so an extra key fails like
    // a wrong one.
    EXPECT_EQ(std::vector<Word>(got, got + n), c.keys) << c.utf8;
  }
}

// With room for two, a and b are stored and c is dropped; the result counts the keys stored, not
// those the text would need.
TEST(KeyMap, TextStopsAtTheRoomGiven) {
  Word got[2] = {};
  EXPECT_EQ(bios_text_keys("abc", got, 2), 2);
  EXPECT_EQ(got[1], 0x3062);
}

}  // namespace
}  // namespace ranfold::host
