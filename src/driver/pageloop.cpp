// The page loop, the key loop and the status line.
#include "container/faxhead.h"
#include "decode/faxread.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {

namespace {

constexpr Word NOPAGE = 0xFFFF;  // no page of the table has this index
constexpr Word KEYWAIT = 3;      // seconds a key read waits; a warning lasts as long
constexpr Word XJUMP = 9;
constexpr char UNKNOWNFAX[] = "<Unknown fax>";
constexpr char NODATE[] = "                   ";  // as wide as a date and time

const char* text(Word n) {
  const char* t = getLng(n);
  return t != nullptr ? t : "";
}

// One function turns what the decoder found into the one warning the user
// sees, in order of precedence.
void reportpage(DRes res, Word expected) {
  if (notfoundRTC)
    warning(10);
  else if (res == NOSCAN)
    warning(13);
  else if (res == SPLITPAGE)
    warning(14);
  else if (expected != 0 && expected < lines)
    warning(11, static_cast<unsigned>(lines - expected));
  else if (expected > lines)
    warning(12, static_cast<unsigned>(expected - lines));
}

DRes decodepage() {
  y = 0;
  Word expected = ptab[page].lines;
  clearscan();
  setscanwidth(ptab[page].width);
  DRes res = decode(writescan, status, page);
  if (res != ESC) reportpage(res, expected);
  return res;
}

// A page that gives no line is gone from the table, and the page that took
// its place is decoded at once, so the screen never shows an empty store
// under a page's name. Each pass removes a page, so this ends.
bool showpage() {
  DRes res = decodepage();
  while (res == NOSCAN && maxpages > 0) res = decodepage();
  if (res == ESC) return false;
  addpadlines();
  return true;
}

Word smallstep() { return skipline ? 32 : 16; }
Word largestep() { return skipline ? 256 : 128; }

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
  if (displaybad == 0)
    displaybad = dispbaddef;
  else if (displaybad == 1)
    displaybad = 0;
  else
    displaybad = 1;
  status();
  movefax();
}

void switchskip() {
  skipline = skipline ? 0 : 1;
  skipdef = TRUE;
  status();
  movefax();
}

void switchinverse() {
  inverse = inverse ? 0 : 1;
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
  writepcx();
}

// The page a key chooses, 0 to leave, NOPAGE to stay on this one.
Word choosepage(Word key) {
  switch (key) {
    case 0x1B: case 'Q': case 'X': case 0x1000: case 0x2D00: case 0x4400:
      return 0;
    case '+': case 0x7600:
      if (page < maxpages) return static_cast<Word>(page + 1);
      break;
    case '-': case 0x8400:
      if (page > 1) return static_cast<Word>(page - 1);
      break;
    case 0x7700: case 0x8E00:
      if (page > 1) return 1;
      break;
    case 0x7500: case 0x9000:
      if (page < maxpages) return maxpages;
      break;
    default:
      return NOPAGE;
  }
  beep();
  return NOPAGE;
}

// Every command that stays on the page; other keys and the time-out do nothing.
void command(Word key) {
  switch (key) {
    case '1': case 0x4F00: return y < ymax ? scrollto(ymax) : beep();
    case '2': case 0x5000: return scrolldown(smallstep());
    case '3': case 0x5100: case 0x9100: return scrolldown(largestep());
    case '7': case 0x4700: return scrollto(0);
    case '8': case 0x4800: return scrollup(smallstep());
    case '9': case 0x4900: case 0x8D00: return scrollup(largestep());
    case '4': case 0x4B00: return moveleft(1);
    case '6': case 0x4D00: return moveright(1);
    case 0x7300: return moveleft(XJUMP);
    case 0x7400: return moveright(XJUMP);
    case '5': case 'S': case 0x1F00: case 0x4C00: return nextzoom();
    case 'B': case 0x3000: return nextbadmode();
    case 'R': case 0x1300: return switchskip();
    case '*': case 'I': case 0x1700: return switchinverse();
    case '/': case 'F': case 0x2100: return flipfax();
    case 'H': case 0x2300: return horflip();
    case 'V': case 0x2F00: vertflip(); return movefax();
    case 'P': case 0x1900: return exportpage();
    case 0x3B00: case 0x6800: case 0x4E00: return help();
    default: return;
  }
}

}  // namespace

void mainloop() {
  x = 0;
  Word shown = NOPAGE;
  for (;;) {
    if (page != shown && !showpage()) return;
    shown = page;
    page = viewfax();
    if (page == 0) return;
  }
}

Word viewfax() {
  if (!lastwarn) status();
  for (;;) {
    Word key = kbdread(KEYWAIT);
    // A warning stays until the first key or the first wait without one.
    if (lastwarn) status();
    Word chosen = choosepage(key);
    if (chosen != NOPAGE) return chosen;
    command(key);
  }
}

void status() {
  Word p = page < MAXPTAB ? page : MAXPTAB - 1;
  const char* id = nullptr;
  const char* date = nullptr;
  for (int i = p; i >= 0; --i) {
    if (id == nullptr) id = ptab[i].faxid;
    if (date == nullptr) date = ptab[i].datetime;
  }
  static const unsigned hreduction[3] = {2, 3, 1};
  Word bad = pagebad(lines, badlines);
  const char* badword = text(displaybad == 0 ? 21 : displaybad == 1 ? 22 : 23);
  Word last = maxpages < MAXPTAB ? maxpages : MAXPTAB - 1;
  mess(4, id != nullptr ? id : UNKNOWNFAX, date != nullptr ? date : NODATE,
       text(ptab[p].high ? 5 : 6), pagelen(lines, skipline), static_cast<unsigned>(bad), badword,
       skipline ? 2u : 1u, hreduction[zoom <= 2 ? zoom : 0], pagename(p),
       static_cast<unsigned>(ptab[last].pagenum));
}

}  // namespace ranfold
