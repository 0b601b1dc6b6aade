// The terminal the viewer runs in (private to src/host): raw mode on the
// alternate screen while the graphics screen is on, and the terminal put
// back as it was on every way out, signals and crashes included.
#pragma once
#include <string>

namespace ranfold::host {

// Standard input and output are a terminal that takes escape sequences.
bool terminal_usable();

// Raw input (no echo, no line editing; Ctrl+C still interrupts), the
// alternate screen, cursor hidden, no automatic wrap. False when the
// terminal's mode cannot be set.
bool terminal_enter();
// Puts back the mode, cursor, screen and title as they were before
// terminal_enter. Also done at exit and on fatal signals.
void terminal_leave();

struct TerminalSize {
  int cols = 80;
  int rows = 24;
  int width = 0;   // pixels of the text area, 0 when the terminal keeps it to itself
  int height = 0;
};
TerminalSize terminal_size();

// The window changed size, or the program came back from being stopped:
// everything must be drawn anew. Asking clears it.
bool terminal_redraw_wanted();

// Writes all of `bytes` to the terminal.
void terminal_write(const std::string& bytes);
// Reads what has come, waiting at most `wait_ms`; 0 when nothing came, -1
// when the terminal has gone (hang-up, end of input).
int terminal_read(char* buf, int room, int wait_ms);

}  // namespace ranfold::host
