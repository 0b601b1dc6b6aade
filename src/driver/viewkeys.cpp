// The keys and the mouse of the page view, and the key that switches between
// it and the emulated screen. In the page view the design's keys keep their
// meaning: they scroll by as much of the page as they scroll the emulated
// screen, and the width key steps through the fits. Its own keys scroll by
// screenfuls and on over the ends of the page, zoom, and fill the screen.
#include <algorithm>

#include "container/faxhead.h"
#include "driver/handoff.h"
#include "driver/keytable.h"
#include "driver/viewer.h"
#include "driver/viewmemory.h"
#include "host/display.h"
#include "host/keys.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

// Steps in fax pixels: 16 lines of a normal page (32 of a fine one), 128
// lines, and 64 pixels across, as the emulated screen moves.
constexpr long SMALLSTEP = 32;
constexpr long LARGESTEP = 256;
constexpr long ACROSSSTEP = 64;
constexpr long JUMP = 9;
constexpr Word FORGOTTEN = 241;  // the view of the fax forgotten

PageView& pv() { return onview->pv; }

// Fax pixels in screen pixels at the scale on view, at least one.
long onscreen(long fax) {
  long px = fax * pv().pvpercent / 100;
  return px > 0 ? px : 1;
}

void moved(Bool ok) {
  if (!ok) beep();
}

void changed(Bool ok) {
  if (!ok) return beep();
  status();
}

Byte nextfit() { return pv().pvfit == PVWIDTH ? PVPAGE : pv().pvfit == PVPAGE ? PVTRUE : PVWIDTH; }

void bottom() { moved(pvscrollto(pv(), pv().pvleft, pvmaxtop(pv()))); }
void down() { moved(pvscroll(pv(), 0, onscreen(SMALLSTEP))); }
void downfar() { moved(pvscroll(pv(), 0, onscreen(LARGESTEP))); }
void top() { moved(pvscrollto(pv(), pv().pvleft, 0)); }
void up() { moved(pvscroll(pv(), 0, -onscreen(SMALLSTEP))); }
void upfar() { moved(pvscroll(pv(), 0, -onscreen(LARGESTEP))); }
void left() { moved(pvscroll(pv(), -onscreen(ACROSSSTEP), 0)); }
void right() { moved(pvscroll(pv(), onscreen(ACROSSSTEP), 0)); }
void leftfar() { moved(pvscroll(pv(), -JUMP * onscreen(ACROSSSTEP), 0)); }
void rightfar() { moved(pvscroll(pv(), JUMP * onscreen(ACROSSSTEP), 0)); }

// A screenful of the view, less a twentieth that stays on view, so that a
// line cut at the edge shows whole after the move.
long screenful() {
  long h = pv().st.geo.h;
  return std::max(1L, h - h / 20);
}

// Within the page a screenful down or up; at its end the page loop goes on
// to the next page, or back to the previous one shown from its end.
bool pagedown() { return pv().pvtop < pvmaxtop(pv()) && pvscroll(pv(), 0, screenful()); }
bool pageup() { return pv().pvtop > 0 && pvscroll(pv(), 0, -screenful()); }

// The fit before the zoom: the fit chosen last.
void zoomfit() { changed(pvsetfit(pv(), pv().pvlastfit)); }

// The notice stays over the status row until the next key.
void forget() {
  if (!forgetview(*onview)) return beep();
  mess(FORGOTTEN);
  keepnotice();
}

// What the commands do in the page view, where it does them otherwise than
// the emulated screen: the design's moving keys and the width key, and the
// page view's own keys. The others do there what they do on the screen.
struct PageCommand {
  Command command;
  void (*run)();
};
constexpr PageCommand pagecommands[] = {
    {Command::BOTTOM, bottom},
    {Command::DOWN, down},
    {Command::DOWNFAR, downfar},
    {Command::TOP, top},
    {Command::UP, up},
    {Command::UPFAR, upfar},
    {Command::LEFT, left},
    {Command::RIGHT, right},
    {Command::LEFTFAR, leftfar},
    {Command::RIGHTFAR, rightfar},
    {Command::WIDTH, [] { changed(pvsetfit(pv(), nextfit())); }},
    {Command::FITWIDTH, [] { changed(pvsetfit(pv(), PVWIDTH)); }},
    {Command::FITPAGE, [] { changed(pvsetfit(pv(), PVPAGE)); }},
    {Command::FITTRUE, [] { changed(pvsetfit(pv(), PVTRUE)); }},
    {Command::ZOOMIN, [] { changed(pvzoomstep(pv(), 1, -1, -1)); }},
    {Command::ZOOMOUT, [] { changed(pvzoomstep(pv(), -1, -1, -1)); }},
    {Command::TURNRIGHT, [] { changed(pvturnby(pv(), 1)); }},
    {Command::TURNLEFT, [] { changed(pvturnby(pv(), -1)); }},
    {Command::SEARCH, [] { searchcommand(Command::SEARCH); }},
    {Command::NEXTHIT, [] { searchcommand(Command::NEXTHIT); }},
    {Command::PREVHIT, [] { searchcommand(Command::PREVHIT); }},
    {Command::ZOOMFIT, zoomfit},
    {Command::FULLSCREEN, [] { host::display_toggle_full_screen(); }},
    {Command::FORGETVIEW, forget},
    {Command::PRINT, printfax},
    {Command::MAIL, mailfax},
};

// A notch of the wheel scrolls as far as a small step.
void mouse(bool paged) {
  host::MouseAct a;
  while (host::display_take_mouse(&a)) {
    if (!paged) {
      // The emulated screen scrolls down and up as its keys do.
      for (int i = 0; i < a.dy && a.kind == host::MouseAct::SCROLL; ++i) host::push_key(host::KEY_DOWN);
      for (int i = 0; i > a.dy && a.kind == host::MouseAct::SCROLL; --i) host::push_key(host::KEY_UP);
      continue;
    }
    if (a.kind == host::MouseAct::SCROLL) {
      moved(pvscroll(pv(), a.dx * onscreen(SMALLSTEP), a.dy * onscreen(SMALLSTEP)));
    } else if (a.kind == host::MouseAct::ZOOM) {
      for (int i = 0; i < a.dy; ++i) changed(pvzoomstep(pv(), 1, a.x, a.y));
      for (int i = 0; i > a.dy; --i) changed(pvzoomstep(pv(), -1, a.x, a.y));
    } else if (a.kind == host::MouseAct::CLICK || a.kind == host::MouseAct::PRESS ||
               a.kind == host::MouseAct::RELEASE) {
      // A click alone chooses nothing on the page; its pair is the double
      // click. The page follows the pointer between press and release.
    } else if (a.kind == host::MouseAct::DOUBLE) {
      // A double click goes between the whole page and its width.
      changed(pvsetfit(pv(), pv().pvfit == PVPAGE ? PVWIDTH : PVPAGE));
    } else {
      pvscroll(pv(), -a.dx, -a.dy);
    }
  }
}

}  // namespace

// The page's own width; its lines as high as its pixels are wide, to the
// nearest whole pixel: 2 on normal pages and 1 on fine ones at 204 pixels
// per inch, 1 on pages of 300 or 400 both ways.
PvPage pageshape() {
  Fax& doc = viewed();
  const PageRec& pg = doc.ptab[doc.page];
  int xdpi = pg.xres != 0 ? pg.xres : 204;
  int ydpi = pg.yres != 0 ? pg.yres : onview->store.rowstep > 1 ? 196 : 98;
  int rowheight = std::max(1, (xdpi + ydpi / 2) / ydpi);
  return PvPage{onview->store.scanwidth, rowheight};
}

const Byte* paintpage(int width, int height) {
  return framehits(pvpaint(pv(), width, height, pageshape()), width, height);
}

Bool viewcommand(Command c) {
  bool paged = host::display_page_view();
  if (c == Command::SWITCHVIEW) {
    // Where there is no page view (a terminal without pictures) the key has
    // nothing to do, and is silent as such keys are.
    if (host::display_set_page_view(!paged)) status();
    return TRUE;
  }
  if (c == Command::MOUSE) {
    mouse(paged);
    // The key also comes when the window changed its size: a fit drawn at
    // the new size has a new scale, which the status line tells.
    if (paged) host::display_pump(true);
    if (paged && pv().pvpercent != onview->statuspercent && !lastwarn) status();
    return TRUE;
  }
  if (!paged) return FALSE;
  if (c == Command::PAGEDOWN) return pagedown() ? TRUE : FALSE;
  if (c == Command::PAGEUP) return pageup() ? TRUE : FALSE;
  for (const PageCommand& p : pagecommands) {
    if (p.command != c) continue;
    p.run();
    return TRUE;
  }
  return FALSE;
}

}  // namespace ranfold
