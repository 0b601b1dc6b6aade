// Key reads with a time-out, the stop-key check, tones and pauses. Every wait
// goes through mydelay, which sleeps, so a viewer waiting for a key costs the
// machine next to nothing.
#include "host/keys.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/timetask.h"

namespace ranfold {
namespace {

constexpr DWord TICKS_PER_SECOND = 18;

// One key as the viewer wants it: letters in upper case, Ctrl+A..Ctrl+Z as
// the letters, an extended key as its scan code in the high byte; and the
// key word it came from.
KeyPress readkey() {
  Word word = host::getkey();
  Word key = static_cast<Word>(word & 0xFF);
  if (key == 0) return {static_cast<Word>(word & 0xFF00), word};
  if (key <= 0x1A) return {static_cast<Word>(key | 0x40), word};
  if (key >= 'a' && key <= 'z') return {static_cast<Word>(key - 'a' + 'A'), word};
  return {key, word};
}

bool is_stop_key(Word key) {
  return key == (host::ESCKEY & 0xFF) || key == host::KEY_ALT_X || key == host::KEY_ALT_Q || key == host::KEY_F10;
}

// Under a multitasker the pause is cut into 1 ms waits, each followed by a
// time slice given back, and ends at the next tick due.
void yielding_delay(Word msec) {
  DWord finish = host::clock() + (msec < 55 ? 1 : (18UL * msec + 500) / 1000);
  DWord rounds = msec < 55 ? (msec + 9) / 10 : 65535;
  for (DWord i = 0; i < rounds; ++i) {
    host::delay(1);
    TimeSlice();
    if (host::clock() >= finish) break;
  }
}

}  // namespace

void mydelay(Word msec) {
  if (Task.OS == 0)
    host::delay(msec);
  else
    yielding_delay(msec);
}

void mysound(short herz, short msec) {
  host::sound(herz);
  mydelay(msec > 0 ? static_cast<Word>(msec) : 0);
  host::nosound();
}

void beep() {
  if (!options.silence) mysound(3520, 5);
  // Type-ahead is swallowed until 50 ms pass without a key, so the repeats of
  // a key held down do not run on after the beep.
  for (;;) {
    while (host::kbhit())
      if (host::getch() == 0) host::getch();
    mydelay(50);
    if (!host::kbhit()) return;
  }
}

Word kbdread(Word delay) { return kbdpress(delay).key; }

KeyPress kbdpress(Word delay) {
  DWord start = host::clock();
  DWord finish = start + (delay == 0 ? 1 : delay * TICKS_PER_SECOND);
  for (;;) {
    DWord now = host::clock();
    if (now >= finish) return {0, 0};
    if (host::kbhit()) return readkey();
    host::key_idle();
    // The presentation sleeps until input comes or the time is up; where it
    // must poll, it polls briskly in the first second, gently after it.
    host::key_wait((finish - now) * 1000 / TICKS_PER_SECOND, now < start + TICKS_PER_SECOND ? 50 : 100);
  }
}

Bool kbdcheck() {
  if (!host::kbhit()) return FALSE;
  Word key = kbdread(0);
  if (is_stop_key(key)) {
    if (screenmode) warning(2);
    return TRUE;
  }
  if (screenmode) {
    beep();
    mess(3);
    keepnotice();
  }
  return FALSE;
}

}  // namespace ranfold
