// The viewer's key table from the keyboard on: every key it lists, typed in
// the window (SDL key presses and text) and in the terminal (xterm's bytes),
// reads in the key loop as the key that gives its command; keys it does not
// list do nothing, and the page view's keys are silent on the emulated screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/keytable.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "host/keys.h"
#include "host/sdl/keymap.h"
#include "host/tty/keyseq.h"
#include "system/faxmisc.h"
#include "fixture/cat.h"

namespace ranfold::e2e {
namespace {

// A key of the window: a key press, or text input when `text` is given.
struct SdlInput {
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;
};

// The key loop's reading of what a presentation pushes: the key as the
// design reads it, and the whole key word.
KeyPress loopedpress(Word bios) {
  if (bios == 0) return {0, 0};
  host::set_key_script(nullptr);
  host::push_key(bios);
  return kbdpress(1);
}
Word looped(Word bios) { return loopedpress(bios).key; }

Word sdlbios(const SdlInput& in) {
  if (in.text == nullptr) return host::bios_key(in.sym, in.mod);
  Word keys[8] = {};
  return host::bios_text_keys(in.text, keys, 8) == 1 ? keys[0] : 0;
}

Word ttybios(const std::string& bytes) {
  host::KeyDecoder d;
  std::vector<Word> keys;
  d.feed(bytes.data(), bytes.size(), keys);
  d.expire(keys);
  return keys.size() == 1 ? keys[0] : 0;
}
Word ttykey(const std::string& bytes) { return looped(ttybios(bytes)); }

// The keys of README.md's key table, as a user types them, and the view
// they are read in (the emulated screen unless `paged`).
struct Typed {
  const char* what;
  SdlInput sdl;
  std::string xterm;
  Command command;
  bool paged = false;
};

SdlInput text(const char* t) { return {0, KMOD_NONE, t}; }
SdlInput press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return {sym, mod, nullptr}; }

const Typed readme[] = {
    {"+", text("+"), "+", Command::NEXTPAGE},
    {"Ctrl+PgDn", press(SDLK_PAGEDOWN, KMOD_LCTRL), "\x1b[6;5~", Command::NEXTPAGE},
    {"-", text("-"), "-", Command::PREVPAGE},
    {"Ctrl+PgUp", press(SDLK_PAGEUP, KMOD_LCTRL), "\x1b[5;5~", Command::PREVPAGE},
    {"Ctrl+Home", press(SDLK_HOME, KMOD_LCTRL), "\x1b[1;5H", Command::FIRSTPAGE},
    {"Ctrl+keypad -", press(SDLK_KP_MINUS, KMOD_LCTRL), "\x1bO5m", Command::FIRSTPAGE},
    {"Ctrl+End", press(SDLK_END, KMOD_LCTRL), "\x1b[1;5F", Command::LASTPAGE},
    {"Ctrl+keypad +", press(SDLK_KP_PLUS, KMOD_RCTRL), "\x1bO5k", Command::LASTPAGE},
    {"Up", press(SDLK_UP), "\x1b[A", Command::UP},
    {"8", text("8"), "8", Command::UP},
    {"keypad 8", press(SDLK_KP_8), "\x1bOA", Command::UP},
    {"Down", press(SDLK_DOWN), "\x1b[B", Command::DOWN},
    {"2", text("2"), "2", Command::DOWN},
    {"PgUp", press(SDLK_PAGEUP), "\x1b[5~", Command::UPFAR},
    {"Ctrl+Up", press(SDLK_UP, KMOD_LCTRL), "\x1b[1;5A", Command::UPFAR},
    {"9", text("9"), "9", Command::UPFAR},
    {"PgDn", press(SDLK_PAGEDOWN), "\x1b[6~", Command::DOWNFAR},
    {"Ctrl+Down", press(SDLK_DOWN, KMOD_LCTRL), "\x1b[1;5B", Command::DOWNFAR},
    {"3", text("3"), "3", Command::DOWNFAR},
    {"Home", press(SDLK_HOME), "\x1b[H", Command::TOP},
    {"7", text("7"), "7", Command::TOP},
    {"End", press(SDLK_END), "\x1b[4~", Command::BOTTOM},
    {"1", text("1"), "1", Command::BOTTOM},
    {"Left", press(SDLK_LEFT), "\x1b[D", Command::LEFT},
    {"4", text("4"), "4", Command::LEFT},
    {"Right", press(SDLK_RIGHT), "\x1b[C", Command::RIGHT},
    {"6", text("6"), "6", Command::RIGHT},
    {"Ctrl+Left", press(SDLK_LEFT, KMOD_LCTRL), "\x1b[1;5D", Command::LEFTFAR},
    {"Ctrl+Right", press(SDLK_RIGHT, KMOD_LCTRL), "\x1b[1;5C", Command::RIGHTFAR},
    {"5", text("5"), "5", Command::WIDTH},
    {"S", text("s"), "S", Command::WIDTH},
    {"Alt+S", press(SDLK_s, KMOD_LALT), "\x1bs", Command::WIDTH},
    {"keypad 5", press(SDLK_KP_5), "\x1b[E", Command::WIDTH},
    {"B", text("B"), "b", Command::BADLINES},
    {"Alt+B", press(SDLK_b, KMOD_LALT), "\x1b" "b", Command::BADLINES},
    {"R", text("r"), "r", Command::SKIPLINES},
    {"Alt+R", press(SDLK_r, KMOD_RALT), "\x1br", Command::SKIPLINES},
    {"I", text("i"), "I", Command::INVERSE},
    {"*", text("*"), "*", Command::INVERSE},
    {"Tab", press(SDLK_TAB), "\t", Command::INVERSE},
    {"Alt+I", press(SDLK_i, KMOD_LALT), "\x1bi", Command::INVERSE},
    {"F", text("f"), "f", Command::HALFTURN},
    {"/", text("/"), "/", Command::HALFTURN},
    {"Alt+F", press(SDLK_f, KMOD_LALT), "\x1b" "f", Command::HALFTURN},
    {"H", text("h"), "h", Command::MIRROR},
    {"Alt+H", press(SDLK_h, KMOD_LALT), "\x1bh", Command::MIRROR},
    {"V", text("v"), "V", Command::UPSIDEDOWN},
    {"Alt+V", press(SDLK_v, KMOD_LALT), "\x1bv", Command::UPSIDEDOWN},
    {"P", text("p"), "p", Command::PCX},
    {"Alt+P", press(SDLK_p, KMOD_LALT), "\x1bp", Command::PCX},
    {"F1", press(SDLK_F1), "\x1bOP", Command::HELP},
    {"Alt+F1", press(SDLK_F1, KMOD_LALT), "\x1b[1;3P", Command::HELP},
    {"Alt+keypad +", press(SDLK_KP_PLUS, KMOD_LALT), "\x1bO3k", Command::HELP},
    {"F2", press(SDLK_F2), "\x1bOQ", Command::SWITCHVIEW},
    {"W", text("w"), "w", Command::FITWIDTH},
    {"E", text("e"), "E", Command::FITPAGE},
    {"T", text("t"), "t", Command::FITTRUE},
    {".", text("."), ".", Command::ZOOMIN},
    {">", text(">"), ">", Command::ZOOMIN},
    {",", text(","), ",", Command::ZOOMOUT},
    {"<", text("<"), "<", Command::ZOOMOUT},
    {"C", text("c"), "c", Command::TURNRIGHT},
    {"K", text("k"), "K", Command::TURNLEFT},
    {"]", text("]"), "]", Command::NEXTFILE},
    {"Alt+PgDn", press(SDLK_PAGEDOWN, KMOD_LALT), "\x1b[6;3~", Command::NEXTFILE},
    {"[", text("["), "[", Command::PREVFILE},
    {"Alt+PgUp", press(SDLK_PAGEUP, KMOD_LALT), "\x1b[5;3~", Command::PREVFILE},
    {"Esc", press(SDLK_ESCAPE), "\x1b", Command::LEAVE},
    {"Q", text("q"), "Q", Command::LEAVE},
    {"X", text("X"), "x", Command::LEAVE},
    {"Alt+X", press(SDLK_x, KMOD_LALT), "\x1bx", Command::LEAVE},
    {"Alt+Q", press(SDLK_q, KMOD_LALT), "\x1bq", Command::LEAVE},
    {"F10", press(SDLK_F10), "\x1b[21~", Command::LEAVE},
    // The page view's own keys; xterm sends Ctrl with = + 0 in its
    // modifyOtherKeys form, other terminals in the form "CSI c ; m u".
    {"Space", text(" "), " ", Command::PAGEDOWN, true},
    {"PgDn", press(SDLK_PAGEDOWN), "\x1b[6~", Command::PAGEDOWN, true},
    {"BackSpace", press(SDLK_BACKSPACE), "\x7f", Command::PAGEUP, true},
    {"BackSpace as ^H", press(SDLK_BACKSPACE), "\b", Command::PAGEUP, true},
    {"PgUp", press(SDLK_PAGEUP), "\x1b[5~", Command::PAGEUP, true},
    {"Ctrl+plus", press(SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT), "\x1b[27;6;43~", Command::ZOOMIN, true},
    {"Ctrl+=", press(SDLK_EQUALS, KMOD_LCTRL), "\x1b[61;5u", Command::ZOOMIN, true},
    {"Ctrl+minus", press(SDLK_MINUS, KMOD_LCTRL), "\x1f", Command::ZOOMOUT, true},
    {"Ctrl+0", press(SDLK_0, KMOD_RCTRL), "\x1b[27;5;48~", Command::ZOOMFIT, true},
    {"F11", press(SDLK_F11), "\x1b[23~", Command::FULLSCREEN, true},
    {"Ctrl+Del", press(SDLK_DELETE, KMOD_LCTRL), "\x1b[3;5~", Command::FORGETVIEW, true},
    {"Ctrl+W", press(SDLK_w, KMOD_LCTRL), "\x17", Command::LEAVE, true},
    {"Ctrl+Q", press(SDLK_q, KMOD_LCTRL), "\x11", Command::LEAVE, true},
    {"Ctrl+F", press(SDLK_f, KMOD_LCTRL), "\x06", Command::SEARCH, true},
    {"?", text("?"), "?", Command::SEARCH, true},
    {"F3", press(SDLK_F3), "\x1bOR", Command::NEXTHIT, true},
    {"n", text("n"), "n", Command::NEXTHIT, true},
    {"Shift+F3", press(SDLK_F3, KMOD_LSHIFT), "\x1b[1;2R", Command::PREVHIT, true},
    {"N", text("N"), "N", Command::PREVHIT, true},
    {"Ctrl+P", press(SDLK_p, KMOD_LCTRL), "\x10", Command::PRINT, true},
    {"Ctrl+E", press(SDLK_e, KMOD_LCTRL), "\x05", Command::MAIL, true},
    {"O", text("o"), "o", Command::OVERVIEW, true},
    {"O shifted", text("O"), "O", Command::OVERVIEW, true},
    {"F in the page view", text("f"), "f", Command::HALFTURN, true},
    {"/ in the page view", text("/"), "/", Command::HALFTURN, true},
    // In the page view the design's keys not taken by its own keep their
    // commands.
    {"3 in the page view", text("3"), "3", Command::DOWNFAR, true},
    {"H in the page view", text("h"), "h", Command::MIRROR, true},
    {"W in the page view", text("w"), "w", Command::FITWIDTH, true},
    {"P in the page view", text("p"), "p", Command::PCX, true},
    {"E in the page view", text("e"), "e", Command::FITPAGE, true},
};

TEST(KeyTable, EveryKeyOfTheReadmeReachesItsCommandFromWindowAndTerminal) {
  for (const Typed& t : readme) {
    EXPECT_EQ(keycommand(loopedpress(sdlbios(t.sdl)), t.paged), t.command) << t.what << " in the window";
    EXPECT_EQ(keycommand(loopedpress(ttybios(t.xterm)), t.paged), t.command) << t.what << " in the terminal";
  }
}

// On the emulated screen the keys the page view takes for its own keep the
// design's meaning, or none.
TEST(KeyTable, PageViewKeysKeepTheDesignsMeaningOnTheScreen) {
  const Typed screen[] = {
      {"PgDn", press(SDLK_PAGEDOWN), "\x1b[6~", Command::DOWNFAR},
      {"PgUp", press(SDLK_PAGEUP), "\x1b[5~", Command::UPFAR},
      {"BackSpace", press(SDLK_BACKSPACE), "\x7f", Command::MIRROR},
      {"Ctrl+W", press(SDLK_w, KMOD_LCTRL), "\x17", Command::FITWIDTH},
      {"Ctrl+Q", press(SDLK_q, KMOD_LCTRL), "\x11", Command::LEAVE},
      {"Space", text(" "), " ", Command::NONE},
      {"Ctrl+=", press(SDLK_EQUALS, KMOD_LCTRL), "\x1b[27;5;61~", Command::NONE},
      {"Ctrl+0", press(SDLK_0, KMOD_LCTRL), "\x1b[48;5u", Command::NONE},
      {"F11", press(SDLK_F11), "\x1b[23~", Command::NONE},
      {"Ctrl+F", press(SDLK_f, KMOD_LCTRL), "\x06", Command::HALFTURN},
      {"Ctrl+P", press(SDLK_p, KMOD_LCTRL), "\x10", Command::PCX},
      {"Ctrl+E", press(SDLK_e, KMOD_LCTRL), "\x05", Command::FITPAGE},
      {"?", text("?"), "?", Command::NONE},
      {"F3", press(SDLK_F3), "\x1bOR", Command::NONE},
      {"n", text("n"), "n", Command::NONE},
      {"Shift+F3", press(SDLK_F3, KMOD_LSHIFT), "\x1b[1;2R", Command::NONE},
      {"O", text("o"), "o", Command::NONE},
  };
  for (const Typed& t : screen) {
    EXPECT_EQ(keycommand(loopedpress(sdlbios(t.sdl)), false), t.command) << t.what << " in the window";
    EXPECT_EQ(keycommand(loopedpress(ttybios(t.xterm)), false), t.command) << t.what << " in the terminal";
  }
}

// What the window can give: every key it knows, in each shift state, and
// the printable characters as text.
std::vector<SdlInput> windowinputs() {
  std::vector<SdlInput> in;
  std::vector<SDL_Keycode> syms = {
      SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB,      SDLK_RETURN,    SDLK_KP_ENTER, SDLK_HOME,
      SDLK_UP,     SDLK_PAGEUP,    SDLK_LEFT,     SDLK_RIGHT,     SDLK_END,      SDLK_DOWN,
      SDLK_PAGEDOWN, SDLK_INSERT,  SDLK_DELETE,   SDLK_KP_0,      SDLK_KP_1,     SDLK_KP_2,
      SDLK_KP_3,   SDLK_KP_4,      SDLK_KP_5,     SDLK_KP_6,      SDLK_KP_7,     SDLK_KP_8,
      SDLK_KP_9,   SDLK_KP_PERIOD, SDLK_KP_MINUS, SDLK_KP_PLUS,   SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE,
      SDLK_F11,    SDLK_F12,
  };
  for (SDL_Keycode s = SDLK_F1; s <= SDLK_F10; ++s) syms.push_back(s);
  for (SDL_Keycode s = SDLK_a; s <= SDLK_z; ++s) syms.push_back(s);
  // The main block's keys that type characters, for Ctrl and Alt with them.
  for (SDL_Keycode s = SDLK_0; s <= SDLK_9; ++s) syms.push_back(s);
  for (SDL_Keycode s : {SDLK_MINUS, SDLK_EQUALS, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_SEMICOLON, SDLK_QUOTE,
                        SDLK_BACKQUOTE, SDLK_BACKSLASH, SDLK_COMMA, SDLK_PERIOD, SDLK_SLASH, SDLK_SPACE})
    syms.push_back(s);
  for (SDL_Keycode s : syms)
    for (Uint16 m : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) in.push_back(press(s, m));
  // The texts outlive the inputs that point at them.
  static const std::vector<std::string> chars = [] {
    std::vector<std::string> all;
    for (char c = ' '; c <= '~'; ++c) all.emplace_back(1, c);
    return all;
  }();
  for (const std::string& c : chars) in.push_back(text(c.c_str()));
  return in;
}

// What xterm sends: bytes alone and after Esc, cursor and function keys in
// both cursor modes, "CSI n ~" keys, and the keypad in application mode,
// each with every modifier.
std::vector<std::string> terminalinputs() {
  std::vector<std::string> in;
  for (int b = 0; b < 0x80; ++b) {
    in.emplace_back(1, static_cast<char>(b));
    in.push_back(std::string("\x1b") + static_cast<char>(b));
  }
  for (int m = 1; m <= 8; ++m) {
    std::string mod = m == 1 ? "" : std::to_string(m);
    for (char f = '@'; f <= '~'; ++f) {
      in.push_back("\x1b[" + (m == 1 ? "" : "1;" + mod) + f);
      in.push_back("\x1bO" + mod + f);
    }
    for (int n = 1; n <= 34; ++n) in.push_back("\x1b[" + std::to_string(n) + (m == 1 ? "" : ";" + mod) + "~");
    // Printable characters with modifiers, in the two forms that report them.
    for (int c = ' '; c <= '~'; ++c) {
      in.push_back("\x1b[27;" + std::to_string(m) + ";" + std::to_string(c) + "~");
      in.push_back("\x1b[" + std::to_string(c) + ";" + std::to_string(m) + "u");
    }
  }
  return in;
}

// The walk: each key of the table is typed somehow in the window and in the
// terminal, and what was typed reads as that key. Only the mouse's key comes
// from no key of the keyboard.
TEST(KeyTable, EveryKeyOfTheTableCanBeTypedInWindowAndTerminal) {
  // As the design's rows read keys, and as the page view's: whole words.
  std::vector<Word> window, terminal, windowwords, terminalwords;
  for (const SdlInput& in : windowinputs()) {
    windowwords.push_back(sdlbios(in));
    window.push_back(looped(windowwords.back()));
  }
  for (const std::string& in : terminalinputs()) {
    terminalwords.push_back(ttybios(in));
    terminal.push_back(looped(terminalwords.back()));
  }
  auto found = [](const std::vector<Word>& keys, Word k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  ASSERT_GT(keytablesize, 0u);
  for (std::size_t i = 0; i < keytablesize; ++i) {
    const KeyBinding& b = keytable[i];
    bool whole = b.scope == KeyScope::PAGEVIEW;
    Command got = whole ? keycommand(loopedpress(b.key), true) : keycommand(b.key);
    EXPECT_EQ(got, b.command) << "the row of key " << b.key << " is shadowed by an earlier one";
    const std::vector<Word>& inwindow = whole ? windowwords : window;
    const std::vector<Word>& interminal = whole ? terminalwords : terminal;
    if (b.command == Command::MOUSE || b.command == Command::DROP) {
      EXPECT_FALSE(found(window, b.key) || found(terminal, b.key)) << "the mouse's or a drop's key comes from the keyboard";
      continue;
    }
    // A character's row holds for the character alone too, as the window
    // gives a shifted one.
    Word alone = static_cast<Word>(b.key & 0xFF);
    bool character = whole && b.key == host::char_key(static_cast<Byte>(alone));
    auto typed = [&](const std::vector<Word>& keys) { return found(keys, b.key) || (character && found(keys, alone)); };
    EXPECT_TRUE(typed(inwindow)) << "key " << std::hex << b.key << " cannot be typed in the window";
    EXPECT_TRUE(typed(interminal)) << "key " << std::hex << b.key << " cannot be typed in the terminal";
    bool documented = false;
    for (const Typed& t : readme) documented = documented || (whole ? ttybios(t.xterm) : ttykey(t.xterm)) == b.key;
    EXPECT_TRUE(documented) << "key " << std::hex << b.key << " is not in README.md's key table";
  }
}

// Keys the table does not list, and keys of the page view on the emulated
// screen (where a headless run has no page view to switch to, nor another
// file), typed on the first page of a fax: as every key without a command
// in the design, they leave the screen as it was without a tone.
TEST(KeyTable, UnlistedKeysAndPageViewKeysAreSilentOnTheScreen) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "FAX.ZFX",
                          fixture::zfax_file({fixture::t4encode(markedpage(1, 0, 40, 30, 60, 25)),
                                              fixture::t4encode(markedpage(2, 0, 90, 30, 60, 25))}));
  struct Case {
    const char* key;
    int tones;
  };
  const Case cases[] = {
      {"A", 0},   {"Z", 0},     {"0", 0},     {"Space", 0}, {"Enter", 0}, {"Ins", 0},   {"Del", 0},
      {"F3", 0},  {"F12", 0},   {"Alt+A", 0}, {"Alt+1", 0}, {"Ctrl+Ins", 0}, {"=", 0}, {"O", 0},
      {"W", 0},   {"E", 0},     {"T", 0},     {".", 0},     {">", 0},     {",", 0},     {"<", 0},
      {"C", 0},   {"K", 0},     {"]", 0},     {"[", 0},     {"Alt+PgDn", 0}, {"Alt+PgUp", 0},
      {"F2", 0},  {"F11", 0},   {"Ctrl+=", 0}, {"Ctrl+-", 0}, {"Ctrl+0", 0}, {"Ctrl+W", 0},
  };
  for (const Case& c : cases) {
    int tones = runprogram(fax, snapname(dir.root(), 0) + " " + c.key + " " + snapname(dir.root(), 1));
    EXPECT_EQ(tones, c.tones) << c.key;
    Frame before = snapshot(dir / "s0.pbm");
    Frame after = snapshot(dir / "s1.pbm");
    ASSERT_TRUE(before.ok() && after.ok()) << c.key;
    EXPECT_EQ(before.bits, after.bits) << c.key << " changed the screen";
  }
}

}  // namespace
}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// In the page view too a key the table does not list leaves the view as it was.
TEST(KeyTable, UnlistedKeysLeaveThePageViewAsItWas) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(markedpage(3, 0, 40, 30, 60, 25))}));
  const std::vector<std::string> keys = {"A", "Z", "0", "Enter", "Ins", "Del", "F4", "F12", "Alt+A", "="};
  std::string script = snapname(dir.root(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) script += " " + keys[i] + " " + snapname(dir.root(), static_cast<int>(i + 1));
  // One key that moves, so that a view that took no key at all would fail.
  script += " Down " + snapname(dir.root(), static_cast<int>(keys.size() + 1));
  Result r = viewer(dir.root(), {fax.filename().string()}, script, "env RANFOLD_VIEW=page RANFOLD_SIZE=800x600");
  ASSERT_EQ(r.status, 0) << r.err;
  auto bytes = [&](int i) {
    std::ifstream in(dir / fixture::cat({"s", std::to_string(i), ".pbm"}), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  std::string first = bytes(0);
  ASSERT_EQ(first.rfind("P5\n800 600\n", 0), 0u) << "a snapshot of the page view";
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(bytes(static_cast<int>(i + 1)), first) << keys[i];
  EXPECT_NE(bytes(static_cast<int>(keys.size() + 1)), first) << "Down moves the page view";
}

}  // namespace
}  // namespace ranfold::e2e
