// The PC keyboard's codes for SDL key presses, with NumLock, Shift, Ctrl and
// Alt as the BIOS sees them.
#include "host/sdl/keymap.h"

#include "host/cp437.h"
#include "host/keys.h"

namespace ranfold::host {
namespace {

// A key with its codes alone, with Shift, with Ctrl and with Alt.
struct KeyCodes {
  SDL_Keycode sym;
  Word plain, shift, ctrl, alt;
};

// Keys that give no text: they come from the key press in every case.
constexpr KeyCodes special[] = {
    {SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDLK_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDLK_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {SDLK_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDLK_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {SDLK_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDLK_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDLK_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDLK_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDLK_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDLK_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDLK_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDLK_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDLK_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDLK_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
};

// The keypad: without NumLock (or with NumLock and Shift) the cursor keys,
// otherwise its characters, which come as text.
struct PadKey {
  SDL_Keycode sym;
  Word cursor, ctrl;
};
constexpr PadKey pad[] = {
    {SDLK_KP_7, 0x4700, 0x7700}, {SDLK_KP_8, 0x4800, 0x8D00}, {SDLK_KP_9, 0x4900, 0x8400},
    {SDLK_KP_4, 0x4B00, 0x7300}, {SDLK_KP_5, 0x4C00, 0x8F00}, {SDLK_KP_6, 0x4D00, 0x7400},
    {SDLK_KP_1, 0x4F00, 0x7500}, {SDLK_KP_2, 0x5000, 0x9100}, {SDLK_KP_3, 0x5100, 0x7600},
    {SDLK_KP_0, 0x5200, 0x9200}, {SDLK_KP_PERIOD, 0x5300, 0x9300},
};

// Keypad operators: their character comes as text; Ctrl and Alt give codes.
constexpr KeyCodes padops[] = {
    {SDLK_KP_MINUS, 0, 0, 0x8E00, 0x4A00},
    {SDLK_KP_PLUS, 0, 0, 0x9000, 0x4E00},
    {SDLK_KP_MULTIPLY, 0, 0, 0x9600, 0x3700},
    {SDLK_KP_DIVIDE, 0, 0, 0x9500, 0xA400},
};

// The main block's characters other than letters: scan code and the codes
// with Ctrl (0 for none) and Alt.
struct CharKey {
  SDL_Keycode sym;
  Byte scan;
  Word ctrl, alt;
};
constexpr CharKey chars[] = {
    {SDLK_1, 0x02, 0, 0x7800}, {SDLK_2, 0x03, 0x0300, 0x7900}, {SDLK_3, 0x04, 0, 0x7A00},
    {SDLK_4, 0x05, 0, 0x7B00}, {SDLK_5, 0x06, 0, 0x7C00},      {SDLK_6, 0x07, 0x071E, 0x7D00},
    {SDLK_7, 0x08, 0, 0x7E00}, {SDLK_8, 0x09, 0, 0x7F00},      {SDLK_9, 0x0A, 0, 0x8000},
    {SDLK_0, 0x0B, 0, 0x8100}, {SDLK_MINUS, 0x0C, 0x0C1F, 0x8200}, {SDLK_EQUALS, 0x0D, 0, 0x8300},
    {SDLK_LEFTBRACKET, 0x1A, 0x1A1B, 0x1A00}, {SDLK_RIGHTBRACKET, 0x1B, 0x1B1D, 0x1B00},
    {SDLK_SEMICOLON, 0x27, 0, 0x2700}, {SDLK_QUOTE, 0x28, 0, 0x2800}, {SDLK_BACKQUOTE, 0x29, 0, 0x2900},
    {SDLK_BACKSLASH, 0x2B, 0x2B1C, 0x2B00}, {SDLK_COMMA, 0x33, 0, 0x3300}, {SDLK_PERIOD, 0x34, 0, 0x3400},
    {SDLK_SLASH, 0x35, 0, 0x3500}, {SDLK_SPACE, 0x39, 0x3920, 0x3920},
};

enum class Shift { PLAIN, SHIFT, CTRL, ALT };

// Alt wins over Ctrl, Ctrl over Shift, as in the BIOS's own order.
Shift shift_of(Uint16 mod) {
  if (mod & KMOD_ALT) return Shift::ALT;
  if (mod & KMOD_CTRL) return Shift::CTRL;
  if (mod & KMOD_SHIFT) return Shift::SHIFT;
  return Shift::PLAIN;
}

Word pick(const KeyCodes& k, Shift s) {
  switch (s) {
    case Shift::SHIFT: return k.shift;
    case Shift::CTRL: return k.ctrl;
    case Shift::ALT: return k.alt;
    default: return k.plain;
  }
}

// F1 to F10: scan codes 3Bh to 44h, with Shift from 54h, Ctrl from 5Eh, Alt
// from 68h.
Word function_key(int n, Shift s) {
  static constexpr Byte base[] = {0x3B, 0x54, 0x5E, 0x68};
  return static_cast<Word>((base[static_cast<int>(s)] + n) << 8);
}

Word letter_key(int i, Shift s) {
  Word scan = static_cast<Word>(ascii_scan(static_cast<Byte>('A' + i)) << 8);
  if (s == Shift::ALT) return scan;
  if (s == Shift::CTRL) return static_cast<Word>(scan | (i + 1));
  return 0;
}

Word pad_key(const PadKey& k, Uint16 mod, Shift s) {
  if (s == Shift::CTRL) return k.ctrl;
  if (s == Shift::ALT) return 0;  // Alt with keypad digits enters a code; not kept
  bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
  return digits ? 0 : k.cursor;
}

Word text_scan(Byte c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return static_cast<Word>(ascii_scan(c) << 8);
  for (const CharKey& k : chars) {
    if (k.sym == c) return static_cast<Word>(k.scan << 8);
  }
  return 0;
}

}  // namespace

Word bios_key(SDL_Keycode sym, Uint16 mod) {
  Shift s = shift_of(mod);
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return function_key(sym - SDLK_F1, s);
  if (sym >= SDLK_a && sym <= SDLK_z) return letter_key(sym - SDLK_a, s);
  for (const KeyCodes& k : special) {
    if (k.sym == sym) return pick(k, s);
  }
  for (const PadKey& k : pad) {
    if (k.sym == sym) return pad_key(k, mod, s);
  }
  for (const KeyCodes& k : padops) {
    if (k.sym == sym) return pick(k, s);
  }
  for (const CharKey& k : chars) {
    if (k.sym == sym) return s == Shift::CTRL ? k.ctrl : s == Shift::ALT ? k.alt : 0;
  }
  return 0;
}

int bios_text_keys(const char* utf8, Word* keys, int room) {
  int n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0 && n < room;) {
    std::uint32_t u = *p++;
    int more = u < 0x80 ? 0 : u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : -1;
    if (more < 0) continue;  // a stray continuation byte
    if (more > 0) u &= 0x3Fu >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) u = u << 6 | (*p++ & 0x3F);
    if (more > 0) continue;  // cut short
    if (u < 0x20 || u == 0x7F) continue;
    int c = u < 0x80 ? static_cast<int>(u) : cp437_from_unicode(u);
    if (c <= 0) continue;
    keys[n++] = static_cast<Word>(text_scan(static_cast<Byte>(c)) | c);
  }
  return n;
}

}  // namespace ranfold::host
