// The viewer's keys: one table binds each key, as the key loop reads it, to
// the command it gives, on the emulated screen and in the page view alike.
// A key the table does not list does nothing.
#pragma once
#include <cstddef>

#include "host/types.h"

namespace ranfold {

enum class Command : Byte {
  NONE,
  // Leaving the page: for another file, for good, for another page.
  NEXTFILE, PREVFILE, LEAVE, NEXTPAGE, PREVPAGE, FIRSTPAGE, LASTPAGE,
  // Moving over the page.
  BOTTOM, DOWN, DOWNFAR, TOP, UP, UPFAR, LEFT, RIGHT, LEFTFAR, RIGHTFAR,
  // How the page is shown, and what is done with it.
  WIDTH, BADLINES, SKIPLINES, INVERSE, HALFTURN, MIRROR, UPSIDEDOWN, PCX, HELP,
  // The page view: the switch to it and back, its mouse, and its own keys,
  // which beep on the emulated screen.
  SWITCHVIEW, MOUSE, FITWIDTH, FITPAGE, FITTRUE, ZOOMIN, ZOOMOUT, TURNRIGHT, TURNLEFT,
};

struct KeyBinding {
  Word key;  // letters in upper case, an extended key as its scan code
  Command command;
};

extern const KeyBinding keytable[];
extern const std::size_t keytablesize;

// The command of a key; NONE for a key the table does not list.
Command keycommand(Word key);

}  // namespace ranfold
