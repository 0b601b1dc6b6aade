// The page view: the page in the store drawn at a screen's own pixel size,
// as grey levels. Shrinking averages the area of each screen pixel, so a
// stroke one fax pixel wide stays visible at any scale; enlarging keeps
// pixels sharp. The page may be turned by quarter turns in the view (the
// store keeps its lines as decoded), and is placed by a scroll position in
// screen pixels.
#pragma once
#include "host/types.h"

namespace ranfold {

// How the page is scaled to the view.
enum PvFit : Byte {
  PVWIDTH,  // the page's width fills the view's width
  PVPAGE,   // the whole page fits in the view
  PVTRUE,   // one fax pixel a screen pixel across
  PVZOOM,   // pvpercent of the true size
};
constexpr Word PVZOOMMIN = 25;
constexpr Word PVZOOMMAX = 400;

// Grey level of the view outside the page.
constexpr Byte PVBACKGROUND = 0x50;

// View state, kept from page to page except the scroll position, which the
// page loop sets to the top of each new page.
extern Byte pvfit;
extern Word pvpercent;  // the scale of PVZOOM, and of every fit once reckoned
extern Byte pvturn;     // quarter turns clockwise, 0 to 3
extern long pvleft;     // scroll position: the view's top left corner on the
extern long pvtop;      // scaled page, in screen pixels

// The page as the view reads it: `width` pixels a line, each of the store's
// lines `rowheight` fax pixels high (2 on normal-resolution pages, so that
// the page keeps its proportions, 1 on fine ones).
struct PvPage {
  int width;
  int rowheight;
};

// Draws the view of `w` x `h` pixels, one byte a pixel (0 black, 255
// white), and gives the frame, which stays valid until the next call.
// Lines come from the store as the renderer shows them (damaged lines as
// the display of bad lines asks).
const Byte* pvpaint(int w, int h, PvPage page);
// The store's lines changed: the next paint reads them afresh.
void pvtouch();

// The scaled page's size in screen pixels for a view of w x h, as pvpaint
// would draw it.
struct PvSize {
  long width;
  long height;
};
PvSize pvscaled(int w, int h, PvPage page);

// Commands; each gives FALSE when it could change nothing (at a limit), and
// the caller beeps. They act on the view of the last paint.
Bool pvscroll(long dx, long dy);  // screen pixels; positive: further right or down
Bool pvscrollto(long left, long top);
Bool pvsetfit(Byte fit);
// A zoom step in (dir > 0) or out about the view's point (px, py); the
// point of the page under it stays there; a negative px stands for the
// view's centre.
Bool pvzoomstep(int dir, int px, int py);
// Turns by quarter turns clockwise (negative: counter-clockwise).
Bool pvturnby(int quarters);
// The view's size and scroll limits as of the last paint.
long pvmaxleft();
long pvmaxtop();

}  // namespace ranfold
