// The page overview: its grid, its painter and its own key loop, which
// watches the pictures being made between keys and never waits for them.
#include "driver/overview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "decode/fax.h"
#include "driver/keytable.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/keys.h"
#include "host/keywords.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

// An A4 sheet's length to the fax width, both in inches.
constexpr double SHEET = (297.0 / 25.4) / (1728.0 / 204);
constexpr int SMALLEST = 48;   // the narrowest room before the grid scrolls
constexpr int FRAMEGAP = 2;    // between a picture and its frame
constexpr int FRAMEWIDTH = 3;
constexpr Byte FRAMEGREY = 255;
constexpr Byte ONVIEWGREY = 0xB0;  // the thin frame of the page the overview opened over
constexpr Byte BLANKGREY = 0x90;   // a page not yet made
constexpr int WATCH_MS = 50;  // how long a watch waits for a picture before it looks for keys again
// While pictures come the view is drawn again at most this often: a
// terminal is sent the whole picture each time.
constexpr auto REDRAWEVERY = std::chrono::milliseconds(150);
constexpr Word WAITLONG = 0xFFFF;
constexpr int MAKINGTEXT = 256, MADETEXT = 257;

Overview& ov() { return onview->overview; }

int roomheight(int roomw) { return std::max(1, static_cast<int>(std::lround(roomw * SHEET))); }

// The widest room for `cols` columns of `pages` in the view, 0 when none fits.
int roomfor(int w, int h, int cols, int pages) {
  int rows = (pages + cols - 1) / cols;
  int across = w / cols - 2 * OVERVIEWMARGIN;
  int down = static_cast<int>((h / rows - 2 * OVERVIEWMARGIN) / SHEET);
  return std::max(0, std::min(across, down));
}

}  // namespace

OverviewGrid overviewgrid(int w, int h, Word pages) {
  int n = std::max<int>(1, pages);
  OverviewGrid g;
  int best = 0;
  for (int cols = 1; cols <= n; ++cols) {
    int room = roomfor(w, h, cols, n);
    if (room > best) {
      best = room;
      g.cols = cols;
    }
  }
  if (best < SMALLEST) {
    // Too many pages to show at once at a size that tells them apart.
    best = std::max(1, std::min(SMALLEST, w - 2 * OVERVIEWMARGIN));
    g.cols = std::max(1, w / (best + 2 * OVERVIEWMARGIN));
  }
  g.roomw = best;
  g.roomh = roomheight(best);
  g.cellw = g.roomw + 2 * OVERVIEWMARGIN;
  g.cellh = g.roomh + 2 * OVERVIEWMARGIN;
  int allrows = (n + g.cols - 1) / g.cols;
  g.rows = std::clamp(h / g.cellh, 1, allrows);
  g.left = std::max(0, (w - g.cols * g.cellw) / 2);
  g.top = std::max(0, (h - g.rows * g.cellh) / 2);
  return g;
}

GridBox overviewroom(const OverviewGrid& g, Word page, Word firstrow) {
  int i = static_cast<int>(page) - 1;
  int row = i / g.cols - static_cast<int>(firstrow), col = i % g.cols;
  return {g.left + col * g.cellw + OVERVIEWMARGIN, g.top + row * g.cellh + OVERVIEWMARGIN, g.roomw, g.roomh};
}

GridBox overviewplace(const GridBox& room, int pw, int ph) {
  return {room.x + (room.w - pw) / 2, room.y, pw, ph};
}

namespace {

// The pages the grid shows: the table's, and those the thread found beyond
// it (a bare stream's are found as they are decoded).
Word gridpages(Overview& o) {
  PageThumbs::Progress pr = o.thumbs.progress();
  o.pages = std::max<Word>({o.pages, 1, viewed().maxpages, static_cast<Word>(o.pictures.size()), pr.pages});
  return o.pages;
}

void box(std::vector<Byte>& out, int w, int h, GridBox b, Byte grey) {
  for (int y = std::max(0, b.y); y < std::min(h, b.y + b.h); ++y) {
    int from = std::max(0, b.x), to = std::min(w, b.x + b.w);
    if (to > from) std::memset(&out[static_cast<std::size_t>(y) * w + from], grey, static_cast<std::size_t>(to - from));
  }
}

// A frame `width` thick round the box, `gap` away from it.
void frame(std::vector<Byte>& out, int w, int h, GridBox b, int gap, int width, Byte grey) {
  int x0 = b.x - gap - width, y0 = b.y - gap - width, fw = b.w + 2 * (gap + width), fh = b.h + 2 * (gap + width);
  box(out, w, h, {x0, y0, fw, width}, grey);
  box(out, w, h, {x0, y0 + fh - width, fw, width}, grey);
  box(out, w, h, {x0, y0, width, fh}, grey);
  box(out, w, h, {x0 + fw - width, y0, width, fh}, grey);
}

// The picture as the page view shows the page: black and white exchanged
// when the user asked for it.
void blit(std::vector<Byte>& out, int w, int h, GridBox at, const thumb::Grey& pic) {
  Byte flip = options.inverse ? 0xFF : 0x00;
  for (int r = 0; r < pic.height; ++r) {
    int y = at.y + r;
    if (y < 0 || y >= h) continue;
    for (int c = 0; c < pic.width; ++c) {
      int x = at.x + c;
      if (x >= 0 && x < w)
        out[static_cast<std::size_t>(y) * w + x] = pic.pixels[static_cast<std::size_t>(r) * pic.width + c] ^ flip;
    }
  }
}

// The pictures taken so far were made for the grid on view (not for one
// of another size, before the window changed).
bool fresh(const Overview& o) {
  const PageThumbs::Job& job = o.thumbs.job();
  return job.boxw == o.grid.roomw && job.boxh == o.grid.roomh;
}

// Where page p is, or would be, drawn: its picture, else the blank of an
// A4 sheet that stands for it.
GridBox pagebox(const Overview& o, Word p) {
  GridBox room = overviewroom(o.grid, p, o.firstrow);
  if (p <= o.pictures.size() && fresh(o))
    return overviewplace(room, o.pictures[p - 1u].width, o.pictures[p - 1u].height);
  return room;
}

// The row of the chosen page on view.
void keepchosen(Overview& o) {
  Word row = static_cast<Word>((o.chosen - 1u) / static_cast<unsigned>(o.grid.cols));
  if (row < o.firstrow) o.firstrow = row;
  if (row >= o.firstrow + o.grid.rows) o.firstrow = static_cast<Word>(row - o.grid.rows + 1);
}

}  // namespace

const Byte* paintoverview(int width, int height) {
  Overview& o = ov();
  Word pages = gridpages(o);
  o.grid = overviewgrid(width, height, pages);
  o.chosen = std::clamp<Word>(o.chosen, 1, pages);
  keepchosen(o);
  o.frame.assign(static_cast<std::size_t>(width) * height, PVBACKGROUND);
  Word first = static_cast<Word>(o.firstrow * o.grid.cols + 1);
  Word last = static_cast<Word>(std::min<int>(pages, (o.firstrow + o.grid.rows) * o.grid.cols));
  for (Word p = first; p <= last; ++p) {
    GridBox b = pagebox(o, p);
    if (p <= o.pictures.size() && fresh(o))
      blit(o.frame, width, height, b, o.pictures[p - 1u]);
    else
      box(o.frame, width, height, b, BLANKGREY);
    if (p == o.chosen)
      frame(o.frame, width, height, b, FRAMEGAP, FRAMEWIDTH, FRAMEGREY);
    else if (p == o.openedon)
      frame(o.frame, width, height, b, FRAMEGAP, 1, ONVIEWGREY);
  }
  return o.frame.data();
}

namespace {

// The pictures the thread made since the last look; true when there were.
bool fetch(Overview& o) {
  bool more = false;
  thumb::Grey pic;
  while (o.thumbs.picture(static_cast<Word>(o.pictures.size() + 1), pic)) {
    o.pictures.push_back(std::move(pic));
    more = true;
  }
  return more;
}

// The pictures are made for the grid on view: again when it changed its
// size (the window did) or another file is on view.
PageThumbs::Job jobonview(const Overview& o) {
  return {fn, viewed().opts, options.storedorder != FALSE, o.grid.roomw, o.grid.roomh};
}

bool making(const Overview& o) {
  PageThumbs::Job job = jobonview(o);
  const PageThumbs::Job& was = o.thumbs.job();
  return o.file == onview->current && o.thumbs.started() && was.path == job.path &&
         was.storedorder == job.storedorder && was.boxw == job.boxw && was.boxh == job.boxh;
}

void keepmaking(Overview& o) {
  if (making(o)) return;
  PageThumbs::Job job = jobonview(o);
  o.file = onview->current;
  o.pictures.clear();
  o.thumbs.start(job);
  host::display_page_changed();
}

void tell(Overview& o) {
  PageThumbs::Progress pr = o.thumbs.progress();
  Word pages = gridpages(o);
  std::string name = o.chosen <= viewed().maxpages ? viewed().pagename(o.chosen) : std::to_string(o.chosen);
  std::string row = pr.finished ? messtext(MADETEXT, name.c_str(), static_cast<unsigned>(pages))
                                : messtext(MAKINGTEXT, name.c_str(), static_cast<unsigned>(pages),
                                           static_cast<unsigned>(o.pictures.size()));
  if (!pr.problem.empty()) row += "  (" + pr.problem + ")";
  // A new row draws the view again.
  if (row == o.told) return;
  o.told = row;
  host::display_page_status(row.c_str());
}

// A key, the pictures taken as they come meanwhile. While some are still
// being made a key script's "await" waits for them, as a user who watches
// the screen does.
KeyPress overviewkey(Overview& o) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point drawn{};
  // What a key changed is drawn at once.
  bool stale = true, toldfinished = false;
  for (;;) {
    // The grid drawn last tells the size the pictures are made at.
    keepmaking(o);
    // Asked before the pictures are taken: when it says all are made, all
    // are taken.
    PageThumbs::Progress pr = o.thumbs.progress();
    stale = fetch(o) || stale;
    stale = stale || (pr.finished && !toldfinished);
    // The last picture is drawn at once, the others a few times a second.
    if (stale && (pr.finished || Clock::now() - drawn >= REDRAWEVERY)) {
      host::display_page_changed();
      tell(o);
      toldfinished = pr.finished;
      drawn = Clock::now();
      stale = false;
    }
    host::set_awaited(!pr.finished);
    if (host::kbhit()) return kbdpress(0);
    // Drawing the view may have given the grid another size.
    host::key_idle();
    if (host::kbhit()) return kbdpress(0);
    if (!making(o)) continue;
    if (pr.finished && o.pictures.size() >= pr.made) return kbdpress(WAITLONG);
    o.thumbs.waitfor(static_cast<Word>(o.pictures.size()), WATCH_MS);
  }
}

// The page whose room holds the view's pixel x, y (of the page area); 0
// for none.
Word pageat(Overview& o, int x, int y) {
  const OverviewGrid& g = o.grid;
  if (x < g.left || y < g.top) return 0;
  int col = (x - g.left) / g.cellw, row = (y - g.top) / g.cellh;
  if (col >= g.cols || row >= g.rows) return 0;
  int p = (row + static_cast<int>(o.firstrow)) * g.cols + col + 1;
  if (p > static_cast<int>(gridpages(o))) return 0;
  // In the room of the page's picture, not in the margin between cells.
  GridBox room = overviewroom(g, static_cast<Word>(p), o.firstrow);
  bool in = x >= room.x && x < room.x + room.w && y >= room.y && y < room.y + room.h;
  return in ? static_cast<Word>(p) : 0;
}

// What the mouse did: a click opens the page under it (true); the wheel
// scrolls the rows; the size of the view may have changed.
bool mouse(Overview& o) {
  host::MouseAct a;
  bool open = false;
  while (host::display_take_mouse(&a)) {
    if (a.kind == host::MouseAct::CLICK && !open) {
      Word p = pageat(o, a.x, a.y);
      if (p != 0) {
        o.chosen = p;
        open = true;
      }
    } else if (a.kind == host::MouseAct::SCROLL && a.dy != 0) {
      int rows = (static_cast<int>(gridpages(o)) + o.grid.cols - 1) / o.grid.cols;
      int top = std::clamp(static_cast<int>(o.firstrow) + a.dy, 0, std::max(0, rows - o.grid.rows));
      o.firstrow = static_cast<Word>(top);
      // The frame stays on view, on the page nearest its place.
      int row = static_cast<int>(o.chosen - 1u) / o.grid.cols;
      int col = static_cast<int>(o.chosen - 1u) % o.grid.cols;
      row = std::clamp(row, top, top + o.grid.rows - 1);
      o.chosen = static_cast<Word>(std::min<int>(row * o.grid.cols + col + 1, gridpages(o)));
    }
  }
  host::display_page_changed();
  return open;
}

// The frame moved by a key's command; false for a command the overview
// does not take.
bool move(Overview& o, Command c) {
  int n = static_cast<int>(gridpages(o)), p = static_cast<int>(o.chosen), cols = o.grid.cols;
  int screenful = cols * o.grid.rows;
  switch (c) {
    case Command::LEFT: p -= 1; break;
    case Command::RIGHT: p += 1; break;
    case Command::UP: p -= cols; break;
    case Command::DOWN: p += cols; break;
    case Command::UPFAR: case Command::PAGEUP: p -= screenful; break;
    case Command::DOWNFAR: case Command::PAGEDOWN: p += screenful; break;
    case Command::TOP: case Command::FIRSTPAGE: p = 1; break;
    case Command::BOTTOM: case Command::LASTPAGE: p = n; break;
    default: return false;
  }
  p = std::clamp(p, 1, n);
  if (p == static_cast<int>(o.chosen)) beep();
  o.chosen = static_cast<Word>(p);
  host::display_page_changed();
  return true;
}

bool enter(const KeyPress& k) {
  return k.word == host::KEY_ENTER || k.word == host::KEY_PADENTER || (k.word == 0 && k.key == 13);
}

// The page view as it was: its painter, its status row, and the script's
// wait left to the search where one is under way.
void leave() {
  host::display_set_painter(paintpage);
  host::set_awaited(onview->search.looking != 0 || onview->search.show);
  host::display_page_changed();
}

}  // namespace

bool overview() {
  if (!host::display_page_view()) return false;
  Overview& o = ov();
  if (o.file != onview->current) {
    // What was made was of another file.
    o.thumbs.stop();
    o.pictures.clear();
    o.pages = 0;
    o.file = -1;
  }
  o.openedon = o.chosen = viewed().page;
  o.told.clear();
  o.firstrow = 0;
  // A notice of the page stays behind: the status row tells the overview.
  mess("%s", "");
  // The first grid is reckoned at the page view's size; the painter keeps
  // it to the view's.
  const PvGeometry& geo = onview->pv.st.geo;
  o.grid = overviewgrid(geo.w, geo.h, gridpages(o));
  host::display_set_painter(paintoverview);
  bool open = false;
  for (;;) {
    KeyPress k = overviewkey(o);
    if (enter(k)) {
      open = true;
      break;
    }
    Command c = keycommand(k, true);
    if (c == Command::MOUSE) {
      if ((open = mouse(o))) break;
    } else if (c == Command::LEAVE || c == Command::OVERVIEW) {
      break;
    } else if (c == Command::DROP) {
      // Files dropped on the window open from the page view.
      host::push_key(host::DROPKEY);
      break;
    } else if (c == Command::FULLSCREEN) {
      host::display_toggle_full_screen();
    } else {
      move(o, c);
    }
  }
  Word chosen = std::min(o.chosen, viewed().maxpages);
  leave();
  if (!open || chosen == 0 || chosen == viewed().page) return false;
  viewed().page = chosen;
  return true;
}

}  // namespace ranfold
