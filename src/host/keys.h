// Keyboard, timer tick, millisecond wait and speaker of the host, in the form
// of the PC's BIOS and run-time library.
#pragma once
#include "system/types.h"

namespace ranfold::host {

// The key queue. A key is its character in the low byte and its BIOS scan
// code in the high byte; a character of 0 marks an extended key, which getch
// gives as 0 followed by the scan code.
void push_key(Word bioskey);
bool kbhit();
int getch();

DWord clock();          // timer ticks since start, about 18.2 per second
void delay(Word msec);  // sleeps; in headless mode advances the virtual clock
void sound(int herz);
void nosound();

}  // namespace ranfold::host
