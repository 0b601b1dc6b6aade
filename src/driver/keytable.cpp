// The one table of the viewer's keys. A key for a command that exists is one
// row here; a new command adds its code in the page loop (the emulated
// screen) or in the page view's keys, or both.
#include "driver/keytable.h"

#include <iterator>

#include "host/keywords.h"

namespace ranfold {

using namespace host;  // the key names

namespace {

// Esc as the key loop reads it: its character, not its scan code.
constexpr Word ESCCHAR = ESCKEY & 0xFF;
constexpr KeyScope PAGE = KeyScope::PAGEVIEW;

}  // namespace

const KeyBinding keytable[] = {
    {']', Command::NEXTFILE}, {KEY_ALT_PGDN, Command::NEXTFILE},
    {'[', Command::PREVFILE}, {KEY_ALT_PGUP, Command::PREVFILE},
    {ESCCHAR, Command::LEAVE}, {'Q', Command::LEAVE}, {'X', Command::LEAVE},
    {KEY_ALT_Q, Command::LEAVE}, {KEY_ALT_X, Command::LEAVE}, {KEY_F10, Command::LEAVE},
    {'+', Command::NEXTPAGE}, {KEY_CTRL_PGDN, Command::NEXTPAGE},
    {'-', Command::PREVPAGE}, {KEY_CTRL_PGUP, Command::PREVPAGE},
    {KEY_CTRL_HOME, Command::FIRSTPAGE}, {KEY_CTRL_KPMINUS, Command::FIRSTPAGE},
    {KEY_CTRL_END, Command::LASTPAGE}, {KEY_CTRL_KPPLUS, Command::LASTPAGE},
    {'1', Command::BOTTOM}, {KEY_END, Command::BOTTOM},
    {'2', Command::DOWN}, {KEY_DOWN, Command::DOWN},
    {'3', Command::DOWNFAR}, {KEY_PGDN, Command::DOWNFAR}, {KEY_CTRL_DOWN, Command::DOWNFAR},
    {'7', Command::TOP}, {KEY_HOME, Command::TOP},
    {'8', Command::UP}, {KEY_UP, Command::UP},
    {'9', Command::UPFAR}, {KEY_PGUP, Command::UPFAR}, {KEY_CTRL_UP, Command::UPFAR},
    {'4', Command::LEFT}, {KEY_LEFT, Command::LEFT},
    {'6', Command::RIGHT}, {KEY_RIGHT, Command::RIGHT},
    {KEY_CTRL_LEFT, Command::LEFTFAR}, {KEY_CTRL_RIGHT, Command::RIGHTFAR},
    {'5', Command::WIDTH}, {'S', Command::WIDTH}, {KEY_ALT_S, Command::WIDTH}, {KEY_KP5, Command::WIDTH},
    {'B', Command::BADLINES}, {KEY_ALT_B, Command::BADLINES},
    {'R', Command::SKIPLINES}, {KEY_ALT_R, Command::SKIPLINES},
    // Tab reads as Ctrl+I, which the key loop takes for I.
    {'*', Command::INVERSE}, {'I', Command::INVERSE}, {KEY_ALT_I, Command::INVERSE},
    {'/', Command::HALFTURN}, {'F', Command::HALFTURN}, {KEY_ALT_F, Command::HALFTURN},
    {'H', Command::MIRROR}, {KEY_ALT_H, Command::MIRROR},
    {'V', Command::UPSIDEDOWN}, {KEY_ALT_V, Command::UPSIDEDOWN},
    {'P', Command::PCX}, {KEY_ALT_P, Command::PCX},
    {KEY_F1, Command::HELP}, {KEY_ALT_F1, Command::HELP}, {KEY_ALT_KPPLUS, Command::HELP},
    {KEY_F2, Command::SWITCHVIEW},
    {MOUSEKEY, Command::MOUSE}, {DROPKEY, Command::DROP},
    {'W', Command::FITWIDTH}, {'E', Command::FITPAGE}, {'T', Command::FITTRUE},
    {'.', Command::ZOOMIN}, {'>', Command::ZOOMIN},
    {',', Command::ZOOMOUT}, {'<', Command::ZOOMOUT},
    {'C', Command::TURNRIGHT}, {'K', Command::TURNLEFT},
    {KEY_SPACE, Command::PAGEDOWN, PAGE}, {KEY_PGDN, Command::PAGEDOWN, PAGE},
    {KEY_BACKSPACE, Command::PAGEUP, PAGE}, {KEY_PGUP, Command::PAGEUP, PAGE},
    {KEY_CTRL_EQUALS, Command::ZOOMIN, PAGE}, {KEY_CTRL_MINUS, Command::ZOOMOUT, PAGE},
    {KEY_CTRL_0, Command::ZOOMFIT, PAGE},
    {KEY_F11, Command::FULLSCREEN, PAGE},
    {KEY_CTRL_DEL, Command::FORGETVIEW, PAGE},
    {ctrl_letter('W'), Command::LEAVE, PAGE}, {ctrl_letter('Q'), Command::LEAVE, PAGE},
    // The emulated screen reads Ctrl+F as F, the half turn; so does the page
    // view /, and ? on the same key asks for the word there instead.
    {ctrl_letter('F'), Command::SEARCH, PAGE}, {char_key('?'), Command::SEARCH, PAGE},
    {KEY_F3, Command::NEXTHIT, PAGE}, {char_key('n'), Command::NEXTHIT, PAGE},
    {KEY_SHIFT_F3, Command::PREVHIT, PAGE}, {char_key('N'), Command::PREVHIT, PAGE},
    // The emulated screen reads them as P, its PCX picture, and E.
    {ctrl_letter('P'), Command::PRINT, PAGE}, {ctrl_letter('E'), Command::MAIL, PAGE},
    {char_key('o'), Command::OVERVIEW, PAGE}, {char_key('O'), Command::OVERVIEW, PAGE},
};
const std::size_t keytablesize = std::size(keytable);

Command keycommand(Word key) {
  for (const KeyBinding& b : keytable) {
    if (b.scope == KeyScope::ANY && b.key == key) return b.command;
  }
  return Command::NONE;
}

namespace {

// A character's row holds for it as the window and the terminal give it
// (with its key's scan code) and as a key script types it (alone).
bool pressed(const KeyBinding& b, Word word) {
  if (word == 0) return false;
  Byte c = static_cast<Byte>(b.key & 0xFF);
  return b.key == word || (word == c && b.key == char_key(c));
}

}  // namespace

Command keycommand(KeyPress press, bool paged) {
  for (const KeyBinding& b : keytable) {
    if (paged && b.scope == KeyScope::PAGEVIEW && pressed(b, press.word)) return b.command;
  }
  return keycommand(press.key);
}

}  // namespace ranfold
