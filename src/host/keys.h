// Keyboard, timer tick, millisecond wait and speaker of the host, in the form
// of the PC's BIOS and run-time library.
//
// Keys come from the presentation (push_key) and, when RANFOLD_KEYS is set,
// first from a script of space-separated tokens: a character ("+", "P", "5"), a key
// name (Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn
// Ins Del F1..F10 KP5 KP+ KP- KP* KP/), a name with a prefix Ctrl+ or Alt+
// (Ctrl+Home, Alt+X, Alt+F1, Alt+KP+), "wait:N" (no key for N seconds, N may
// have a fraction), "snap:FILE" (a snapshot of the screen) and mouse
// actions on the page view: "wheel:N" (N notches down, negative up),
// "hwheel:N" (across), "zoom:N@X,Y" (N notches in, negative out, about the
// view's pixel X,Y) and "drag:DX,DY" (the page moved by DX,DY pixels). The script
// types like a user who watches the screen: a key comes only once the
// program sits waiting for one (key_idle), never into a page being decoded
// or a beep's clearing of type-ahead; a snapshot is taken at that moment
// too. When the script is spent, and in headless mode without a script, Esc
// comes at every such wait, at most ten times a second, so every run ends.
// A closed window gives Esc at once.
//
// In headless mode time is virtual: a wait advances the clock at once.
#pragma once
#include "host/types.h"

namespace ranfold::host {

// The key queue. A key is its character in the low byte and its BIOS scan
// code in the high byte; a character of 0 marks an extended key, which getch
// gives as 0 followed by the scan code.
void push_key(Word bioskey);
// Esc: what a presentation gives when its screen goes away, and what a spent
// key script types.
constexpr Word ESCKEY = 0x011B;
// A mouse action waits in the display's queue (host/display.h). No key of
// the keyboard has this scan code.
constexpr Word MOUSEKEY = 0xFF00;

// The keys by the names the key script gives them. The extended keys have
// character 0, and the viewer's key loop sees them as they stand here.
constexpr Word KEY_ENTER = 0x1C0D, KEY_TAB = 0x0F09, KEY_BACKSPACE = 0x0E08, KEY_SPACE = 0x3920;
constexpr Word KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr Word KEY_HOME = 0x4700, KEY_END = 0x4F00, KEY_PGUP = 0x4900, KEY_PGDN = 0x5100;
constexpr Word KEY_INS = 0x5200, KEY_DEL = 0x5300, KEY_KP5 = 0x4C00;
constexpr Word KEY_KPPLUS = 0x4E2B, KEY_KPMINUS = 0x4A2D, KEY_KPSTAR = 0x372A, KEY_KPSLASH = 0x352F;
constexpr Word KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F10 = 0x4400, KEY_F11 = 0x8500, KEY_F12 = 0x8600;
constexpr Word KEY_CTRL_HOME = 0x7700, KEY_CTRL_END = 0x7500, KEY_CTRL_PGUP = 0x8400, KEY_CTRL_PGDN = 0x7600;
constexpr Word KEY_CTRL_LEFT = 0x7300, KEY_CTRL_RIGHT = 0x7400, KEY_CTRL_UP = 0x8D00, KEY_CTRL_DOWN = 0x9100;
constexpr Word KEY_CTRL_INS = 0x9200, KEY_CTRL_DEL = 0x9300, KEY_CTRL_KP5 = 0x8F00;
constexpr Word KEY_CTRL_KPPLUS = 0x9000, KEY_CTRL_KPMINUS = 0x8E00, KEY_CTRL_KPSTAR = 0x9600, KEY_CTRL_KPSLASH = 0x9500;
constexpr Word KEY_CTRL_ENTER = 0x1C0A, KEY_CTRL_BACKSPACE = 0x0E7F, KEY_CTRL_TAB = 0x9400;
constexpr Word KEY_ALT_ESC = 0x0100, KEY_ALT_ENTER = 0x1C00, KEY_ALT_TAB = 0xA500, KEY_ALT_BACKSPACE = 0x0E00;
constexpr Word KEY_ALT_UP = 0x9800, KEY_ALT_DOWN = 0xA000, KEY_ALT_LEFT = 0x9B00, KEY_ALT_RIGHT = 0x9D00;
constexpr Word KEY_ALT_HOME = 0x9700, KEY_ALT_END = 0x9F00, KEY_ALT_PGUP = 0x9900, KEY_ALT_PGDN = 0xA100;
constexpr Word KEY_ALT_INS = 0xA200, KEY_ALT_DEL = 0xA300;
constexpr Word KEY_ALT_KPPLUS = 0x4E00, KEY_ALT_KPMINUS = 0x4A00, KEY_ALT_KPSTAR = 0x3700;
constexpr Word KEY_ALT_F1 = 0x6800;
// Alt with a letter: the letter's scan code alone.
constexpr Word KEY_ALT_B = 0x3000, KEY_ALT_F = 0x2100, KEY_ALT_H = 0x2300, KEY_ALT_I = 0x1700;
constexpr Word KEY_ALT_P = 0x1900, KEY_ALT_Q = 0x1000, KEY_ALT_R = 0x1300, KEY_ALT_S = 0x1F00;
constexpr Word KEY_ALT_V = 0x2F00, KEY_ALT_X = 0x2D00;
// The scan code of a printable ASCII character on the US layout, a shifted
// character on the scan code of its key; 0 for any other byte. One table for
// every presentation, so that a key reads the same whichever delivers it.
Byte ascii_scan(Byte c);
bool kbhit();
int getch();
// The program sits waiting for a key: the frame is presented and a snapshot
// the script asks for at this point is taken.
void key_idle();
// Waits for a key for at most `msec` milliseconds: the presentation sleeps
// until input comes. With a key script, and in headless mode, it polls
// instead, `poll` milliseconds at a time, so that the script's waits
// and the virtual clock keep their pace.
void key_wait(DWord msec, Word poll);

DWord clock();          // timer ticks since start, about 18.2 per second
void delay(Word msec);  // sleeps; in headless mode advances the virtual clock
void sound(int herz);
void nosound();

// The speaker's voice: called with the frequency when a tone starts and with
// 0 when it stops. None until the presentation gives one: a silent speaker.
using Speaker = void (*)(int herz);
void set_speaker(Speaker voice);

// The BIOS key of one script token, 0 when the token names no key.
Word key_token(const char* token);
// Replaces the key script (as RANFOLD_KEYS would give it) and empties the
// queue; null gives the state without a script. Unknown tokens are reported
// on standard error and skipped. Returns the number of unknown tokens.
int set_key_script(const char* script);

// For programs without a screen (the exporter): no key ever comes, whatever
// RANFOLD_KEYS says and even in headless mode, where the viewer would get
// an endless Esc, so that checks for a stop key always find none.
void keys_off();

}  // namespace ranfold::host
