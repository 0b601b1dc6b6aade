// The presentation of the emulated screen: an SDL2 window, headless (memory
// only, for tests and scripts) or a text terminal. Chosen once from
// RANFOLD_VIDEO (sdl, headless, tty) and from what is reachable: without the
// variable, a window when a display is reachable, else the terminal when
// both ends are one, else headless.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

enum class Presentation { HEADLESS, SDL, TTY };
Presentation presentation();
// Why nothing can show the screen (no display, no terminal, or the one
// RANFOLD_VIDEO asks for cannot start), null when something does: a window,
// the terminal, or headless as RANFOLD_VIDEO=headless asks. Where it is not
// null the presentation is headless.
const char* display_nowhere();
// The presentation draws the page in characters, not pixels: a terminal
// without sixel or kitty graphics, where a word on how to see the real page
// helps.
bool display_in_characters();

// Turns window events into keys and presents the frame when it is due:
// always when `waiting` (the program waits for a key), else when 20 ms have
// passed since the last time. Called by the keyboard and the delay.
void display_pump(bool waiting);
// The clock that times those presents: the steady clock unless a test sets
// one of its own (null puts the steady clock back).
using DisplayClock = std::chrono::steady_clock::time_point (*)();
void display_use_clock(DisplayClock now);
// Writes the whole frame of the graphics mode, status row included, as binary
// PBM (P4, black 1) of the mode's size: 640x480 VGA, 640x350 EGA, 640x200
// CGA (banks joined), 640x350 Hercules (rows of 80 bytes from byte 40 of
// B000h). FALSE in a text mode or when the file cannot be written.
bool display_snapshot(const char* path);
// The fax file's name (of a path, its last part): the window is titled
// "Ranfold - name", and "Ranfold - name (3 of 12)" when it is the third of
// twelve files.
void display_set_title(const char* name, int index = 1, int count = 1);
// Closing the window acts as Esc (the key is queued once); this tells that
// it happened.
bool display_closed();

// The page view: in place of the emulated screen, the page at the
// presentation's own pixel size, drawn by a painter of the viewer, with the
// status row as a line of text at the top and the help as a panel over the
// page. It is shown where the presentation can
// show it: a window, a terminal with pictures, and headless runs with
// RANFOLD_VIEW=page and RANFOLD_SIZE=WxH (snapshots are then PGM pictures of
// that size); RANFOLD_VIEW=screen starts with the emulated screen.
//
// The painter draws the page area of `width` x `height` pixels, one grey
// byte a pixel, and gives the frame.
using PagePainter = const Byte* (*)(int width, int height);
void display_set_painter(PagePainter paint);
bool display_page_view();
// Switches between the page view and the emulated screen; false when the
// page view cannot be shown here.
bool display_set_page_view(bool on);
// The page view must be drawn again.
void display_page_changed();
// The page view's status row in its own words (code page 437), drawn as
// wide as the view allows; null gives it back to the emulated screen's
// status row. While the viewer gives it, a message on the emulated screen's
// status row (a warning) shows on a line of its own under it, over the
// page, and leaves it readable.
void display_page_status(const char* text);
// A panel of text rows over the page view, centred on a solid ground and as
// large as the view lets it be (the help); no rows, no panel. The text of
// the emulated screen's other rows is never drawn over the page view.
void display_page_panel(const std::vector<std::string>& rows);

// Mouse actions on the page area, in its pixels (below the status row).
struct MouseAct {
  // DOUBLE: a double click; CLICK: the button pressed and let go where it
  // was pressed, the page not dragged; PRESS and RELEASE: the left button
  // went down and came up (a CLICK comes before its RELEASE), so that what
  // was pressed on can be dragged onto what it is let go on.
  enum Kind : Byte { SCROLL, ZOOM, DRAG, DOUBLE, CLICK, PRESS, RELEASE } kind;
  int dx;  // SCROLL: wheel notches across and down; ZOOM: notches in (> 0)
  int dy;  // or out; DRAG: pixels the page was moved
  int x;   // all but SCROLL: the pointer (for DRAG, where it went), in
           // the page area (display_mouse takes it in the whole view)
  int y;
};
// Queued by the presentation, which also queues the key MOUSEKEY
// (host/keys.h) unless `withkey` is false; the viewer takes them when it
// reads that key. The presentation queues the key alone when the page
// view changed its size.
void display_mouse(MouseAct act, bool withkey = true);
bool display_take_mouse(MouseAct* act);

// Where the text of the panel over the page view (display_page_panel) is
// drawn at the view's present size: the top left corner of its first
// character cell in the page area's pixels (as mouse actions give them),
// the size of a cell, and the pixel rows above the page area (the status
// row), so that a position can also be told in the whole view. False when
// no panel is on view.
struct PanelCells {
  int x, y;  // row r, column c of the panel: from (x + c * w, y + r * h)
  int w, h;
  int above;
};
bool display_panel_cells(PanelCells* at);

// Files and folders dropped on the window, one path each, in the order they
// came: queued by the presentation, which queues the key DROPKEY once a
// drop of one or more is whole (`withkey`); the viewer takes them when it
// reads that key, after display_pump.
void display_drop(const char* path, bool withkey = true);
bool display_take_drop(std::string* path);
// A drop the key script makes ("drop:PATH,PATH"): the window has SDL
// deliver it as its own drop events (SDL_PushEvent), so that it takes the
// path a user's drop takes; other presentations queue the paths at once.
// True when the presentation queues the key itself, as its drops do.
bool display_script_drop(const std::vector<std::string>& paths);

// The window over the whole screen, or back to its size; false where the
// presentation has no window.
bool display_toggle_full_screen();

// Sleeps until input may have come, at most `msec` milliseconds.
void display_wait(DWord msec);

}  // namespace ranfold::host
