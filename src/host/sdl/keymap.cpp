// The PC keyboard's codes for SDL key presses, with NumLock, Shift, Ctrl and
// Alt as the BIOS sees them.
#include "host/sdl/keymap.h"

#include "host/cp437.h"
#include "host/keywords.h"

namespace ranfold::host {
namespace {

// How a key's shift states come: every one from the key press; the
// keypad's digits as cursor keys unless NumLock (or Shift with NumLock)
// makes them characters; or the character alone as text input, Ctrl and
// Alt from the key press.
enum class Kind : Byte { PRESS, PAD, TEXT };

struct KeyRow {
  SDL_Keycode sym;
  KeyCap cap;
  Kind kind;
};

// Every key of the keyboard but the letters, which follow one rule.
constexpr KeyRow keys[] = {
    {SDLK_ESCAPE, CAP_ESC, Kind::PRESS},
    {SDLK_BACKSPACE, CAP_BACKSPACE, Kind::PRESS},
    {SDLK_TAB, CAP_TAB, Kind::PRESS},
    {SDLK_RETURN, CAP_ENTER, Kind::PRESS},
    {SDLK_KP_ENTER, CAP_PADENTER, Kind::PRESS},
    {SDLK_F1, fcap(1), Kind::PRESS},
    {SDLK_F2, fcap(2), Kind::PRESS},
    {SDLK_F3, fcap(3), Kind::PRESS},
    {SDLK_F4, fcap(4), Kind::PRESS},
    {SDLK_F5, fcap(5), Kind::PRESS},
    {SDLK_F6, fcap(6), Kind::PRESS},
    {SDLK_F7, fcap(7), Kind::PRESS},
    {SDLK_F8, fcap(8), Kind::PRESS},
    {SDLK_F9, fcap(9), Kind::PRESS},
    {SDLK_F10, fcap(10), Kind::PRESS},
    {SDLK_F11, CAP_F11, Kind::PRESS},
    {SDLK_F12, CAP_F12, Kind::PRESS},
    {SDLK_HOME, CAP_HOME, Kind::PRESS},
    {SDLK_UP, CAP_UP, Kind::PRESS},
    {SDLK_PAGEUP, CAP_PGUP, Kind::PRESS},
    {SDLK_LEFT, CAP_LEFT, Kind::PRESS},
    {SDLK_RIGHT, CAP_RIGHT, Kind::PRESS},
    {SDLK_END, CAP_END, Kind::PRESS},
    {SDLK_DOWN, CAP_DOWN, Kind::PRESS},
    {SDLK_PAGEDOWN, CAP_PGDN, Kind::PRESS},
    {SDLK_INSERT, CAP_INS, Kind::PRESS},
    {SDLK_DELETE, CAP_DEL, Kind::PRESS},
    {SDLK_KP_7, CAP_HOME, Kind::PAD},
    {SDLK_KP_8, CAP_UP, Kind::PAD},
    {SDLK_KP_9, CAP_PGUP, Kind::PAD},
    {SDLK_KP_4, CAP_LEFT, Kind::PAD},
    {SDLK_KP_5, CAP_KP5, Kind::PAD},
    {SDLK_KP_6, CAP_RIGHT, Kind::PAD},
    {SDLK_KP_1, CAP_END, Kind::PAD},
    {SDLK_KP_2, CAP_DOWN, Kind::PAD},
    {SDLK_KP_3, CAP_PGDN, Kind::PAD},
    {SDLK_KP_0, CAP_INS, Kind::PAD},
    {SDLK_KP_PERIOD, CAP_DEL, Kind::PAD},
    {SDLK_KP_MINUS, CAP_KPMINUS, Kind::TEXT},
    {SDLK_KP_PLUS, CAP_KPPLUS, Kind::TEXT},
    {SDLK_KP_MULTIPLY, CAP_KPSTAR, Kind::TEXT},
    {SDLK_KP_DIVIDE, CAP_KPSLASH, Kind::TEXT},
    {SDLK_1, textcap('1', 0), Kind::TEXT},
    {SDLK_2, textcap('2', KEY_CTRL_2), Kind::TEXT},
    {SDLK_3, textcap('3', 0), Kind::TEXT},
    {SDLK_4, textcap('4', 0), Kind::TEXT},
    {SDLK_5, textcap('5', 0), Kind::TEXT},
    {SDLK_6, textcap('6', KEY_CTRL_6), Kind::TEXT},
    {SDLK_7, textcap('7', 0), Kind::TEXT},
    {SDLK_8, textcap('8', 0), Kind::TEXT},
    {SDLK_9, textcap('9', 0), Kind::TEXT},
    {SDLK_0, textcap('0', KEY_CTRL_0), Kind::TEXT},
    {SDLK_MINUS, textcap('-', KEY_CTRL_MINUS), Kind::TEXT},
    {SDLK_EQUALS, textcap('=', KEY_CTRL_EQUALS), Kind::TEXT},
    {SDLK_LEFTBRACKET, textcap('[', KEY_CTRL_LBRACKET), Kind::TEXT},
    {SDLK_RIGHTBRACKET, textcap(']', KEY_CTRL_RBRACKET), Kind::TEXT},
    {SDLK_SEMICOLON, textcap(';', 0), Kind::TEXT},
    {SDLK_QUOTE, textcap('\'', 0), Kind::TEXT},
    {SDLK_BACKQUOTE, textcap('`', 0), Kind::TEXT},
    {SDLK_BACKSLASH, textcap('\\', KEY_CTRL_BACKSLASH), Kind::TEXT},
    {SDLK_COMMA, textcap(',', 0), Kind::TEXT},
    {SDLK_PERIOD, textcap('.', 0), Kind::TEXT},
    {SDLK_SLASH, textcap('/', 0), Kind::TEXT},
    {SDLK_SPACE, textcap(' ', KEY_SPACE), Kind::TEXT},
};

Mod mod_of(Uint16 mod) {
  if (mod & KMOD_ALT) return ALT;
  if (mod & KMOD_CTRL) return CTRL;
  if (mod & KMOD_SHIFT) return SHIFT;
  return PLAIN;
}

// The letters: their character as text, Ctrl and Alt by the BIOS's rule.
Word letter_key(int i, Mod m) {
  Byte c = static_cast<Byte>('A' + i);
  if (m == ALT) return alt_char(c);
  if (m == CTRL) return ctrl_letter(c);
  return 0;
}

Word pad_key(const KeyCap& k, Uint16 mod, Mod m) {
  if (m == CTRL) return k.in(CTRL);
  if (m == ALT) return 0;  // Alt with keypad digits enters a code; not kept
  bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
  return digits ? 0 : k.in(PLAIN);
}

Word press_key(const KeyRow& k, Uint16 mod, Mod m) {
  switch (k.kind) {
    case Kind::PAD: return pad_key(k.cap, mod, m);
    case Kind::TEXT: return m == CTRL || m == ALT ? k.cap.in(m) : 0;
    default: return k.cap.in(m);
  }
}

// The scan code a character of text input carries: that of its key where
// the key of the main block types it unshifted, else none.
Word text_scan(Byte c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return static_cast<Word>(scan_of(c) << 8);
  for (const KeyRow& k : keys) {
    if (k.kind == Kind::TEXT && k.sym == c) return static_cast<Word>(scan_of(c) << 8);
  }
  return 0;
}

}  // namespace

Word bios_key(SDL_Keycode sym, Uint16 mod) {
  Mod m = mod_of(mod);
  if (sym >= SDLK_a && sym <= SDLK_z) return letter_key(sym - SDLK_a, m);
  for (const KeyRow& k : keys) {
    if (k.sym == sym) return press_key(k, mod, m);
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
