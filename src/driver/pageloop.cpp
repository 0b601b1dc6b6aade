// The page loop, the key loop and the status line.
#include "container/faxhead.h"
#include "decode/faxread.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/keys.h"
#include "page/pagewalk.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {

namespace {

using namespace host;  // the key names

// Esc as the key loop reads it: its character, not its scan code.
constexpr Word ESCCHAR = ESCKEY & 0xFF;
constexpr Word KEYWAIT = 3;      // seconds a key read waits; a warning lasts as long
// With no warning to take away, a time-out would do nothing: the key read
// may wait as long as there is no key (some 18 hours a read).
constexpr Word KEYWAITLONG = 0xFFFF;
constexpr Word XJUMP = 9;
constexpr Word PAGESTATUS = 30;  // the status line of the page view
constexpr char UNKNOWNFAX[] = "<Unknown fax>";
constexpr char NODATE[] = "                   ";  // as wide as a date and time

const char* text(Word n) {
  const char* t = getLng(n);
  return t != nullptr ? t : "";
}

// The walk through the pages of the file on view.
PageWalk walk{0};

void report(PageWarning w) {
  if (w.msg != 0) warning(w.msg, w.arg);
}

// The piece on view goes into the store and is shown from its top.
void putpiece() {
  y = 0;
  pvtop = 0;
  onview = {walk.name(), walk.current().bad};
  walk.show();
  if (walk.result() != NOSCAN) report(walk.warning());
  addpadlines();
}

// A page that gives no line is gone from the table, and the page that took
// its place is decoded at once, so the screen never shows an empty store
// under a page's name. Each pass removes a page, so this ends.
bool showpage() {
  for (;;) {
    // The page shows as it is decoded, under its name.
    y = 0;
    pvtop = 0;
    onview = {pagename(page), 0};
    DRes res = walk.load(page, status, writescan);
    if (res == ESC) return false;
    if (res != NOSCAN) break;
    report(walk.warningofpage());
    if (maxpages == 0) break;
  }
  putpiece();
  return true;
}

Word smallstep() { return skiprows ? 32 : 16; }
Word largestep() { return skiprows ? 256 : 128; }

void scrolldown(Word step) {
  if (y >= ymax) return beep();
  DWord to = static_cast<DWord>(y) + step;
  y = to < ymax ? static_cast<Word>(to) : ymax;
  movefax();
}

void scrollup(Word step) {
  if (y == 0) return beep();
  y = y > step ? static_cast<Word>(y - step) : 0;
  movefax();
}

void scrollto(Word to) {
  if (to == y) return beep();
  y = to;
  movefax();
}

void moveleft(Word step) {
  if (x == 0) return beep();
  x = x > step ? static_cast<Word>(x - step) : 0;
  movefax();
}

void moveright(Word step) {
  Word last = xlimit();
  if (x >= last) return beep();
  x = x + step < last ? static_cast<Word>(x + step) : last;
  movefax();
}

void nextzoom() {
  zoom = zoom >= 2 ? 0 : static_cast<Word>(zoom + 1);
  status();
  movefax();
}

void nextbadmode() {
  options.displaybad = options.displaybad == 0 ? options.dispbaddef : options.displaybad == 1 ? 0 : 1;
  status();
  movefax();
}

void switchskip() {
  options.skipline = skiprows ? FALSE : TRUE;
  options.skipdef = TRUE;
  setskiprows(skipping(options, walk.fine()));
  status();
  movefax();
}

void switchinverse() {
  options.inverse = options.inverse ? 0 : 1;
  invertfax();
}

void help() {
  scrhelp(fn);
  status();
  movefax();
}

void exportpage() {
  // With every page gone there is nothing to write but a header that lies.
  if (maxpages == 0) return beep();
  writepcx(onview.name.c_str());
}

// What a key does to the walk: nothing, a move to another piece or page,
// or leaving the file.
enum class Chosen { NOTHING, MOVED, LEAVE };

Chosen moved(Go go) {
  if (go != Go::STAY) return Chosen::MOVED;
  beep();
  return Chosen::NOTHING;
}

// Leaves for the next or the previous file, when there is one.
Chosen choosefile(int step) {
  if (!canstep(step)) {
    beep();
    return Chosen::NOTHING;
  }
  filestep = step;
  return Chosen::LEAVE;
}

Chosen choosepage(Word key) {
  switch (key) {
    case ']': case KEY_ALT_PGDN:
      return choosefile(1);
    case '[': case KEY_ALT_PGUP:
      return choosefile(-1);
    case ESCCHAR: case 'Q': case 'X': case KEY_ALT_Q: case KEY_ALT_X: case KEY_F10:
      return Chosen::LEAVE;
    case '+': case KEY_CTRL_PGDN:
      return moved(walk.next(page));
    case '-': case KEY_CTRL_PGUP:
      return moved(walk.prev(page));
    case KEY_CTRL_HOME: case KEY_CTRL_KPMINUS:
      return moved(walk.first(page));
    case KEY_CTRL_END: case KEY_CTRL_KPPLUS:
      return moved(walk.last(page));
    default:
      return Chosen::NOTHING;
  }
}

// Every command that stays on the page; other keys and the time-out do nothing.
void command(Word key) {
  switch (key) {
    case '1': case KEY_END: return y < ymax ? scrollto(ymax) : beep();
    case '2': case KEY_DOWN: return scrolldown(smallstep());
    case '3': case KEY_PGDN: case KEY_CTRL_DOWN: return scrolldown(largestep());
    case '7': case KEY_HOME: return scrollto(0);
    case '8': case KEY_UP: return scrollup(smallstep());
    case '9': case KEY_PGUP: case KEY_CTRL_UP: return scrollup(largestep());
    case '4': case KEY_LEFT: return moveleft(1);
    case '6': case KEY_RIGHT: return moveright(1);
    case KEY_CTRL_LEFT: return moveleft(XJUMP);
    case KEY_CTRL_RIGHT: return moveright(XJUMP);
    case '5': case 'S': case KEY_ALT_S: case KEY_KP5: return nextzoom();
    case 'B': case KEY_ALT_B: return nextbadmode();
    case 'R': case KEY_ALT_R: return switchskip();
    case '*': case 'I': case KEY_ALT_I: return switchinverse();
    case '/': case 'F': case KEY_ALT_F: return flipfax();
    case 'H': case KEY_ALT_H: return horflip();
    case 'V': case KEY_ALT_V: vertflip(); return movefax();
    case 'P': case KEY_ALT_P: return exportpage();
    case KEY_F1: case KEY_ALT_F1: case KEY_ALT_KPPLUS: return help();
    default: return;
  }
}

}  // namespace

void mainloop() {
  x = 0;
  walk = PageWalk(options.maxpagelen);
  if (!showpage()) return;
  for (;;) {
    Word held = page;
    if (viewfax() == 0) return;
    // A move within the page takes the piece from the decoded page.
    if (page == held)
      putpiece();
    else if (!showpage())
      return;
  }
}

int filestep = 0;
OnView onview;
Word statuspercent = 0;

Word viewfax() {
  if (!lastwarn) status();
  for (;;) {
    Word key = kbdread(lastwarn ? KEYWAIT : KEYWAITLONG);
    // A warning stays until the first key or the first wait without one.
    if (lastwarn) status();
    Chosen chosen = choosepage(key);
    if (chosen == Chosen::LEAVE) return 0;
    if (chosen == Chosen::MOVED) return 1;
    if (!viewcommand(key)) command(key);
  }
}

void status() {
  Word p = page;
  const char* id = nearesttext(p, &PageRec::faxid, 0);
  const char* date = nearesttext(p, &PageRec::datetime, 0);
  static const unsigned hreduction[3] = {2, 3, 1};
  Word bad = pagebad(lines, onview.bad);
  const char* badword = text(options.displaybad == 0 ? 21 : options.displaybad == 1 ? 22 : 23);
  Word last = maxpages;
  // The page view tells its scale and turn where the screen tells its
  // reductions.
  bool paged = host::display_page_view();
  statuspercent = pvpercent;
  mess(paged ? PAGESTATUS : 4, id != nullptr ? id : UNKNOWNFAX, date != nullptr ? date : NODATE,
       text(ptab[p].high ? 5 : 6), pagelen(lines, skiprows), static_cast<unsigned>(bad), badword,
       paged ? static_cast<unsigned>(pvpercent) : skiprows ? 2u : 1u,
       paged ? 90u * pvturn : hreduction[zoom <= 2 ? zoom : 0], onview.name.c_str(),
       static_cast<unsigned>(ptab[last].pagenum));
}

}  // namespace ranfold
