// The keyboard, the timer tick and the speaker on Linux. The presentation
// pushes the keys of its window; a script in RANFOLD_KEYS stands in for a
// typist; in headless mode the clock is virtual, so waits cost no real time.
#include "host/keys.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "host/display.h"

namespace ranfold::host {
namespace {

// The endless Esc at the end of a script comes at a typist's pace, so that a
// beep's clearing of type-ahead ends and every key wait still ends soon.
constexpr std::uint64_t ESC_PACE_MS = 100;

struct Token {
  enum Kind { KEY, WAIT, SNAP, MOUSE, UNTIL, AWAIT, DROP } kind;
  Word key;
  std::uint64_t ms;
  std::string path;
  MouseAct mouse;
  bool moveto = false;  // "move:X,Y": a DRAG from the pointer's last place
  std::vector<std::string> drops;
};

struct Name {
  const char* name;
  Word key;
};

// BIOS keys as INT 16h gives them: scan code high, character low.
constexpr Name plain_names[] = {
    {"Esc", ESCKEY},        {"Enter", KEY_ENTER}, {"Tab", KEY_TAB},     {"Backspace", KEY_BACKSPACE},
    {"Space", KEY_SPACE},   {"Up", KEY_UP},       {"Down", KEY_DOWN},   {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},   {"Home", KEY_HOME},   {"End", KEY_END},     {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},     {"Ins", KEY_INS},     {"Del", KEY_DEL},     {"KP5", KEY_KP5},
    {"KP+", KEY_KPPLUS},    {"KP-", KEY_KPMINUS}, {"KP*", KEY_KPSTAR},  {"KP/", KEY_KPSLASH},
    {"F11", KEY_F11},       {"F12", KEY_F12},
};
// Ctrl with the main block's =, + (Shift and =), - and 0: the zoom keys.
constexpr Name ctrl_char_names[] = {
    {"=", KEY_CTRL_EQUALS}, {"+", KEY_CTRL_EQUALS}, {"-", KEY_CTRL_MINUS}, {"0", KEY_CTRL_0},
};
constexpr Name ctrl_names[] = {
    {"Home", KEY_CTRL_HOME}, {"End", KEY_CTRL_END},     {"PgUp", KEY_CTRL_PGUP}, {"PgDn", KEY_CTRL_PGDN},
    {"Left", KEY_CTRL_LEFT}, {"Right", KEY_CTRL_RIGHT}, {"Up", KEY_CTRL_UP},     {"Down", KEY_CTRL_DOWN},
    {"Ins", KEY_CTRL_INS},   {"Del", KEY_CTRL_DEL},     {"KP5", KEY_CTRL_KP5},   {"KP+", KEY_CTRL_KPPLUS},
    {"KP-", KEY_CTRL_KPMINUS}, {"KP*", KEY_CTRL_KPSTAR}, {"KP/", KEY_CTRL_KPSLASH}, {"Enter", KEY_CTRL_ENTER},
    {"Backspace", KEY_CTRL_BACKSPACE}, {"Tab", KEY_CTRL_TAB},
};
constexpr Name alt_names[] = {
    {"Esc", KEY_ALT_ESC},   {"Enter", KEY_ALT_ENTER}, {"Tab", KEY_ALT_TAB},   {"Backspace", KEY_ALT_BACKSPACE},
    {"Up", KEY_ALT_UP},     {"Down", KEY_ALT_DOWN},   {"Left", KEY_ALT_LEFT}, {"Right", KEY_ALT_RIGHT},
    {"Home", KEY_ALT_HOME}, {"End", KEY_ALT_END},     {"PgUp", KEY_ALT_PGUP}, {"PgDn", KEY_ALT_PGDN},
    {"Ins", KEY_ALT_INS},   {"Del", KEY_ALT_DEL},     {"KP+", KEY_ALT_KPPLUS}, {"KP-", KEY_ALT_KPMINUS},
    {"KP*", KEY_ALT_KPSTAR},
};

struct State {
  bool started = false;
  bool has_script = false;
  std::vector<Token> script;
  std::size_t next = 0;
  bool waiting = false;         // the wait token at `next` has begun
  bool idle = false;            // the program has sat waiting for a key
  std::uint64_t wait_until = 0;
  std::chrono::steady_clock::time_point until_deadline{};
  std::uint64_t next_esc = 0;   // when the endless Esc may come again
  std::deque<Word> queue;
  int second = -1;              // scan code still to give after a 0
  std::uint64_t virtual_ms = 0;
  bool awaited = false;         // the program's work in the background
  Speaker voice = nullptr;
};
State st;

bool headless() {
  static const bool h = presentation() == Presentation::HEADLESS;
  return h;
}

std::uint64_t now_ms() {
  if (headless()) return st.virtual_ms;
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now() - start).count());
}

Word find_name(const Name* table, std::size_t n, const char* s) {
  for (std::size_t i = 0; i < n; ++i)
    if (strcasecmp(table[i].name, s) == 0) return table[i].key;
  return 0;
}

// Fn from the F1 of the shift state `first`.
Word function_key(const char* s, Word first) {
  if ((s[0] != 'F' && s[0] != 'f') || s[1] == '\0') return 0;
  char* end = nullptr;
  long k = std::strtol(s + 1, &end, 10);
  if (*end != '\0' || k < 1 || k > 10 || s[1] == '+' || s[1] == '-') return 0;
  return fkey(first, static_cast<int>(k));
}

Word letter(const char* s) {
  if (s[0] == '\0' || s[1] != '\0') return 0;
  char c = s[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (c >= 'A' && c <= 'Z') ? static_cast<Word>(c) : 0;
}

Word ctrl_key(const char* s) {
  if (Word l = letter(s)) return ctrl_letter(static_cast<Byte>(l));
  if (Word f = function_key(s, KEY_CTRL_F1)) return f;
  if (Word c = find_name(ctrl_char_names, std::size(ctrl_char_names), s)) return c;
  return find_name(ctrl_names, std::size(ctrl_names), s);
}

Word alt_key(const char* s) {
  if (Word l = letter(s)) return alt_char(static_cast<Byte>(l));
  if (s[0] >= '0' && s[0] <= '9' && s[1] == '\0') return alt_char(static_cast<Byte>(s[0]));
  if (Word f = function_key(s, KEY_ALT_F1)) return f;
  return find_name(alt_names, std::size(alt_names), s);
}

bool parse_seconds(const char* s, std::uint64_t* ms) {
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || !(v >= 0) || v > 1e6) return false;
  *ms = static_cast<std::uint64_t>(v * 1000 + 0.5);
  return true;
}

// "wheel:N", "hwheel:N", "zoom:N@X,Y", "drag:DX,DY", "dblclick:X,Y",
// "click:X,Y", "press:X,Y", "move:X,Y", "release:X,Y".
bool parse_mouse(const std::string& t, Token* out) {
  int a = 0, b = 0, c = 0;
  char end = 0;
  MouseAct& m = out->mouse;
  m = MouseAct{MouseAct::SCROLL, 0, 0, 0, 0};
  if (std::sscanf(t.c_str(), "wheel:%d%c", &a, &end) == 1) {
    m.dy = a;
  } else if (std::sscanf(t.c_str(), "hwheel:%d%c", &a, &end) == 1) {
    m.dx = a;
  } else if (std::sscanf(t.c_str(), "zoom:%d@%d,%d%c", &a, &b, &c, &end) == 3) {
    m = MouseAct{MouseAct::ZOOM, 0, a, b, c};
  } else if (std::sscanf(t.c_str(), "drag:%d,%d%c", &a, &b, &end) == 2) {
    m = MouseAct{MouseAct::DRAG, a, b, 0, 0};
  } else if (std::sscanf(t.c_str(), "dblclick:%d,%d%c", &a, &b, &end) == 2) {
    m = MouseAct{MouseAct::DOUBLE, 0, 0, a, b};
  } else if (std::sscanf(t.c_str(), "click:%d,%d%c", &a, &b, &end) == 2) {
    m = MouseAct{MouseAct::CLICK, 0, 0, a, b};
  } else if (std::sscanf(t.c_str(), "press:%d,%d%c", &a, &b, &end) == 2) {
    m = MouseAct{MouseAct::PRESS, 0, 0, a, b};
  } else if (std::sscanf(t.c_str(), "move:%d,%d%c", &a, &b, &end) == 2) {
    // Moved from where the pointer was: set_key_script tells how far.
    m = MouseAct{MouseAct::DRAG, 0, 0, a, b};
    out->moveto = true;
  } else if (std::sscanf(t.c_str(), "release:%d,%d%c", &a, &b, &end) == 2) {
    m = MouseAct{MouseAct::RELEASE, 0, 0, a, b};
  } else {
    return false;
  }
  out->kind = Token::MOUSE;
  out->key = MOUSEKEY;
  return true;
}

// "drop:PATH,PATH": the paths dropped together.
bool parse_drop(const std::string& t, Token* out) {
  if (t.rfind("drop:", 0) != 0) return false;
  out->kind = Token::DROP;
  out->key = DROPKEY;
  std::size_t from = 5;
  while (from <= t.size()) {
    std::size_t comma = std::min(t.find(',', from), t.size());
    if (comma > from) out->drops.push_back(t.substr(from, comma - from));
    from = comma + 1;
  }
  return true;
}

bool parse_token(const std::string& t, Token* out) {
  if (parse_mouse(t, out)) return true;
  if (parse_drop(t, out)) return !out->drops.empty();
  if (t == "await") {
    out->kind = Token::AWAIT;
    return true;
  }
  if (t.rfind("wait:", 0) == 0) {
    out->kind = Token::WAIT;
    return parse_seconds(t.c_str() + 5, &out->ms);
  }
  if (t.rfind("until:", 0) == 0 && t.size() > 6) {
    out->kind = Token::UNTIL;
    out->path = t.substr(6);
    return true;
  }
  if (t.rfind("snap:", 0) == 0 && t.size() > 5) {
    out->kind = Token::SNAP;
    out->path = t.substr(5);
    return true;
  }
  out->kind = Token::KEY;
  out->key = key_token(t.c_str());
  return out->key != 0;
}

void start() {
  if (st.started) return;
  st.started = true;
  if (const char* s = std::getenv("RANFOLD_KEYS")) set_key_script(s);
}

// An "until:" token is done when its file exists, or when a minute of real
// time has passed without it (the script then goes on, and its checks fail).
bool until_done(const Token& t) {
  using namespace std::chrono;
  if (!st.waiting) {
    st.waiting = true;
    st.until_deadline = steady_clock::now() + minutes(1);
  }
  if (::access(t.path.c_str(), F_OK) != 0 && steady_clock::now() < st.until_deadline) {
    // Real time passes for the event outside, however virtual the clock.
    std::this_thread::sleep_for(milliseconds(5));
    return false;
  }
  st.waiting = false;
  return true;
}

// Runs past the tokens that are done: waits whose time has come. A snapshot
// stays at the head until the program sits waiting for a key.
void settle() {
  while (st.next < st.script.size()) {
    const Token& t = st.script[st.next];
    if (t.kind == Token::UNTIL) {
      if (!until_done(t)) return;
      ++st.next;
      continue;
    }
    if (t.kind == Token::AWAIT) {
      if (st.awaited) return;
      ++st.next;
      continue;
    }
    if (t.kind != Token::WAIT) return;
    if (!st.waiting) {
      st.waiting = true;
      st.wait_until = now_ms() + t.ms;
    }
    if (now_ms() < st.wait_until) return;
    st.waiting = false;
    ++st.next;
  }
}

// The typist of the script watches the screen: a key is typed only once the
// program sits waiting for one, never into work in progress or a beep.
bool script_key_ready() {
  settle();
  if (!st.idle || st.next >= st.script.size()) return false;
  Token::Kind k = st.script[st.next].kind;
  return k == Token::KEY || k == Token::MOUSE || k == Token::DROP;
}

bool endless_esc() {
  if (now_ms() < st.next_esc) return false;
  if (display_closed()) return true;
  bool spent = st.has_script ? st.next >= st.script.size() : headless();
  return spent && st.idle;
}

bool key_ready() {
  if (st.second >= 0 || !st.queue.empty()) return true;
  return script_key_ready() || endless_esc();
}

// A window delivers the drop through its own events, and its key with it.
Word scripted_drop(const std::vector<std::string>& paths) {
  if (!display_script_drop(paths)) return DROPKEY;
  display_pump(false);
  if (st.queue.empty()) return DROPKEY;
  Word k = st.queue.front();
  st.queue.pop_front();
  return k;
}

Word take_key() {
  // The script's keys go before those of the keyboard.
  bool scripted = script_key_ready();
  st.idle = false;
  if (scripted) {
    const Token& t = st.script[st.next++];
    if (t.kind == Token::MOUSE) display_mouse(t.mouse, false);
    if (t.kind == Token::DROP) return scripted_drop(t.drops);
    return t.key;
  }
  if (!st.queue.empty()) {
    Word k = st.queue.front();
    st.queue.pop_front();
    return k;
  }
  st.next_esc = now_ms() + ESC_PACE_MS;
  return ESCKEY;
}

void take_snapshots() {
  settle();
  while (st.next < st.script.size() && st.script[st.next].kind == Token::SNAP) {
    const std::string& path = st.script[st.next++].path;
    if (!display_snapshot(path.c_str()))
      std::fprintf(stderr, "ranfold: cannot write the snapshot %s\n", path.c_str());
    settle();
  }
}

}  // namespace

Byte ascii_scan(Byte c) { return scan_of(c); }

Word key_token(const char* t) {
  if (t == nullptr || t[0] == '\0') return 0;
  if (t[1] == '\0') return static_cast<Byte>(t[0]);
  if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    char* end = nullptr;
    unsigned long v = std::strtoul(t + 2, &end, 16);
    return (*end == '\0' && v <= 0xFFFF) ? static_cast<Word>(v) : 0;
  }
  if (strncasecmp(t, "Ctrl+", 5) == 0) return ctrl_key(t + 5);
  if (strncasecmp(t, "Alt+", 4) == 0) return alt_key(t + 4);
  if (strncasecmp(t, "Shift+", 6) == 0) {
    if (strcasecmp(t + 6, "Tab") == 0) return KEY_SHIFT_TAB;
    return function_key(t + 6, KEY_SHIFT_F1);
  }
  if (Word f = function_key(t, KEY_F1)) return f;
  return find_name(plain_names, std::size(plain_names), t);
}

int set_key_script(const char* script) {
  st.started = true;
  st.script.clear();
  st.queue.clear();
  st.second = -1;
  st.next = 0;
  st.waiting = false;
  st.idle = false;
  st.next_esc = 0;
  st.has_script = script != nullptr;
  if (script == nullptr) return 0;
  int bad = 0;
  MouseAct pointer{};  // where the script's mouse is
  const char* p = script;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    const char* q = p;
    while (*q && *q != ' ' && *q != '\t' && *q != '\n') ++q;
    if (q == p) break;
    std::string word(p, q);
    Token t{};
    if (parse_token(word, &t)) {
      if (t.moveto) {
        t.mouse.dx = t.mouse.x - pointer.x;
        t.mouse.dy = t.mouse.y - pointer.y;
      }
      bool placed = t.mouse.kind != MouseAct::SCROLL && (t.mouse.kind != MouseAct::DRAG || t.moveto);
      if (t.kind == Token::MOUSE && placed) pointer = t.mouse;
      st.script.push_back(t);
    } else {
      std::fprintf(stderr, "ranfold: RANFOLD_KEYS: unknown key \"%s\" skipped\n", word.c_str());
      ++bad;
    }
    p = q;
  }
  return bad;
}

void push_key(Word bioskey) {
  start();
  if (bioskey != 0) st.queue.push_back(bioskey);
}

bool kbhit() {
  start();
  display_pump(false);
  return key_ready();
}

int getch() {
  start();
  if (st.second >= 0) {
    int c = st.second;
    st.second = -1;
    return c;
  }
  while (!key_ready()) {
    key_idle();
    delay(10);
  }
  Word k = take_key();
  if ((k & 0xFF) == 0) st.second = k >> 8;
  return k & 0xFF;
}

Word getkey() {
  start();
  if (st.second >= 0) {
    Word k = static_cast<Word>(st.second << 8);
    st.second = -1;
    return k;
  }
  while (!key_ready()) {
    key_idle();
    delay(10);
  }
  return take_key();
}

void key_idle() {
  start();
  display_pump(true);
  take_snapshots();
  st.idle = true;
}

void key_wait(DWord msec, Word poll) {
  start();
  // A script's waits and the Esc that follows it come from the clock, not
  // from input.
  if (headless() || st.has_script) {
    delay(poll);
    return;
  }
  // Presenting the frame may have given a key (a lone Esc whose time ran
  // out, a closed window); the presentation would not wake for it.
  if (key_ready()) return;
  display_wait(msec);
}

DWord clock() {
  // 1,193,180 Hz / 65,536: 18.2 ticks a second.
  return static_cast<DWord>(now_ms() * 182 / 10000);
}

void delay(Word msec) {
  display_pump(true);
  if (headless()) {
    st.virtual_ms += msec;
    return;
  }
  if (msec > 0) std::this_thread::sleep_for(std::chrono::milliseconds(msec));
}

void sound(int herz) {
  if (st.voice) st.voice(herz > 0 ? herz : 0);
}

void nosound() {
  if (st.voice) st.voice(0);
}

void set_speaker(Speaker voice) { st.voice = voice; }

void set_awaited(bool busy) { st.awaited = busy; }

}  // namespace ranfold::host

namespace ranfold::host {

// A script that only waits, longer than any run lasts, leaves the queue
// empty and holds back the endless Esc that follows a spent script.
void keys_off() { set_key_script("wait:1000000"); }

}  // namespace ranfold::host
