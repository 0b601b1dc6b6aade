// The presentation of the emulated screen: an SDL2 window, headless (memory
// only, for tests and scripts) or, later, a terminal. Chosen once from
// RANFOLD_VIDEO and from what is reachable.
#pragma once

namespace ranfold::host {

enum class Presentation { HEADLESS, SDL, TTY };
Presentation presentation();

// Turns window events into keys and presents the frame when it is due:
// always when `waiting` (the program waits for a key), else at most every
// 20 ms. Called by the keyboard and the delay.
void display_pump(bool waiting);
// Writes the whole frame, status row included, as binary PBM (P4, black 1).
bool display_snapshot(const char* path);
void display_set_title(const char* title);
// Closing the window acts as Esc.
bool display_closed();

}  // namespace ranfold::host
