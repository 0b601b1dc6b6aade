// The viewer's keys: one table binds each key, as the key loop reads it, to
// the command it gives, on the emulated screen and in the page view alike.
// A key the table does not list does nothing.
#pragma once
#include <cstddef>

#include "host/types.h"
#include "system/faxmisc.h"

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
  // which do nothing on the emulated screen, silently, as any key without a
  // command there.
  SWITCHVIEW, MOUSE, FITWIDTH, FITPAGE, FITTRUE, ZOOMIN, ZOOMOUT, TURNRIGHT, TURNLEFT,
  // A screenful down, on to the next page at its bottom; a screenful up,
  // back to the end of the previous page at its top; back to the fit from a
  // zoom; the window over the whole screen and back.
  PAGEDOWN, PAGEUP, ZOOMFIT, FULLSCREEN,
  // The search of the pages' text: a word asked for and its first hit, the
  // next hit and the one before.
  SEARCH, NEXTHIT, PREVHIT,
  // The view remembered of the file on view forgotten; files dropped on the
  // window, which open.
  FORGETVIEW, DROP,
  // The fax printed, and handed to the mail program as PDF.
  PRINT, MAIL,
  // Every page of the fax at a glance, one to open chosen there.
  OVERVIEW,
};

// Where a row of the table holds. The design's keys hold everywhere and are
// matched as the key loop reads them (kbdread); the keys a viewer of today
// has in its page view are matched by their whole key word and hold in the
// page view alone, so that BackSpace, PgDn and Ctrl+W keep on the emulated
// screen what the design gives them there (H, its PgDn, W).
enum class KeyScope : Byte { ANY, PAGEVIEW };

struct KeyBinding {
  Word key;  // ANY: letters in upper case, an extended key as its scan code;
             // PAGEVIEW: the whole key word (host/keywords.h); a
             // character's also holds for the character alone
  Command command;
  KeyScope scope = KeyScope::ANY;
};

extern const KeyBinding keytable[];
extern const std::size_t keytablesize;

// The command of a key as kbdread reads it, by the rows that hold
// everywhere; NONE for a key they do not list.
Command keycommand(Word key);
// The command of a key press in the page view (`paged`) or on the emulated
// screen: the page view's rows first, by the whole key word, then the others.
Command keycommand(KeyPress press, bool paged);

}  // namespace ranfold
