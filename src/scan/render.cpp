// Drawing page lines into video memory. One page line makes one screen row of
// 80 bytes at every zoom; only the horizontal scale changes.
#include <algorithm>
#include <array>
#include <cstring>

#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {

namespace {


constexpr int ROWBYTES = 80;
constexpr Byte PADPATTERN = 0xAA;
constexpr Byte BADPATTERN = 0x99;
constexpr Word SQZPIXELS = 576;  // the squeezed view's pixels, between its margins
constexpr Word XMAX = 17;        // x at the right end of a line of SCANPIXELS, full size

// The furthest a view may start and still read whole rows from the line:
// bytes 56 and 136 of a line of SCANPIXELS.
Word zoom0last(const Store& s) { return static_cast<Word>(s.scanbytes - 2 * ROWBYTES); }
Word zoom2last(const Store& s) { return static_cast<Word>(s.scanbytes - ROWBYTES); }

// The squeezed view keeps pixels 0, 3, ..., 21 of each 24-pixel group: bits
// 7, 4, 1 of the first byte, 6, 3, 0 of the second and 5, 2 of the third.
// One table per byte of the group places its kept bits in the output byte.
struct SqzBit {
  int from;
  int to;
};
constexpr SqzBit sqzbits[3][3] = {
    {{7, 7}, {4, 6}, {1, 5}},
    {{6, 4}, {3, 3}, {0, 2}},
    {{5, 1}, {2, 0}, {-1, 0}},
};

constexpr std::array<std::array<Byte, 256>, 3> makesqztab() {
  std::array<std::array<Byte, 256>, 3> t = {};
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 256; ++v) {
      int out = 0;
      for (const SqzBit& b : sqzbits[k]) {
        if (b.from >= 0 && (v >> b.from & 1) != 0) out |= 1 << b.to;
      }
      t[k][v] = static_cast<Byte>(out);
    }
  }
  return t;
}
constexpr std::array<std::array<Byte, 256>, 3> sqztab = makesqztab();

constexpr std::array<Byte, 256> makezoomtab() {
  std::array<Byte, 256> t = {};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<Byte>((v >> 4 & 8) | (v >> 3 & 4) | (v >> 2 & 2) | (v >> 1 & 1));
  return t;
}

Word videolines(const Renderer& r) { return r.screen != nullptr ? r.screen->videolines : 0; }

Word rowstep(const Store& s) { return s.rowstep > 1 ? s.rowstep : Word{1}; }

// The page lines the screen spans: one of every rowstep is shown.
Word viewlines(const Renderer& r) { return static_cast<Word>(rowstep(*r.store) * videolines(r)); }

// Whether page line dy is one the screen shows: the middle one of each
// rowstep lines (the second of two, as fine pages show them).
bool shownrow(const Store& s, Word dy) { return dy % rowstep(s) == rowstep(s) / 2; }

void setymax(ScreenView& v, Word lines, Word vl) { v.ymax = lines > vl ? static_cast<Word>(lines - vl) : 0; }

unsigned rowoffset(const Renderer& r, Word row) {
  const VideoModes& s = *r.screen;
  if (s.cga) return s.videooff + (row & 1u) * 8192u + (row / 2u) * ROWBYTES;
  return s.videooff + static_cast<unsigned>(row) * ROWBYTES;
}

Byte* video(const Renderer& r, Word off) { return r.screen->videobase + off; }

}  // namespace

const std::array<Byte, 256> zoomtab = makezoomtab();
const std::array<Byte, MAXSCANBYTES> badscanbuf = [] {
  std::array<Byte, MAXSCANBYTES> t = {};
  t.fill(BADPATTERN);
  return t;
}();


// A bad line gives way to the pattern or to the last good line above it, as
// displaybad asks.
const Byte* shownline(const Store& s, Word dy) {
  if (dy >= s.lines || s.scanlinep == nullptr || s.scanlinep[dy] == nullptr) return nullptr;
  Byte m = s.badscan[dy];
  if (m != 0) {
    if (options.displaybad == 0) return badscanbuf.data();
    if (m < options.displaybad && m <= dy && s.scanlinep[dy - m] != nullptr) return s.scanlinep[dy - m];
  }
  return s.scanlinep[dy];
}

void setzoomtable(RenderTables& t) {
  std::memset(t.sqzary, PADPATTERN, sizeof t.sqzary);
  std::memset(t.zoomary, 0, sizeof t.zoomary);
}

void showzoom(Renderer& r, const Byte* scan, Word off) {
  Byte* zoomary = r.tables.zoomary;
  for (int i = 0; i < ROWBYTES; ++i) {
    zoomary[i] = static_cast<Byte>(zoomtab[scan[2 * i]] << 4 | zoomtab[scan[2 * i + 1]]);
  }
  std::memcpy(video(r, off), zoomary, ROWBYTES);
}

void showsqz(Renderer& r, const Byte* scan, Word off) {
  Byte* sqzary = r.tables.sqzary;
  for (int i = 0; i < 72; ++i) {
    const Byte* g = scan + 3 * i;
    sqzary[4 + i] = sqztab[0][g[0]] | sqztab[1][g[1]] | sqztab[2][g[2]];
  }
  std::memcpy(video(r, off), sqzary, ROWBYTES);
}

namespace {

// A line wider than SCANPIXELS squeezed into the same 576 pixels: pixel i of
// the view is the line's pixel under its centre, (i + 1/2) * width / 576.
void showfit(Renderer& r, const Byte* scan, Word off) {
  Byte* sqzary = r.tables.sqzary;
  for (int i = 0; i < SQZPIXELS / 8; ++i) {
    Byte out = 0;
    for (int b = 0; b < 8; ++b) {
      unsigned long px = (2ul * (8 * i + b) + 1) * r.store->scanwidth / (2 * SQZPIXELS);
      out = static_cast<Byte>(out << 1 | (scan[px / 8] >> (7 - px % 8) & 1));
    }
    sqzary[4 + i] = out;
  }
  std::memcpy(video(r, off), sqzary, ROWBYTES);
}

// A page of xres pixels an inch across is shown as wide as a page of the
// fax's 204 would be at the same scale, its pixels taken as the half-size
// view takes pixels 0, 2, 4, ...: screen pixel c of the whole line is the
// line's pixel c * xres / 102 at half size and c * xres / 204 at full size,
// that is (c * num) / den.
constexpr unsigned long FAXXRES = 204;
constexpr unsigned long STEP0 = 16, STEP2 = 64;  // screen pixels a step of x moves
struct Across {
  unsigned long num, den;
};
Across across(const Store& s, Word zoom) { return {zoom == 0 ? 2ul * s.xres : s.xres, FAXXRES}; }
unsigned long xstep(Word zoom) { return zoom == 0 ? STEP0 : STEP2; }

// The screen pixels the whole line takes: those whose pixel lies in it.
unsigned long scaledpixels(const Store& s, Word zoom) {
  Across a = across(s, zoom);
  return s.scanwidth == 0 ? 0 : (a.den * s.scanwidth - 1) / a.num + 1;
}

// The first screen pixel of the view that still ends within the line.
unsigned long scaledlast(const Store& s, Word zoom) {
  unsigned long w = scaledpixels(s, zoom), screen = 8 * ROWBYTES;
  return w > screen ? w - screen : 0;
}

// Beyond the line's end the row is white, as a narrow page is padded.
void showscaled(Renderer& r, const Byte* scan, Word off) {
  const Store& s = *r.store;
  Word zoom = r.view->zoom;
  Across a = across(s, zoom);
  unsigned long from = std::min(r.view->x * xstep(zoom), scaledlast(s, zoom));
  Byte* row = r.tables.zoomary;
  for (int i = 0; i < ROWBYTES; ++i) {
    unsigned out = 0;
    for (int b = 0; b < 8; ++b) {
      unsigned long px = (from + 8ul * i + b) * a.num / a.den;
      out = out << 1 | (px < s.scanwidth ? (scan[px / 8] >> (7 - px % 8) & 1u) : 1u);
    }
    row[i] = static_cast<Byte>(out);
  }
  std::memcpy(video(r, off), row, ROWBYTES);
}

}  // namespace

Word xlimit(const Renderer& r) {
  const Store& s = *r.store;
  if (s.xres != 0) {
    Word zoom = r.view->zoom == 0 ? Word{0} : Word{2};
    unsigned long step = xstep(zoom);
    return static_cast<Word>((scaledlast(s, zoom) + step - 1) / step);
  }
  if (s.scanbytes == SCANBYTES) return XMAX;
  if (r.view->zoom == 0) return static_cast<Word>((zoom0last(s) + 1) / 2);
  return static_cast<Word>((zoom2last(s) + 7) / 8);
}

void showline(Renderer& r, Word dy) {
  if (r.pv != nullptr) pvtouch(*r.pv);
  if (!shownrow(*r.store, dy)) return;
  const ScreenView& v = *r.view;
  // A line above y wraps to a row far below the screen.
  Word row = static_cast<Word>(static_cast<Word>(dy - v.y) / rowstep(*r.store));
  // The geometry outlives the graphics screen; the text screen is not drawn on.
  if (row >= videolines(r) || !screenmode || r.screen->videobase == nullptr) return;
  Word off = static_cast<Word>(rowoffset(r, row));
  const Store& s = *r.store;
  const Byte* src = shownline(s, dy);
  if (src == nullptr) {
    std::memset(video(r, off), PADPATTERN, ROWBYTES);
    return;
  }
  if (s.xres != 0) {
    v.zoom == 1 ? showfit(r, src, off) : showscaled(r, src, off);
  } else if (v.zoom == 0) {
    Word from = static_cast<Word>(2 * v.x);
    showzoom(r, src + (from < zoom0last(s) ? from : zoom0last(s)), off);
  } else if (v.zoom == 1) {
    s.scanbytes == SCANBYTES ? showsqz(r, src, off) : showfit(r, src, off);
  } else {
    Word from = static_cast<Word>(8 * v.x);
    std::memcpy(video(r, off), src + (from < zoom2last(s) ? from : zoom2last(s)), ROWBYTES);
  }
}

Bool showscan(Renderer& r, ScanRef scan, Bool bad) {
  Store& s = *r.store;
  Bool stored = writescan(s, scan, bad);
  showline(r, stored ? static_cast<Word>(s.lines - 1) : s.lines);
  return stored;
}

void movefax(Renderer& r) {
  ScreenView& v = *r.view;
  Word vl = viewlines(r);
  setymax(v, r.store->lines, vl);
  if (v.y > v.ymax) v.y = v.ymax;
  for (unsigned dy = v.y; dy < static_cast<unsigned>(v.y) + vl; ++dy) showline(r, static_cast<Word>(dy));
}

void addpadlines(Renderer& r) {
  Word vl = viewlines(r);
  setymax(*r.view, r.store->lines, vl);
  for (Word dy = r.store->lines; dy < vl; ++dy) showline(r, dy);
}

}  // namespace ranfold
