// Terminal input as BIOS keys. Sequences follow xterm, with the variants of
// the Linux console, rxvt and screen/tmux for the editing and function keys.
// Answers of the terminal to its queries (device attributes, graphics
// replies) may arrive among the keys and are dropped.
#include "host/tty/keyseq.h"

#include <cstdlib>

#include "host/cp437.h"
#include "host/keywords.h"

namespace ranfold::host {
namespace {

constexpr char ESC = '\x1b';
// A sequence or an answer longer than this is no key: it is dropped.
constexpr std::size_t MAXSEQUENCE = 64;
constexpr std::size_t MAXANSWER = 4096;

// Where a key's code stands in what the terminal sends.
enum class Form : Byte {
  CURSOR,   // the final byte of a CSI with a modifier, or of an SS3
  FKEY,     // the same, the CSI's first parameter 1 or none
  CSI,      // the final byte of a CSI alone
  TILDE,    // "CSI n ~" with a modifier: n
  CONSOLE,  // the Linux console's "ESC [ [ x"
  SS3,      // "ESC O x" alone: the keypad in application mode
  BYTE,     // a byte typed alone (plain) and after an Esc (as Alt)
};

struct SeqRow {
  Form form;
  int code;
  KeyCap cap;
};

// Every sequence and control byte that is a key. A byte without a row is a
// control character as Ctrl with a letter gives it, or a character.
constexpr SeqRow sequences[] = {
    {Form::CURSOR, 'A', CAP_UP},
    {Form::CURSOR, 'B', CAP_DOWN},
    {Form::CURSOR, 'C', CAP_RIGHT},
    {Form::CURSOR, 'D', CAP_LEFT},
    {Form::CURSOR, 'H', CAP_HOME},
    {Form::CURSOR, 'F', CAP_END},
    {Form::CURSOR, 'E', CAP_KP5},
    {Form::FKEY, 'P', fcap(1)},
    {Form::FKEY, 'Q', fcap(2)},
    {Form::FKEY, 'R', fcap(3)},
    {Form::FKEY, 'S', fcap(4)},
    {Form::CSI, 'Z', {{KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB}}},
    {Form::TILDE, 1, CAP_HOME},
    {Form::TILDE, 7, CAP_HOME},
    {Form::TILDE, 2, CAP_INS},
    {Form::TILDE, 3, CAP_DEL},
    {Form::TILDE, 4, CAP_END},
    {Form::TILDE, 8, CAP_END},
    {Form::TILDE, 5, CAP_PGUP},
    {Form::TILDE, 6, CAP_PGDN},
    {Form::TILDE, 11, fcap(1)},
    {Form::TILDE, 12, fcap(2)},
    {Form::TILDE, 13, fcap(3)},
    {Form::TILDE, 14, fcap(4)},
    {Form::TILDE, 15, fcap(5)},
    {Form::TILDE, 17, fcap(6)},
    {Form::TILDE, 18, fcap(7)},
    {Form::TILDE, 19, fcap(8)},
    {Form::TILDE, 20, fcap(9)},
    {Form::TILDE, 21, fcap(10)},
    {Form::TILDE, 23, fcap(11)},
    {Form::TILDE, 24, fcap(12)},
    {Form::CONSOLE, 'A', fcap(1)},
    {Form::CONSOLE, 'B', fcap(2)},
    {Form::CONSOLE, 'C', fcap(3)},
    {Form::CONSOLE, 'D', fcap(4)},
    {Form::CONSOLE, 'E', fcap(5)},
    {Form::SS3, 'j', CAP_KPSTAR},
    {Form::SS3, 'k', CAP_KPPLUS},
    {Form::SS3, 'm', CAP_KPMINUS},
    {Form::SS3, 'o', CAP_KPSLASH},
    {Form::SS3, 'M', CAP_PADENTER},
    {Form::SS3, 'p', {{char_key('0')}}},
    {Form::SS3, 'q', {{char_key('1')}}},
    {Form::SS3, 'r', {{char_key('2')}}},
    {Form::SS3, 's', {{char_key('3')}}},
    {Form::SS3, 't', {{char_key('4')}}},
    {Form::SS3, 'u', {{char_key('5')}}},
    {Form::SS3, 'v', {{char_key('6')}}},
    {Form::SS3, 'w', {{char_key('7')}}},
    {Form::SS3, 'x', {{char_key('8')}}},
    {Form::SS3, 'y', {{char_key('9')}}},
    {Form::BYTE, '\r', {{KEY_ENTER, 0, 0, KEY_ALT_ENTER}}},
    {Form::BYTE, '\n', {{KEY_CTRL_ENTER, 0, 0, 0}}},
    {Form::BYTE, '\t', {{KEY_TAB, 0, 0, KEY_ALT_TAB}}},
    {Form::BYTE, '\b', {{KEY_BACKSPACE, 0, 0, KEY_ALT_BACKSPACE}}},
    {Form::BYTE, '\x7f', {{KEY_BACKSPACE, 0, 0, KEY_ALT_BACKSPACE}}},
    {Form::BYTE, '\0', {{KEY_CTRL_2, 0, 0, 0}}},
    {Form::BYTE, '\x1c', {{KEY_CTRL_BACKSLASH, 0, 0, 0}}},
    {Form::BYTE, '\x1d', {{KEY_CTRL_RBRACKET, 0, 0, 0}}},
    {Form::BYTE, '\x1e', {{KEY_CTRL_6, 0, 0, 0}}},
    {Form::BYTE, '\x1f', {{KEY_CTRL_MINUS, 0, 0, 0}}},
};

const KeyCap* find(Form form, long code) {
  for (const SeqRow& r : sequences) {
    if (r.form == form && r.code == code) return &r.cap;
  }
  return nullptr;
}

Word lookup(Form form, long code, Mod m) {
  const KeyCap* k = find(form, code);
  return k != nullptr ? k->in(m) : 0;
}

// xterm's modifier parameter is 1 + the sum of Shift 1, Alt 2, Ctrl 4 and
// Meta 8; as in the BIOS, Alt wins over Ctrl and Ctrl over Shift.
Mod shift_of(long modifier) {
  long bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & (2 | 8)) return ALT;
  if (bits & 4) return CTRL;
  if (bits & 1) return SHIFT;
  return PLAIN;
}

// A byte as typed: control characters as the BIOS gives them with Ctrl.
Word typed_key(Byte c) {
  if (Word k = lookup(Form::BYTE, c, PLAIN)) return k;
  if (c >= 1 && c <= 26) return ctrl_letter(static_cast<Byte>('A' + c - 1));
  if (c >= ' ' && c <= '~') return char_key(c);
  return c;  // a character of code page 437 beyond ASCII has no key of its own
}

// Alt with a byte: Esc before it.
Word alt_key(Byte c) {
  if (Word k = lookup(Form::BYTE, c, ALT)) return k;
  if (c >= 1 && c <= 26) c = static_cast<Byte>('A' + c - 1);  // Ctrl+Alt+letter
  if (c < ' ' || c > '~') return 0;
  return alt_char(c);
}

// The numbers of a CSI's parameter text "a;b"; missing ones are 1.
void parameters(const std::string& text, long* first, long* second) {
  *first = 1;
  *second = 1;
  const char* p = text.c_str();
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end != p) *first = v;
  if (*end == ';') {
    p = end + 1;
    v = std::strtol(p, &end, 10);
    if (end != p) *second = v;
  }
}

// A printable character with modifiers, as xterm's modifyOtherKeys sends
// it ("CSI 27 ; m ; c ~") and as its formatOtherKeys, kitty and foot do
// ("CSI c ; m u"): the key word of Ctrl or Alt with it, or the character.
Word other_key(long c, long modifier) {
  if (c < ' ' || c > '~') return 0;
  Mod m = shift_of(modifier);
  if (m == ALT) return alt_char(static_cast<Byte>(c));
  if (m == CTRL) return ctrl_char(static_cast<Byte>(c));
  return char_key(static_cast<Byte>(c));
}

Word csi_key(const std::string& params, char final) {
  // Private parameters ("?", ">", "=") mark answers, never keys.
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return 0;
  long a = 1, b = 1;
  parameters(params, &a, &b);
  if (final == 'u') return other_key(a, b);
  if (final == '~' && a == 27) {
    std::size_t last = params.rfind(';');
    return last != std::string::npos && last > 3 ? other_key(std::strtol(params.c_str() + last + 1, nullptr, 10), b) : 0;
  }
  Mod m = shift_of(b);
  if (find(Form::CURSOR, final) != nullptr) return lookup(Form::CURSOR, final, m);
  if (final == '~') return lookup(Form::TILDE, a, m);
  if (a == 1 && find(Form::FKEY, final) != nullptr) return lookup(Form::FKEY, final, m);
  return lookup(Form::CSI, final, m);
}

// "ESC O x": cursor and function keys in the terminal's other mode, and the
// keypad in application mode; "ESC O 5 x" with a modifier, as xterm sends
// the keypad's keys with Ctrl, Alt or Shift in that mode.
Word ss3_key(const std::string& params, char c) {
  Mod m = params.empty() ? PLAIN : shift_of(std::strtol(params.c_str(), nullptr, 10));
  for (Form f : {Form::CURSOR, Form::FKEY, Form::SS3}) {
    if (find(f, c) != nullptr) return lookup(f, c, m);
  }
  return 0;
}

// Length of a complete UTF-8 character at the front of `s`: 0 when it may
// still be cut short, -1 for a byte that starts none.
int utf8_length(const std::string& s, std::uint32_t* code) {
  Byte b = static_cast<Byte>(s[0]);
  int more = b < 0x80 ? 0 : b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return -1;
  std::uint32_t u = more == 0 ? b : b & (0x3Fu >> more);
  for (int i = 1; i <= more; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return 0;
    Byte c = static_cast<Byte>(s[i]);
    if ((c & 0xC0) != 0x80) return -1;
    u = u << 6 | (c & 0x3F);
  }
  *code = u;
  return more + 1;
}

// End of an answer string (OSC, DCS, APC) that starts at 0: the index past
// its ST or BEL, 0 while it runs on.
std::size_t string_end(const std::string& s) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    if (s[i] == '\a') return i + 1;
    if (s[i] == ESC && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
  }
  return 0;
}

// End of the CSI that starts at 0: the index past its final byte, 0 while
// it runs on. The Linux console's "ESC [ [ A" has one byte more.
std::size_t csi_end(const std::string& s) {
  if (s.size() > 2 && s[2] == '[') return s.size() > 3 ? 4 : 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    Byte c = static_cast<Byte>(s[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // broken off: what follows is new input
  }
  return 0;
}

// End of the SS3 that starts at 0: the index past its final byte after the
// digits of a modifier, 0 while it runs on.
std::size_t ss3_end(const std::string& s) {
  std::size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i < s.size() ? i + 1 : 0;
}

}  // namespace

void KeyDecoder::feed(const char* bytes, std::size_t n, std::vector<Word>& keys) {
  held.append(bytes, n);
  while (!held.empty() && take(keys, false)) {
  }
}

void KeyDecoder::expire(std::vector<Word>& keys) {
  while (!held.empty() && take(keys, true)) {
  }
}

bool KeyDecoder::take(std::vector<Word>& keys, bool final) {
  auto emit = [&](Word k, std::size_t used) {
    if (k != 0) keys.push_back(k);
    held.erase(0, used);
    return true;
  };
  if (held[0] != ESC) {
    std::uint32_t u = 0;
    int len = utf8_length(held, &u);
    if (len < 0) return emit(0, 1);
    if (len == 0) return final ? emit(0, held.size()) : false;
    if (len == 1) return emit(typed_key(static_cast<Byte>(u)), 1);
    int c = cp437_from_unicode(u);
    return emit(c > 0 ? static_cast<Word>(c) : 0, static_cast<std::size_t>(len));
  }
  if (held.size() == 1) return final ? emit(ESCKEY, 1) : false;
  char next = held[1];
  if (next == '[') {
    std::size_t end = csi_end(held);
    if (end == 0 && held.size() > MAXSEQUENCE) return emit(0, held.size());
    if (end == 0) return final ? emit(alt_key('['), 2) : false;
    if (held[2] == '[') return emit(lookup(Form::CONSOLE, held[3], PLAIN), 4);
    char fin = held[end - 1];
    bool whole = static_cast<Byte>(fin) >= 0x40 && static_cast<Byte>(fin) <= 0x7E;
    return emit(whole ? csi_key(held.substr(2, end - 3), fin) : 0, end);
  }
  if (next == 'O') {
    if (held.size() == 2) return final ? emit(alt_key('O'), 2) : false;
    std::size_t end = ss3_end(held);
    if (end == 0) return final || held.size() > MAXSEQUENCE ? emit(0, held.size()) : false;
    return emit(ss3_key(held.substr(2, end - 3), held[end - 1]), end);
  }
  if (next == ']' || next == 'P' || next == '_') {
    std::size_t end = string_end(held);
    if (end != 0) return emit(0, end);
    if (held.size() > MAXANSWER) return emit(0, held.size());
    return final ? emit(alt_key(static_cast<Byte>(next)), 2) : false;
  }
  if (next == ESC) return emit(ESCKEY, 1);
  Word alt = alt_key(static_cast<Byte>(next));
  return alt != 0 ? emit(alt, 2) : emit(ESCKEY, 1);
}

}  // namespace ranfold::host
