// Keyboard, timer tick, millisecond wait and speaker of the host, in the form
// of the PC's BIOS and run-time library.
//
// Keys come from the presentation (push_key) and, when RANFOLD_KEYS is set,
// first from a script of space-separated tokens: a character ("+", "P", "5"), a key
// name (Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn
// Ins Del F1..F12 KP5 KP+ KP- KP* KP/), a name with a prefix Ctrl+ or Alt+
// (Ctrl+Home, Ctrl+W, Ctrl+= or Ctrl++, Ctrl+-, Ctrl+0, Alt+X, Alt+F1,
// Alt+KP+), Shift+F1..Shift+F10 and Shift+Tab, "wait:N" (no key for N
// seconds, N may have a fraction), "snap:FILE" (a snapshot of the screen),
// "until:FILE" (no key until FILE exists, for an event from outside: at
// most a minute), "await" (nothing more until the work the program does in
// the background for the user, such as a search through pages still being
// read, is done: set_awaited) and mouse actions on the page view:
// "wheel:N" (N notches down, negative up),
// "hwheel:N" (across), "zoom:N@X,Y" (N notches in, negative out, about the
// view's pixel X,Y), "drag:DX,DY" (the page moved by DX,DY pixels) and
// "dblclick:X,Y" (a double click at the view's pixel X,Y), "click:X,Y" (a
// click there), "press:X,Y", "move:X,Y" and "release:X,Y" (the left button
// pressed there, the pointer moved there with it held, let go there: a drag
// as the window reports one, its CLICK left to "click:X,Y"), and
// "drop:PATH,PATH" (files or folders dropped on the window together, paths
// without blanks or commas: test plumbing that a window delivers through
// SDL's own drop events, host/display.h). The script
// types like a user who watches the screen: a key comes only once the
// program sits waiting for one (key_idle), never into a page being decoded
// or a beep's clearing of type-ahead; a snapshot is taken at that moment
// too. When the script is spent, and in headless mode without a script, Esc
// comes at every such wait, at most ten times a second, so every run ends.
// A closed window gives Esc at once.
//
// In headless mode time is virtual: a wait advances the clock at once.
#pragma once
#include "host/keywords.h"
#include "host/types.h"

namespace ranfold::host {

// The key queue. A key is a key word (host/keywords.h); getch gives an
// extended key as 0 followed by the scan code.
void push_key(Word bioskey);

// The scan code of a printable ASCII character on the US layout, a shifted
// character on the scan code of its key; 0 for any other byte. One table for
// every presentation, so that a key reads the same whichever delivers it.
Byte ascii_scan(Byte c);
bool kbhit();
int getch();
// The next key's whole key word, as INT 16h gives it: its character and its
// scan code, which getch keeps only for an extended key (so that BackSpace
// and Ctrl+H, or Ctrl+W and W read by their characters alike, still differ
// here).
Word getkey();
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

// The program has work in hand that the user waits for (true) or none
// (false); the key script's "await" holds its later keys and snapshots
// until it is done, as a user who watches the screen waits.
void set_awaited(bool busy);

// For programs without a screen (the exporter): no key ever comes, whatever
// RANFOLD_KEYS says and even in headless mode, where the viewer would get
// an endless Esc, so that checks for a stop key always find none.
void keys_off();

}  // namespace ranfold::host
