// The page overview: every page of the file on view at once, as a grid of
// small grey pictures at the page view's size, each page in its true
// proportions, the page chosen framed. Arrows, the mouse and Enter choose
// a page and open it; Esc goes back to the page as it was. The pictures
// are made in the background (thumbpages.h): a page not yet made shows as
// a blank of a page's shape, and each is drawn as it comes.
#pragma once
#include <string>
#include <vector>

#include "driver/thumbpages.h"
#include "host/types.h"
#include "thumb/thumbnail.h"

namespace ranfold {

// A box of the view's pixels.
struct GridBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// The grid in a view of w x h pixels (the page area, under the status
// row): cells of one size, as large as lets every page be on view, down to
// a smallest size below which the grid scrolls by rows. A cell is the room
// of a page's picture, shaped as an A4 sheet of the fax width, with a
// margin round it for the frame.
struct OverviewGrid {
  int cols = 1, rows = 1;  // cells across, and rows of them on view
  int cellw = 1, cellh = 1;
  int left = 0, top = 0;   // the corner of the grid on view
  int roomw = 1, roomh = 1;  // a picture's room in its cell
  bool operator==(const OverviewGrid&) const = default;
};
constexpr int OVERVIEWMARGIN = 8;
OverviewGrid overviewgrid(int w, int h, Word pages);
// The room of page `page` (from 1) when grid row `firstrow` (from 0) is
// the top one on view.
GridBox overviewroom(const OverviewGrid& g, Word page, Word firstrow);
// A picture of pw x ph in its room: centred across, at the room's top.
GridBox overviewplace(const GridBox& room, int pw, int ph);

// The overview of the viewer, kept between its showings: the pictures of
// the file they were made of go on being made while the page is read, and
// show at once when the overview comes again.
struct Overview {
  PageThumbs thumbs;
  int file = -1;  // the file of the command line the pictures are of
  std::vector<thumb::Grey> pictures;  // those taken from the thread so far
  // The most pages the grid has had for the file: it never shrinks, so
  // that the pictures' size, which follows from it, stays.
  Word pages = 0;
  Word chosen = 1;     // the page framed
  Word openedon = 1;   // the page the overview was opened over
  Word firstrow = 0;   // the grid's row at the top of the view
  OverviewGrid grid;   // as last drawn
  std::string told;    // the status row as last given
  std::vector<Byte> frame;  // the view as last drawn
};

// The command of the page view: the overview until the user opens a page
// (true: it is then the document's `page`) or goes back (false). Nothing,
// silently, where there is no page view.
bool overview();
// The overview's painter, in place of the page's while it shows.
const Byte* paintoverview(int width, int height);

}  // namespace ranfold
