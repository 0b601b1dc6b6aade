// Terminal input as BIOS keys. Sequences follow xterm, with the variants of
// the Linux console, rxvt and screen/tmux for the editing and function keys.
// Answers of the terminal to its queries (device attributes, graphics
// replies) may arrive among the keys and are dropped.
#include "host/tty/keyseq.h"

#include <cstdlib>

#include "host/cp437.h"
#include "host/keys.h"

namespace ranfold::host {
namespace {

constexpr char ESC = '\x1b';
// A sequence or an answer longer than this is no key: it is dropped.
constexpr std::size_t MAXSEQUENCE = 64;
constexpr std::size_t MAXANSWER = 4096;

enum Shift { PLAIN, SHIFT, CTRL, ALT };

// An extended key alone, with Shift, with Ctrl and with Alt.
struct Extended {
  Word code[4];
};
constexpr Extended HOME = {{0x4700, 0x4700, 0x7700, 0x9700}};
constexpr Extended UP = {{0x4800, 0x4800, 0x8D00, 0x9800}};
constexpr Extended PGUP = {{0x4900, 0x4900, 0x8400, 0x9900}};
constexpr Extended LEFT = {{0x4B00, 0x4B00, 0x7300, 0x9B00}};
constexpr Extended CENTRE = {{0x4C00, 0x4C00, 0x8F00, 0x0000}};
constexpr Extended RIGHT = {{0x4D00, 0x4D00, 0x7400, 0x9D00}};
constexpr Extended END = {{0x4F00, 0x4F00, 0x7500, 0x9F00}};
constexpr Extended DOWN = {{0x5000, 0x5000, 0x9100, 0xA000}};
constexpr Extended PGDN = {{0x5100, 0x5100, 0x7600, 0xA100}};
constexpr Extended INS = {{0x5200, 0x5200, 0x9200, 0xA200}};
constexpr Extended DEL = {{0x5300, 0x5300, 0x9300, 0xA300}};
constexpr Extended F11 = {{0x8500, 0x8700, 0x8900, 0x8B00}};
constexpr Extended F12 = {{0x8600, 0x8800, 0x8A00, 0x8C00}};

// xterm's modifier parameter is 1 + the sum of Shift 1, Alt 2, Ctrl 4 and
// Meta 8; as in the BIOS, Alt wins over Ctrl and Ctrl over Shift.
Shift shift_of(long modifier) {
  long bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & (2 | 8)) return ALT;
  if (bits & 4) return CTRL;
  if (bits & 1) return SHIFT;
  return PLAIN;
}

// F1 to F10: scan codes 3Bh to 44h, with Shift from 54h, Ctrl from 5Eh, Alt
// from 68h. F11 and F12 lie elsewhere.
Word function_key(int n, Shift s) {
  if (n == 11) return F11.code[s];
  if (n == 12) return F12.code[s];
  static constexpr Byte base[] = {0x3B, 0x54, 0x5E, 0x68};
  return static_cast<Word>((base[s] + n - 1) << 8);
}

// A character as typed: control characters as the BIOS gives them with Ctrl.
Word char_key(Byte c) {
  switch (c) {
    case '\r': return 0x1C0D;
    case '\n': return 0x1C0A;
    case '\t': return 0x0F09;
    case '\b':
    case 0x7F: return 0x0E08;
    case 0x00: return 0x0300;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    default: break;
  }
  if (c >= 1 && c <= 26) return static_cast<Word>(ascii_scan(static_cast<Byte>('A' + c - 1)) << 8 | c);
  if (c >= ' ' && c <= '~') return static_cast<Word>(ascii_scan(c) << 8 | c);
  return c;  // a character of code page 437 beyond ASCII has no key of its own
}

// Alt with a character: the scan code alone; the digit row and its two
// neighbours have codes of their own.
Word alt_key(Byte c) {
  switch (c) {
    case '\r': return 0x1C00;
    case '\b':
    case 0x7F: return 0x0E00;
    case '\t': return 0xA500;
    case ' ': return 0x3920;
    default: break;
  }
  if (c >= 1 && c <= 26) c = static_cast<Byte>('A' + c - 1);  // Ctrl+Alt+letter
  if (c < ' ' || c > '~') return 0;
  Byte scan = ascii_scan(c);
  return static_cast<Word>((scan >= 0x02 && scan <= 0x0D ? scan + 0x76 : scan) << 8);
}

// The key of a cursor-key final byte (CSI or SS3), or null.
const Extended* cursor_key(char final) {
  switch (final) {
    case 'A': return &UP;
    case 'B': return &DOWN;
    case 'C': return &RIGHT;
    case 'D': return &LEFT;
    case 'H': return &HOME;
    case 'F': return &END;
    case 'E': return &CENTRE;
    default: return nullptr;
  }
}

// "CSI n ~": the editing keys (1 and 7 Home, 4 and 8 End in the variants)
// and the function keys.
Word tilde_key(long n, Shift s) {
  switch (n) {
    case 1: case 7: return HOME.code[s];
    case 2: return INS.code[s];
    case 3: return DEL.code[s];
    case 4: case 8: return END.code[s];
    case 5: return PGUP.code[s];
    case 6: return PGDN.code[s];
    default: break;
  }
  if (n >= 11 && n <= 15) return function_key(static_cast<int>(n - 10), s);
  if (n >= 17 && n <= 21) return function_key(static_cast<int>(n - 11), s);
  if (n == 23 || n == 24) return function_key(static_cast<int>(n - 12), s);
  return 0;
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

Word csi_key(const std::string& params, char final) {
  // Private parameters ("?", ">", "=") mark answers, never keys.
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return 0;
  long a = 1, b = 1;
  parameters(params, &a, &b);
  if (const Extended* k = cursor_key(final)) return k->code[shift_of(b)];
  if (final == '~') return tilde_key(a, shift_of(b));
  if (final >= 'P' && final <= 'S' && a == 1) return function_key(final - 'P' + 1, shift_of(b));
  if (final == 'Z') return 0x0F00;  // Shift+Tab
  return 0;
}

// "ESC O x": cursor and function keys in the terminal's other mode, and the
// keypad in application mode.
Word ss3_key(char c) {
  if (const Extended* k = cursor_key(c)) return k->code[PLAIN];
  if (c >= 'P' && c <= 'S') return function_key(c - 'P' + 1, PLAIN);
  switch (c) {
    case 'j': return 0x372A;
    case 'k': return 0x4E2B;
    case 'm': return 0x4A2D;
    case 'o': return 0x352F;
    case 'M': return 0xE00D;
    default: break;
  }
  if (c >= 'p' && c <= 'y') return char_key(static_cast<Byte>('0' + c - 'p'));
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
    if (len == 1) return emit(char_key(static_cast<Byte>(u)), 1);
    int c = cp437_from_unicode(u);
    return emit(c > 0 ? static_cast<Word>(c) : 0, static_cast<std::size_t>(len));
  }
  if (held.size() == 1) return final ? emit(ESCKEY, 1) : false;
  char next = held[1];
  if (next == '[') {
    std::size_t end = csi_end(held);
    if (end == 0 && held.size() > MAXSEQUENCE) return emit(0, held.size());
    if (end == 0) return final ? emit(alt_key('['), 2) : false;
    if (held[2] == '[') return emit(held[3] >= 'A' && held[3] <= 'E' ? function_key(held[3] - 'A' + 1, PLAIN) : 0, 4);
    char fin = held[end - 1];
    bool whole = static_cast<Byte>(fin) >= 0x40 && static_cast<Byte>(fin) <= 0x7E;
    return emit(whole ? csi_key(held.substr(2, end - 3), fin) : 0, end);
  }
  if (next == 'O') {
    if (held.size() == 2) return final ? emit(alt_key('O'), 2) : false;
    return emit(ss3_key(held[2]), 3);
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
