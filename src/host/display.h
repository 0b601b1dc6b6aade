// The presentation of the emulated screen: an SDL2 window, headless (memory
// only, for tests and scripts) or a text terminal. Chosen once from
// RANFOLD_VIDEO (sdl, headless, tty) and from what is reachable: without the
// variable, a window when a display is reachable, else the terminal when
// both ends are one, else headless.
#pragma once

namespace ranfold::host {

enum class Presentation { HEADLESS, SDL, TTY };
Presentation presentation();

// Turns window events into keys and presents the frame when it is due:
// always when `waiting` (the program waits for a key), else when 20 ms have
// passed since the last time. Called by the keyboard and the delay.
void display_pump(bool waiting);
// Writes the whole frame of the graphics mode, status row included, as binary
// PBM (P4, black 1) of the mode's size: 640x480 VGA, 640x350 EGA, 640x200
// CGA (banks joined), 640x350 Hercules (rows of 80 bytes from byte 40 of
// B000h). FALSE in a text mode or when the file cannot be written.
bool display_snapshot(const char* path);
// The fax file's name (of a path, its last part): the window is titled
// "Ranfold - name".
void display_set_title(const char* name);
// Closing the window acts as Esc (the key is queued once); this tells that
// it happened.
bool display_closed();

}  // namespace ranfold::host
