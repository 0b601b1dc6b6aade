// The page loop, the key loop and the status line.
#include <algorithm>
#include <cstring>
#include <string>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "driver/faxvhelp.h"
#include "driver/keytable.h"
#include "driver/overview.h"
#include "driver/viewer.h"
#include "driver/viewmemory.h"
#include "host/display.h"
#include "page/pagewalk.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {

namespace {

// What a command does to the walk: 0 leaves the file, NOPAGE stays on the
// piece, MOVED has gone to another piece or page.
constexpr Word NOPAGE = 0xFFFF;
constexpr Word MOVED = 1;
constexpr Word KEYWAIT = 3;      // seconds a key read waits; a warning lasts as long
// With no warning to take away, a time-out would do nothing: the key read
// may wait as long as there is no key (some 18 hours a read).
constexpr Word KEYWAITLONG = 0xFFFF;
constexpr Word XJUMP = 9;
constexpr Word PAGESTATUS = 30;  // the status line of the page view
constexpr char UNKNOWNFAX[] = "<Unknown fax>";
constexpr char NODATE[] = "                   ";  // as wide as a date and time
constexpr std::size_t SENDERFIELD = 20;  // columns of the sender on the status row

// The status line; `keep` leaves a notice on view (the page view then
// tells the status on its own row all the same).
void showstatus(bool keep);

// What the emulated screen shows of the page.
ScreenView& view() { return onview->view; }
Store& store() { return onview->store; }

Renderer& render() { return onview->render; }

// The decoder's lines go to the viewer's store and are shown as they come.
Bool storeline(ScanRef scan, Bool bad) { return showscan(render(), scan, bad); }

const char* text(Word n) {
  const char* t = getLng(n);
  return t != nullptr ? t : "";
}

// The walk through the pages of the file on view.
PageWalk walk;

void report(PageWarning w) {
  if (w.msg != 0) warning(w.msg, w.arg);
}

// The piece on view goes into the store and is shown from its top, or from
// its end when a screenful up came to it over the top of the next.
void putpiece() {
  view().y = 0;
  onview->pv.pvtop = onview->fromend ? PVEND : 0;
  onview->fromend = false;
  onview->piecename = walk.name();
  onview->piecebad = walk.current().bad;
  onview->piecefirst = walk.current().first;
  walk.show(store(), storeline);
  if (walk.result() != NOSCAN) report(walk.warning());
  addpadlines(render());
}

// A page that gives no line is gone from the table, and the page that took
// its place is decoded at once, so the screen never shows an empty store
// under a page's name. Each pass removes a page, so this ends.
bool showpage() {
  for (;;) {
    // The page shows as it is decoded, under its name.
    view().y = 0;
    onview->pv.pvtop = 0;
    Fax& doc = viewed();
    onview->piecename = doc.pagename(doc.page);
    onview->piecefirst = 0;
    onview->piecebad = 0;
    DRes res = walk.load(doc.page, status, &store(), storeline);
    if (res == ESC) return false;
    if (res != NOSCAN) break;
    report(walk.warningofpage());
    if (doc.maxpages == 0) break;
  }
  putpiece();
  return true;
}

// The steps move the same screen rows however many lines a row stands for.
Word smallstep() { return static_cast<Word>(16 * store().rowstep); }
Word largestep() { return static_cast<Word>(128 * store().rowstep); }

void scrolldown(Word step) {
  ScreenView& v = view();
  if (v.y >= v.ymax) return beep();
  DWord to = static_cast<DWord>(v.y) + step;
  v.y = to < v.ymax ? static_cast<Word>(to) : v.ymax;
  movefax(render());
}

void scrollup(Word step) {
  ScreenView& v = view();
  if (v.y == 0) return beep();
  v.y = v.y > step ? static_cast<Word>(v.y - step) : 0;
  movefax(render());
}

void scrollto(Word to) {
  if (to == view().y) return beep();
  view().y = to;
  movefax(render());
}

void moveleft(Word step) {
  ScreenView& v = view();
  if (v.x == 0) return beep();
  v.x = v.x > step ? static_cast<Word>(v.x - step) : 0;
  movefax(render());
}

void moveright(Word step) {
  ScreenView& v = view();
  Word last = xlimit(render());
  if (v.x >= last) return beep();
  v.x = v.x + step < last ? static_cast<Word>(v.x + step) : last;
  movefax(render());
}

void nextzoom() {
  Word& zoom = view().zoom;
  zoom = zoom >= 2 ? 0 : static_cast<Word>(zoom + 1);
  status();
  movefax(render());
}

void nextbadmode() {
  options.displaybad = options.displaybad == 0 ? options.dispbaddef : options.displaybad == 1 ? 0 : 1;
  status();
  movefax(render());
}

void switchskip() {
  options.skipline = store().rowstep > 1 ? FALSE : TRUE;
  options.skipdef = TRUE;
  store().rowstep = rowstep(skipping(options, walk.fine()), walk.yres());
  status();
  movefax(render());
}

void switchinverse() {
  options.inverse = options.inverse ? FALSE : TRUE;
  invertfax(store(), &render());
}

void help() {
  scrhelp(fn);
  status();
  movefax(render());
}

void exportpage() {
  // With every page gone there is nothing to write but a header that lies.
  if (viewed().maxpages == 0) return beep();
  PcxWriter w;
  writepcx(w, store(), onview->piecename.c_str());
}

// Leaves for the next or the previous file, when there is one. With one
// file the keys have nothing to do and are silent, as the design's keys
// without a command; at the end of several they beep.
Word choosefile(int step) {
  if (!canstep(step)) {
    if (canstep(-step)) beep();
    return NOPAGE;
  }
  onview->filestep = step;
  return 0;
}

// Another piece or page when there is one; a beep where the walk can go no
// further.
Word moved(Go go) {
  if (go != Go::STAY) return MOVED;
  beep();
  return NOPAGE;
}

// Past the last page of a fax of a folder's list, the next fax of the list
// comes; files of the command line keep their own keys for that.
Word forward(Go go) {
  if (go == Go::STAY && onview->inbox != nullptr && canstep(1)) {
    onview->filestep = 1;
    return 0;
  }
  return moved(go);
}

// A screenful up at the top of the page: the previous piece or page, shown
// from its end.
Word backtoend() {
  Go go = walk.prev(viewed().page);
  onview->fromend = go != Go::STAY;
  return moved(go);
}

// The damaged columns of a page turned a quarter are drawn into its lines
// as it is turned: another way of showing them turns it again from its
// decoding, on the same piece and at the same place. A key that stops that
// decoding leaves, as it does for any page decoded.
Word badlines() {
  nextbadmode();
  if (!walk.quarter() || walk.lines().columnsdamaged() == 0) return NOPAGE;
  Word piece = walk.piece();
  Word y = view().y;
  if (!showpage()) return 0;
  Word& page = viewed().page;
  while (walk.piece() < piece && walk.next(page) == Go::PIECE) {
  }
  if (walk.piece() != 0) putpiece();
  view().y = y;
  movefax(render());
  status();
  return NOPAGE;
}

// A command that stays on the page.
template <void (*run)()>
Word stay() {
  run();
  return NOPAGE;
}

void bottom() { view().y < view().ymax ? scrollto(view().ymax) : beep(); }
void down() { scrolldown(smallstep()); }
void downfar() { scrolldown(largestep()); }
void top() { scrollto(0); }
void up() { scrollup(smallstep()); }
void upfar() { scrollup(largestep()); }
void left() { moveleft(1); }
void right() { moveright(1); }
void leftfar() { moveleft(XJUMP); }
void rightfar() { moveright(XJUMP); }
void halfturn() { flipfax(store(), &render()); }
void mirror() { horflip(store(), &render()); }
void upsidedown() {
  vertflip(store());
  movefax(render());
}

// What each command does on the emulated screen: MOVED to another piece or
// page, 0 to leave, NOPAGE to stay on this one. The page view's own commands
// are not here: on the emulated screen they have nothing to do, and are
// silent as every key without a command is in the design.
struct ScreenCommand {
  Command command;
  Word (*run)();
};
constexpr ScreenCommand screencommands[] = {
    {Command::NEXTFILE, [] { return choosefile(1); }},
    {Command::PREVFILE, [] { return choosefile(-1); }},
    {Command::LEAVE, [] { return Word{0}; }},
    {Command::NEXTPAGE, [] { return forward(walk.next(viewed().page)); }},
    {Command::PREVPAGE, [] { return moved(walk.prev(viewed().page)); }},
    {Command::FIRSTPAGE, [] { return moved(walk.first(viewed().page)); }},
    {Command::LASTPAGE, [] { return moved(walk.last(viewed().page)); }},
    // The page view's screenful at the end of the page.
    {Command::PAGEDOWN, [] { return forward(walk.next(viewed().page)); }},
    {Command::PAGEUP, backtoend},
    {Command::BOTTOM, stay<bottom>},
    {Command::DOWN, stay<down>},
    {Command::DOWNFAR, stay<downfar>},
    {Command::TOP, stay<top>},
    {Command::UP, stay<up>},
    {Command::UPFAR, stay<upfar>},
    {Command::LEFT, stay<left>},
    {Command::RIGHT, stay<right>},
    {Command::LEFTFAR, stay<leftfar>},
    {Command::RIGHTFAR, stay<rightfar>},
    {Command::WIDTH, stay<nextzoom>},
    {Command::BADLINES, badlines},
    {Command::SKIPLINES, stay<switchskip>},
    {Command::INVERSE, stay<switchinverse>},
    {Command::HALFTURN, stay<halfturn>},
    {Command::MIRROR, stay<mirror>},
    {Command::UPSIDEDOWN, stay<upsidedown>},
    {Command::PCX, stay<exportpage>},
    {Command::HELP, stay<help>},
    {Command::DROP, [] { return takedrops(*onview) ? Word{0} : NOPAGE; }},
    // The page view's overview, where the user may choose another page.
    {Command::OVERVIEW, [] { return overview() ? MOVED : NOPAGE; }},
};

Word screencommand(Command c) {
  for (const ScreenCommand& s : screencommands) {
    if (s.command == c) return s.run();
  }
  return NOPAGE;
}

Bool droplines(ScanRef, Bool) { return TRUE; }
void nostatus() {}

// A bare stream lists no pages: they are found as they are decoded. They
// are counted once before the first is shown, keeping none of their lines,
// so that the status line tells them all and the last-page key goes to the
// last. A key that stops the decoding stops the count, and a page without
// a line leaves the rest to be found as they are shown (with the page's
// own warning then); the number of pages then shows as not yet known.
void countpages(Fax& doc) {
  onview->pagesknown = doc.faxkind != UNKNOWN;
  for (Word p = 1; !onview->pagesknown && p <= doc.maxpages; ++p) {
    Word at = p;
    DRes res = doc.decode(droplines, nostatus, at);
    if (res == ESC || res == NOSCAN) return;
  }
  onview->pagesknown = true;
}

}  // namespace

void mainloop() {
  view().x = 0;
  Fax& doc = viewed();
  Word& page = doc.page;
  walk = PageWalk(doc, options.maxpagelen);
  countpages(doc);
  recallview(*onview);
  if (!showpage()) return;
  tellcharacters();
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


Word viewfax() {
  // The piece's status line, under a warning that stays for now.
  showstatus(lastwarn != FALSE);
  searchshown();
  for (;;) {
    SearchEnd found = SearchEnd::NONE;
    KeyPress key = searchkey(lastwarn ? KEYWAIT : KEYWAITLONG, found);
    if (found == SearchEnd::MOVED) return MOVED;
    // What the search found it tells under the status row.
    if (found == SearchEnd::HERE) continue;
    // A warning stays until the first key or the first wait without one.
    if (lastwarn) status();
    bool paged = host::display_page_view();
    Command c = keycommand(key, paged);
    if (viewcommand(c)) continue;
    Word chosen = screencommand(c);
    if (chosen != NOPAGE) return chosen;
    // The status row of the page view and of a terminal tells the turn,
    // which the transforms of the store change too; a notice they gave stays.
    bool tellsturn = paged || host::presentation() == host::Presentation::TTY;
    if (tellsturn && c != Command::NONE && !lastwarn) status();
  }
}

namespace {

// The sender as the status row of the page view shows it: the page's own,
// else the file's; a file's name longer than the field keeps its start and
// its end around an ellipsis, so that names that differ at the end stay
// apart.
std::string sendershown(Fax& doc, Word p) {
  const char* id = doc.nearesttext(p, &PageRec::faxid, 0);
  std::string name = id != nullptr ? id : UNKNOWNFAX;
  if (doc.nearesttext(p, &PageRec::faxid, 1) == nullptr) {
    const char* base = std::strrchr(fn, '/');
    std::string file = base != nullptr ? base + 1 : fn;
    for (char& c : file)
      if (static_cast<Byte>(c) < 0x20 || c == 0x7F) c = '?';
    if (file.compare(0, name.size(), name) == 0) name = file;
  }
  return ellipsized(name, SENDERFIELD);
}

// The page's length: at its own lines per inch where the file gives them,
// else at 196 when its lines are skipped and 98 when not.
const char* pagelength(Word lines) {
  Fax& doc = viewed();
  return doc.pagelenat(lines, doc.ptab[doc.page].yres, onview->store.rowstep > 1 ? TRUE : FALSE);
}

constexpr unsigned FAXXRES = 204;   // the fax's pixels per inch across
constexpr unsigned SQUEEZED = 576;  // the screen pixels of the whole line

// The status line in the words of the page view: the scale in per cent and
// the turn in degrees; the turn on view is the view's quarter turns and the
// half turn the store holds (F, or both mirrors).
std::string statusrow(Word p, Word lines, Word bad, const char* badword, unsigned percent, unsigned quarters) {
  Fax& doc = viewed();
  const char* date = doc.nearesttext(p, &PageRec::datetime, 0);
  unsigned turn = (90u * quarters + (onview->store.flips == FLIPPEDBOTH ? 180u : 0u)) % 360u;
  std::string pages = onview->pagesknown ? std::to_string(doc.ptab[doc.maxpages].pagenum) : "?";
  return messtext(PAGESTATUS, sendershown(doc, p).c_str(), date != nullptr ? date : NODATE,
                  text(doc.ptab[p].high ? 5 : 6), pagelength(lines),
                  static_cast<unsigned>(bad), badword, percent, turn, onview->piecename.c_str(), pages.c_str());
}

// What the emulated screen shows of the page's width in per cent: half of
// it, its width squeezed into the screen's 640 pixels, or all of it; a page
// of more pixels an inch than the fax's 204 as much less as it has more.
unsigned screenpercent() {
  Word zoom = onview->view.zoom;
  Word xres = onview->store.xres;
  if (zoom == 1) return static_cast<unsigned>((64000u + onview->store.scanwidth / 2) / onview->store.scanwidth);
  unsigned full = zoom == 0 ? 50 : 100;
  return xres == 0 ? full : (full * FAXXRES + xres / 2) / xres;
}

// The reduction across that the status line tells: 2, 3 and 1 at the three
// scales, and for a page of more pixels an inch than the fax's 204 what its
// pixels are reduced by, to the nearest whole number.
unsigned hreduction() {
  static const unsigned fax[3] = {2, 3, 1};
  Word zoom = onview->view.zoom <= 2 ? onview->view.zoom : 0;
  const Store& s = onview->store;
  if (s.xres == 0) return fax[zoom];
  if (zoom == 1) return std::max(1u, (s.scanwidth + SQUEEZED / 2u) / SQUEEZED);
  unsigned across = zoom == 0 ? 2u * s.xres : s.xres;
  return std::max(1u, (across + FAXXRES / 2) / FAXXRES);
}

// Where the page's status row is in the page view: its own line over the
// page; the emulated screen's status row is then left to messages, and a
// notice there is cleared unless it is to stay.
void pagestatus(Word p, Word lines, Word bad, const char* badword, bool keep) {
  const PageView& pv = onview->pv;
  onview->statuspercent = pv.pvpercent;
  std::string row = statusrow(p, lines, bad, badword, pv.pvpercent, pv.pvturn);
  host::display_page_status(row.c_str());
  if (!keep) mess("%s", "");
}

void showstatus(bool keep) {
  Fax& doc = viewed();
  Word p = doc.page;
  Word lines = onview->store.lines;
  Word bad = pagebad(lines, onview->piecebad);
  const char* badword = text(options.displaybad == 0 ? 21 : options.displaybad == 1 ? 22 : 23);
  if (host::display_page_view()) return pagestatus(p, lines, bad, badword, keep);
  // The emulated screen has one status row: a notice to keep stays there.
  if (keep) return;
  // In a terminal, whose users know the window's status row, the scale is
  // told in per cent as there.
  if (host::presentation() == host::Presentation::TTY) {
    onview->statuspercent = onview->pv.pvpercent;
    mess("%s", statusrow(p, lines, bad, badword, screenpercent(), 0).c_str());
    return;
  }
  const char* id = doc.nearesttext(p, &PageRec::faxid, 0);
  const char* date = doc.nearesttext(p, &PageRec::datetime, 0);
  Word last = doc.maxpages;
  onview->statuspercent = onview->pv.pvpercent;
  mess(4, id != nullptr ? id : UNKNOWNFAX, date != nullptr ? date : NODATE, text(doc.ptab[p].high ? 5 : 6),
       pagelength(lines), static_cast<unsigned>(bad), badword, static_cast<unsigned>(onview->store.rowstep),
       hreduction(),
       onview->piecename.c_str(), static_cast<unsigned>(doc.ptab[last].pagenum));
}

}  // namespace

std::string ellipsized(const std::string& text, std::size_t width) {
  if (text.size() <= width || width < 5) return text.substr(0, width);
  std::size_t tail = (width - 3) / 2;
  return text.substr(0, width - 3 - tail) + "..." + text.substr(text.size() - tail);
}

void status() { showstatus(false); }

}  // namespace ranfold
