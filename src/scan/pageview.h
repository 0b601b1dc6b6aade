// The page view: the page in the store drawn at a screen's own pixel size,
// as grey levels. Shrinking averages the area of each screen pixel, so a
// stroke one fax pixel wide stays visible at any scale; enlarging keeps
// pixels sharp. The page may be turned by quarter turns in the view (the
// store keeps its lines as decoded), and is placed by a scroll position in
// screen pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/types.h"

namespace ranfold {

struct Store;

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

// The page as the view reads it: `width` pixels a line, each of the store's
// lines `rowheight` fax pixels high (2 on normal-resolution pages, so that
// the page keeps its proportions, 1 on fine ones).
struct PvPage {
  int width;
  int rowheight;
};

// The page as drawn: bitmap, its scale and where it lies in the view.
struct PvGeometry {
  int w = 0, h = 0;          // the view
  int cols = 0, rows = 0;    // the bitmap
  int ax = 1, ay = 1;        // fax pixels of a bitmap pixel
  long sw = 0, sh = 0;       // the scaled page
  long ox = 0, oy = 0;       // where the scaled page's corner lies in the view
  bool operator==(const PvGeometry&) const = default;
};

// An axis of the scaling: for each screen pixel of the scaled page, either
// the bitmap pixel under its centre or the edges of its area.
struct PvAxis {
  bool nearest = true;
  std::vector<int> at;     // nearest: the bitmap pixel
  std::vector<long> from;  // area: edges in 1/256 bitmap pixels
  std::vector<long> to;
};

// What the last paint drew and reckoned, kept for the next.
struct PvCache {
  PvGeometry geo;            // of the last paint
  PvPage page = {SCANPIXELS, 1};
  Byte turn = 0;
  bool stale = true;       // the store changed since the last paint
  std::vector<Byte> frame;
  std::vector<Byte> turned;  // the bitmap of a turned page, rows of `stride` bytes
  std::size_t stride = 0;
  bool turnedvalid = false;
  PvAxis across, down;       // for screen columns and rows from the page's corner
  std::vector<Byte> linebytes;   // one bitmap row, a byte a pixel
  std::vector<std::uint32_t> prefix;  // white pixels before each column
  std::vector<std::uint64_t> acc;
  long lastrow = -1;       // bitmap row of the last nearest screen row
  std::vector<Byte> white;  // a missing line
};

// The page view of the viewer: how it scales, turns and is scrolled, kept
// from page to page except the scroll position, which the page loop sets to
// the top of each new page; and what its last paint drew.
struct PageView {
  Byte pvfit = PVWIDTH;
  Byte pvlastfit = PVWIDTH;  // the fit chosen last, which a zoom goes back to
  Word pvpercent = 100;  // the scale of PVZOOM, and of every fit once reckoned
  Byte pvturn = 0;       // quarter turns clockwise, 0 to 3
  long pvleft = 0;       // scroll position: the view's top left corner on the
  long pvtop = 0;        // scaled page, in screen pixels
  const Store* store = nullptr;  // the page viewed; none: an empty page
  PvCache st;
};

// Draws the view of `w` x `h` pixels, one byte a pixel (0 black, 255
// white), and gives the frame, which stays valid until the next call.
// Lines come from the store as the renderer shows them (damaged lines as
// the display of bad lines asks).
const Byte* pvpaint(PageView& v, int w, int h, PvPage page);
// A scroll position down the page past any page's end: the paint puts the
// view at the page's bottom.
constexpr long PVEND = 1L << 40;
// The store's lines changed: the next paint reads them afresh.
void pvtouch(PageView& v);

// The scaled page's size in screen pixels for a view of w x h, as pvpaint
// would draw it.
struct PvSize {
  long width;
  long height;
};
PvSize pvscaled(const PageView& v, int w, int h, PvPage page);

// Commands; each gives FALSE when it could change nothing (at a limit), and
// the caller beeps. They act on the view of the last paint.
Bool pvscroll(PageView& v, long dx, long dy);  // screen pixels; positive: further right or down
Bool pvscrollto(PageView& v, long left, long top);
Bool pvsetfit(PageView& v, Byte fit);
// A zoom step in (dir > 0) or out about the view's point (px, py); the
// point of the page under it stays there; a negative px stands for the
// view's centre.
Bool pvzoomstep(PageView& v, int dir, int px, int py);
// Turns by quarter turns clockwise (negative: counter-clockwise).
Bool pvturnby(PageView& v, int quarters);
// A box of the store's pixels: `left` to `right` across its lines, `top` to
// `bottom` down them, the far edges just past the box.
struct PvBox {
  long left, top, right, bottom;
};
// Where the box lies in the view of the last paint's size, in its pixels,
// as the page is now turned, scaled and scrolled.
PvBox pvplace(const PageView& v, PvPage page, PvBox box);
// Scrolls the view so that the next paint shows the box: where it shows
// whole already the view stays; else the box comes a third of the way down
// the view and as far across as it fits.
void pvshowbox(PageView& v, PvPage page, PvBox box);
// The view's size and scroll limits as of the last paint.
long pvmaxleft(const PageView& v);
long pvmaxtop(const PageView& v);

}  // namespace ranfold
