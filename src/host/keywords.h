// The key words of the PC BIOS, the one place that spells out their codes.
// A key word is the key's character in the low byte and its scan code in the
// high byte; a character of 0 marks an extended key. The window, the
// terminal and the key script map their input onto these names, and the
// viewer's key table binds them to commands, so that a key reads the same
// whichever delivers it.
#pragma once
#include "host/types.h"

namespace ranfold::host {

// Scan codes of the US layout for the printable ASCII characters from the
// blank on, shifted characters on the scan code of their key.
inline constexpr Byte asciiscan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0..?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @..O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P.._
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `..o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p..~
};

// The scan code of a printable ASCII character, 0 for any other byte.
constexpr Byte scan_of(Byte c) { return c >= ' ' && c <= '~' ? asciiscan[c - ' '] : 0; }

// Esc: what a presentation gives when its screen goes away, and what a spent
// key script types.
constexpr Word ESCKEY = 0x011B;
// A mouse action waits in the display's queue (host/display.h). No key of
// the keyboard has this scan code.
constexpr Word MOUSEKEY = 0xFF00;
// Files or folders dropped on the window wait in the display's queue. No
// key of the keyboard has this scan code either.
constexpr Word DROPKEY = 0xFE00;

constexpr Word KEY_ENTER = 0x1C0D, KEY_TAB = 0x0F09, KEY_BACKSPACE = 0x0E08, KEY_SPACE = 0x3920;
constexpr Word KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr Word KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr Word KEY_INS = 0x5200, KEY_DEL = 0x5300, KEY_KP5 = 0x4C00, KEY_PADENTER = 0xE00D;
constexpr Word KEY_KPPLUS = 0x4E2B, KEY_KPMINUS = 0x4A2D, KEY_KPSTAR = 0x372A, KEY_KPSLASH = 0x352F;
constexpr Word KEY_SHIFT_TAB = 0x0F00;
// F1 to F10 follow each other in every shift state; F11 and F12 lie elsewhere.
constexpr Word KEY_F1 = 0x3B00, KEY_SHIFT_F1 = 0x5400, KEY_CTRL_F1 = 0x5E00, KEY_ALT_F1 = 0x6800;
constexpr Word KEY_F11 = 0x8500, KEY_F12 = 0x8600, KEY_SHIFT_F11 = 0x8700, KEY_SHIFT_F12 = 0x8800;
constexpr Word KEY_CTRL_F11 = 0x8900, KEY_CTRL_F12 = 0x8A00, KEY_ALT_F11 = 0x8B00, KEY_ALT_F12 = 0x8C00;
constexpr Word KEY_CTRL_HOME = 0x7700, KEY_CTRL_END = 0x7500, KEY_CTRL_PGUP = 0x8400, KEY_CTRL_PGDN = 0x7600;
constexpr Word KEY_CTRL_LEFT = 0x7300, KEY_CTRL_RIGHT = 0x7400, KEY_CTRL_UP = 0x8D00, KEY_CTRL_DOWN = 0x9100;
constexpr Word KEY_CTRL_INS = 0x9200, KEY_CTRL_DEL = 0x9300, KEY_CTRL_KP5 = 0x8F00;
constexpr Word KEY_CTRL_KPPLUS = 0x9000, KEY_CTRL_KPMINUS = 0x8E00, KEY_CTRL_KPSTAR = 0x9600, KEY_CTRL_KPSLASH = 0x9500;
constexpr Word KEY_CTRL_ENTER = 0x1C0A, KEY_CTRL_BACKSPACE = 0x0E7F, KEY_CTRL_TAB = 0x9400;
constexpr Word KEY_CTRL_PADENTER = 0xE00A;
// Ctrl with the main block's keys that have a control character of their own.
constexpr Word KEY_CTRL_2 = 0x0300, KEY_CTRL_6 = 0x071E, KEY_CTRL_MINUS = 0x0C1F;
constexpr Word KEY_CTRL_LBRACKET = 0x1A1B, KEY_CTRL_RBRACKET = 0x1B1D, KEY_CTRL_BACKSLASH = 0x2B1C;
// Ctrl with `=` (and so with `+` above it) and with `0`, which the BIOS
// never gave: extended keys on their own scan codes, which no other key
// word uses, for the zoom keys that every viewer of today has.
constexpr Word KEY_CTRL_EQUALS = 0x0D00, KEY_CTRL_0 = 0x0B00;
constexpr Word KEY_ALT_ESC = 0x0100, KEY_ALT_ENTER = 0x1C00, KEY_ALT_TAB = 0xA500, KEY_ALT_BACKSPACE = 0x0E00;
constexpr Word KEY_ALT_UP = 0x9800, KEY_ALT_DOWN = 0xA000, KEY_ALT_LEFT = 0x9B00, KEY_ALT_RIGHT = 0x9D00;
constexpr Word KEY_ALT_HOME = 0x9700, KEY_ALT_END = 0x9F00, KEY_ALT_PGUP = 0x9900, KEY_ALT_PGDN = 0xA100;
constexpr Word KEY_ALT_INS = 0xA200, KEY_ALT_DEL = 0xA300, KEY_ALT_PADENTER = 0xA600;
constexpr Word KEY_ALT_KPPLUS = 0x4E00, KEY_ALT_KPMINUS = 0x4A00, KEY_ALT_KPSTAR = 0x3700, KEY_ALT_KPSLASH = 0xA400;
// Alt with the digit row and its two neighbours: codes of their own, from
// Alt+1 on in the order of the row's scan codes.
constexpr Word KEY_ALT_1 = 0x7800;

// The function key Fn (1 to 10) in one shift state, from that state's F1.
constexpr Word fkey(Word f1, int n) { return static_cast<Word>(f1 + ((n - 1) << 8)); }
constexpr Word KEY_F2 = fkey(KEY_F1, 2), KEY_F3 = fkey(KEY_F1, 3), KEY_F10 = fkey(KEY_F1, 10);
constexpr Word KEY_SHIFT_F3 = fkey(KEY_SHIFT_F1, 3);

// A printable character as typed: its scan code and itself.
constexpr Word char_key(Byte c) { return static_cast<Word>(scan_of(c) << 8 | c); }
// Ctrl with a letter: the letter's scan code and its control character.
constexpr Word ctrl_letter(Byte c) { return static_cast<Word>(scan_of(c) << 8 | (c & 0x1F)); }
// Alt with a printable character: the scan code alone; the digit row has
// codes of its own, and the blank keeps its character.
constexpr Word alt_char(Byte c) {
  if (c == ' ') return KEY_SPACE;
  Byte scan = scan_of(c);
  Byte first = scan_of('1');
  Byte last = scan_of('=');
  if (scan >= first && scan <= last) return static_cast<Word>(KEY_ALT_1 + ((scan - first) << 8));
  return static_cast<Word>(scan << 8);
}

// Ctrl with a printable character as a terminal that reports modifiers
// names it (by its character): the letters' control characters, the few
// keys of the main block with a Ctrl code of their own, 0 for the others.
constexpr Word ctrl_char(Byte c) {
  if (c >= 'a' && c <= 'z') c = static_cast<Byte>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return ctrl_letter(c);
  switch (c) {
    case '=': case '+': return KEY_CTRL_EQUALS;
    case '0': return KEY_CTRL_0;
    case '-': case '_': return KEY_CTRL_MINUS;
    case '2': case '@': return KEY_CTRL_2;
    case '6': case '^': return KEY_CTRL_6;
    case '[': return KEY_CTRL_LBRACKET;
    case ']': return KEY_CTRL_RBRACKET;
    case '\\': return KEY_CTRL_BACKSLASH;
    default: return 0;
  }
}

// Alt with a letter, by name: the letter's scan code alone.
constexpr Word KEY_ALT_B = alt_char('B'), KEY_ALT_F = alt_char('F'), KEY_ALT_H = alt_char('H');
constexpr Word KEY_ALT_I = alt_char('I'), KEY_ALT_P = alt_char('P'), KEY_ALT_Q = alt_char('Q');
constexpr Word KEY_ALT_R = alt_char('R'), KEY_ALT_S = alt_char('S'), KEY_ALT_V = alt_char('V');
constexpr Word KEY_ALT_X = alt_char('X');

// The shift state a key is pressed in; Alt wins over Ctrl and Ctrl over
// Shift, as in the BIOS's own order.
enum Mod : Byte { PLAIN, SHIFT, CTRL, ALT };

// One key of the keyboard in its four shift states; 0 where that state
// gives no key of its own.
struct KeyCap {
  Word word[4];
  constexpr Word in(Mod m) const { return word[m]; }
};

constexpr KeyCap CAP_ESC = {{ESCKEY, ESCKEY, ESCKEY, KEY_ALT_ESC}};
constexpr KeyCap CAP_BACKSPACE = {{KEY_BACKSPACE, KEY_BACKSPACE, KEY_CTRL_BACKSPACE, KEY_ALT_BACKSPACE}};
constexpr KeyCap CAP_TAB = {{KEY_TAB, KEY_SHIFT_TAB, KEY_CTRL_TAB, KEY_ALT_TAB}};
constexpr KeyCap CAP_ENTER = {{KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, KEY_ALT_ENTER}};
constexpr KeyCap CAP_PADENTER = {{KEY_PADENTER, KEY_PADENTER, KEY_CTRL_PADENTER, KEY_ALT_PADENTER}};
constexpr KeyCap CAP_HOME = {{KEY_HOME, KEY_HOME, KEY_CTRL_HOME, KEY_ALT_HOME}};
constexpr KeyCap CAP_UP = {{KEY_UP, KEY_UP, KEY_CTRL_UP, KEY_ALT_UP}};
constexpr KeyCap CAP_PGUP = {{KEY_PGUP, KEY_PGUP, KEY_CTRL_PGUP, KEY_ALT_PGUP}};
constexpr KeyCap CAP_LEFT = {{KEY_LEFT, KEY_LEFT, KEY_CTRL_LEFT, KEY_ALT_LEFT}};
// The keypad's 5 without NumLock: Alt with it enters no code of its own.
constexpr KeyCap CAP_KP5 = {{KEY_KP5, KEY_KP5, KEY_CTRL_KP5, 0}};
constexpr KeyCap CAP_RIGHT = {{KEY_RIGHT, KEY_RIGHT, KEY_CTRL_RIGHT, KEY_ALT_RIGHT}};
constexpr KeyCap CAP_END = {{KEY_END, KEY_END, KEY_CTRL_END, KEY_ALT_END}};
constexpr KeyCap CAP_DOWN = {{KEY_DOWN, KEY_DOWN, KEY_CTRL_DOWN, KEY_ALT_DOWN}};
constexpr KeyCap CAP_PGDN = {{KEY_PGDN, KEY_PGDN, KEY_CTRL_PGDN, KEY_ALT_PGDN}};
constexpr KeyCap CAP_INS = {{KEY_INS, KEY_INS, KEY_CTRL_INS, KEY_ALT_INS}};
constexpr KeyCap CAP_DEL = {{KEY_DEL, KEY_DEL, KEY_CTRL_DEL, KEY_ALT_DEL}};
constexpr KeyCap CAP_F11 = {{KEY_F11, KEY_SHIFT_F11, KEY_CTRL_F11, KEY_ALT_F11}};
constexpr KeyCap CAP_F12 = {{KEY_F12, KEY_SHIFT_F12, KEY_CTRL_F12, KEY_ALT_F12}};
constexpr KeyCap CAP_KPPLUS = {{KEY_KPPLUS, KEY_KPPLUS, KEY_CTRL_KPPLUS, KEY_ALT_KPPLUS}};
constexpr KeyCap CAP_KPMINUS = {{KEY_KPMINUS, KEY_KPMINUS, KEY_CTRL_KPMINUS, KEY_ALT_KPMINUS}};
constexpr KeyCap CAP_KPSTAR = {{KEY_KPSTAR, KEY_KPSTAR, KEY_CTRL_KPSTAR, KEY_ALT_KPSTAR}};
constexpr KeyCap CAP_KPSLASH = {{KEY_KPSLASH, KEY_KPSLASH, KEY_CTRL_KPSLASH, KEY_ALT_KPSLASH}};

// Fn, 1 to 12, in its four shift states.
constexpr KeyCap fcap(int n) {
  if (n == 11) return CAP_F11;
  if (n == 12) return CAP_F12;
  return {{fkey(KEY_F1, n), fkey(KEY_SHIFT_F1, n), fkey(KEY_CTRL_F1, n), fkey(KEY_ALT_F1, n)}};
}

// A key of the main block whose character comes as text: Ctrl gives
// `ctrl` (0 for none), Alt the character's Alt code.
constexpr KeyCap textcap(Byte c, Word ctrl) { return {{0, 0, ctrl, alt_char(c)}}; }

}  // namespace ranfold::host
