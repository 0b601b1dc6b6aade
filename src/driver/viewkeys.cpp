// The keys and the mouse of the page view, and the key that switches between
// it and the emulated screen. In the page view the design's keys keep their
// meaning: they scroll by as much of the page as they scroll the emulated
// screen, and the width key steps through the fits.
#include <algorithm>

#include "container/faxhead.h"
#include "driver/viewer.h"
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

constexpr Word SWITCHKEY = host::KEY_F2;

// Fax pixels in screen pixels at the scale on view, at least one.
long onscreen(long fax) {
  long px = fax * pvpercent / 100;
  return px > 0 ? px : 1;
}

void moved(Bool ok) {
  if (!ok) beep();
}

void changed(Bool ok) {
  if (!ok) return beep();
  status();
}

Byte nextfit() { return pvfit == PVWIDTH ? PVPAGE : pvfit == PVPAGE ? PVTRUE : PVWIDTH; }

// The design's moving keys and the width key, in the page view.
bool designkey(Word key) {
  switch (key) {
    case '1': case host::KEY_END: moved(pvscrollto(pvleft, pvmaxtop())); return true;
    case '2': case host::KEY_DOWN: moved(pvscroll(0, onscreen(SMALLSTEP))); return true;
    case '3': case host::KEY_PGDN: case host::KEY_CTRL_DOWN: moved(pvscroll(0, onscreen(LARGESTEP))); return true;
    case '7': case host::KEY_HOME: moved(pvscrollto(pvleft, 0)); return true;
    case '8': case host::KEY_UP: moved(pvscroll(0, -onscreen(SMALLSTEP))); return true;
    case '9': case host::KEY_PGUP: case host::KEY_CTRL_UP: moved(pvscroll(0, -onscreen(LARGESTEP))); return true;
    case '4': case host::KEY_LEFT: moved(pvscroll(-onscreen(ACROSSSTEP), 0)); return true;
    case '6': case host::KEY_RIGHT: moved(pvscroll(onscreen(ACROSSSTEP), 0)); return true;
    case host::KEY_CTRL_LEFT: moved(pvscroll(-JUMP * onscreen(ACROSSSTEP), 0)); return true;
    case host::KEY_CTRL_RIGHT: moved(pvscroll(JUMP * onscreen(ACROSSSTEP), 0)); return true;
    case '5': case 'S': case host::KEY_ALT_S: case host::KEY_KP5: changed(pvsetfit(nextfit())); return true;
    default: return false;
  }
}

// Keys of the page view alone; in the emulated screen they beep.
bool viewkey(Word key, bool paged) {
  switch (key) {
    case 'W': case 'E': case 'T': case '.': case '>': case ',': case '<': case 'C': case 'K':
      break;
    default:
      return false;
  }
  if (!paged) {
    beep();
    return true;
  }
  switch (key) {
    case 'W': changed(pvsetfit(PVWIDTH)); break;
    case 'E': changed(pvsetfit(PVPAGE)); break;
    case 'T': changed(pvsetfit(PVTRUE)); break;
    case '.': case '>': changed(pvzoomstep(1, -1, -1)); break;
    case ',': case '<': changed(pvzoomstep(-1, -1, -1)); break;
    case 'C': changed(pvturnby(1)); break;
    default: changed(pvturnby(-1)); break;
  }
  return true;
}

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
      moved(pvscroll(a.dx * onscreen(SMALLSTEP), a.dy * onscreen(SMALLSTEP)));
    } else if (a.kind == host::MouseAct::ZOOM) {
      for (int i = 0; i < a.dy; ++i) changed(pvzoomstep(1, a.x, a.y));
      for (int i = 0; i > a.dy; --i) changed(pvzoomstep(-1, a.x, a.y));
    } else {
      pvscroll(-a.dx, -a.dy);
    }
  }
}

}  // namespace

// The page's own width; its lines as high as its pixels are wide, to the
// nearest whole pixel: 2 on normal pages and 1 on fine ones at 204 pixels
// per inch, more on pages of 300 or 400.
const Byte* paintpage(int width, int height) {
  Word p = page;
  int xdpi = ptab[p].xres != 0 ? ptab[p].xres : 204;
  int ydpi = skiprows ? 196 : 98;
  int rowheight = std::max(1, (xdpi + ydpi / 2) / ydpi);
  return pvpaint(width, height, PvPage{scanwidth, rowheight});
}

Bool viewcommand(Word key) {
  bool paged = host::display_page_view();
  if (key == SWITCHKEY) {
    if (!host::display_set_page_view(!paged)) return beep(), TRUE;
    status();
    return TRUE;
  }
  if (key == host::MOUSEKEY) {
    mouse(paged);
    // The key also comes when the window changed its size: a fit drawn at
    // the new size has a new scale, which the status line tells.
    if (paged) host::display_pump(true);
    if (paged && pvpercent != statuspercent && !lastwarn) status();
    return TRUE;
  }
  if (viewkey(key, paged)) return TRUE;
  return paged && designkey(key) ? TRUE : FALSE;
}

}  // namespace ranfold
