// The page view. The page, turned as the view asks, is a bitmap of `cols` x
// `rows` bitmap pixels, each `ax` x `ay` fax pixels; the scaled page is SW x
// SH screen pixels, and screen pixel X covers bitmap columns X * cols / SW
// to (X + 1) * cols / SW. Along an axis that is enlarged each screen pixel
// takes the bitmap pixel under its centre; along one that shrinks it takes
// the share of white in the area it covers, reckoned to 1/256 of a bitmap
// pixel.
#include "scan/pageview.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/display.h"
#include "scan/faxview.h"

namespace ranfold {

namespace {

using Geometry = PvGeometry;
using Axis = PvAxis;

constexpr int SUB = 256;  // sub-pixel steps of an area's edges
constexpr Byte WHITE = 255;
// Zoom steps in percent of the true size.
constexpr std::array<Word, 12> ZOOMSTEPS = {25, 33, 50, 67, 75, 100, 125, 150, 200, 250, 300, 400};

// Bit b of byte v as 0 or 1, one byte for each of the eight pixels.
constexpr std::array<std::array<Byte, 8>, 256> makebits() {
  std::array<std::array<Byte, 8>, 256> t = {};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b) t[v][b] = static_cast<Byte>(v >> (7 - b) & 1);
  return t;
}
constexpr std::array<std::array<Byte, 8>, 256> bits = makebits();

int pvlines(const PageView& v) { return v.store != nullptr ? v.store->lines : 0; }

long scaledsize(double fax, double scale) { return std::max(1L, std::lround(fax * scale)); }

double scaleof(const PageView& v, int w, int h, double tw, double th) {
  switch (v.pvfit) {
    case PVWIDTH: return w / tw;
    case PVPAGE: return std::min(w / tw, h / th);
    case PVTRUE: return 1.0;
    default: return v.pvpercent / 100.0;
  }
}

Geometry geometry(const PageView& v, int w, int h, PvPage page, Byte turn) {
  Geometry g;
  g.w = w;
  g.h = h;
  bool across = (turn & 1) != 0;
  int pagewidth = std::max(1, page.width);
  int rowheight = std::max(1, page.rowheight);
  int lines = pvlines(v);
  g.cols = across ? std::max<int>(1, lines) : pagewidth;
  g.rows = across ? pagewidth : std::max<int>(1, lines);
  g.ax = across ? rowheight : 1;
  g.ay = across ? 1 : rowheight;
  double tw = static_cast<double>(g.cols) * g.ax, th = static_cast<double>(g.rows) * g.ay;
  double s = scaleof(v, std::max(1, w), std::max(1, h), tw, th);
  g.sw = scaledsize(tw, s);
  g.sh = scaledsize(th, s);
  g.ox = g.sw <= w ? (w - g.sw) / 2 : -std::clamp(v.pvleft, 0L, g.sw - w);
  g.oy = g.sh <= h ? (h - g.sh) / 2 : -std::clamp(v.pvtop, 0L, g.sh - h);
  return g;
}

void makeaxis(Axis& a, long scaled, int count) {
  a.nearest = scaled >= count;
  a.at.resize(static_cast<std::size_t>(scaled));
  a.from.resize(static_cast<std::size_t>(scaled));
  a.to.resize(static_cast<std::size_t>(scaled));
  for (long i = 0; i < scaled; ++i) {
    auto k = static_cast<std::size_t>(i);
    a.at[k] = static_cast<int>((2 * i + 1) * count / (2 * scaled));
    a.from[k] = i * count * SUB / scaled;
    a.to[k] = (i + 1) * count * SUB / scaled;
  }
}

// The store's line `i` as the renderer would show it; a missing line is white.
const Byte* storeline(PageView& v, long i) {
  std::vector<Byte>& white = v.st.white;
  const Byte* l = i >= 0 && i < pvlines(v) ? shownline(*v.store, static_cast<Word>(i)) : nullptr;
  if (l != nullptr) return l;
  white.assign(static_cast<std::size_t>(v.st.page.width + 7) / 8, 0xFF);
  return white.data();
}

void setbit(Byte* row, long c) { row[c >> 3] = static_cast<Byte>(row[c >> 3] | 0x80 >> (c & 7)); }

// The turned page as a bitmap of its own: white bits set where the page is
// white, each pixel moved once.
void maketurned(PageView& v, const Geometry& g, Byte turn) {
  v.st.stride = static_cast<std::size_t>(g.cols + 7) / 8;
  v.st.turned.assign(v.st.stride * static_cast<std::size_t>(g.rows), 0);
  long n = pvlines(v), width = v.st.page.width;
  for (long l = 0; l < n; ++l) {
    const Byte* src = storeline(v, l);
    for (long x = 0; x < width; ++x) {
      if ((src[x >> 3] & (0x80 >> (x & 7))) == 0) continue;
      long r, c;
      if (turn == 1) {
        r = x, c = n - 1 - l;
      } else if (turn == 3) {
        r = width - 1 - x, c = l;
      } else {
        r = n - 1 - l, c = width - 1 - x;
      }
      setbit(&v.st.turned[static_cast<std::size_t>(r) * v.st.stride], c);
    }
  }
  v.st.turnedvalid = true;
}

const Byte* bitmaprow(PageView& v, long r) {
  if (v.st.turn == 0) return storeline(v, r);
  return &v.st.turned[static_cast<std::size_t>(r) * v.st.stride];
}

// Bitmap row r as one byte a pixel, 0 or 1.
const Byte* expand(PageView& v, long r, int cols) {
  const Byte* src = bitmaprow(v, r);
  v.st.linebytes.resize(static_cast<std::size_t>(cols + 7) / 8 * 8);
  Byte* out = v.st.linebytes.data();
  for (int k = 0; k < (cols + 7) / 8; ++k) std::memcpy(out + 8 * k, bits[src[k]].data(), 8);
  return out;
}

// The columns of screen pixels first to last of the view, from one bitmap
// row: white share in 1/SUB units, of `den` for each pixel.
void rowshare(PageView& v, long r, const Geometry& g, long first, long last, std::uint64_t weight) {
  if (v.st.across.nearest) {
    const Byte* px = expand(v, r, g.cols);
    for (long i = first; i < last; ++i)
      v.st.acc[static_cast<std::size_t>(i)] += weight * SUB * px[v.st.across.at[static_cast<std::size_t>(i - g.ox)]];
    return;
  }
  // White pixels before each byte of the row, and from them the white before
  // any edge: whole pixels, then the share of the pixel the edge cuts.
  const Byte* src = bitmaprow(v, r);
  std::size_t nbytes = static_cast<std::size_t>(g.cols + 7) / 8;
  v.st.prefix.resize(nbytes + 1);
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < nbytes; ++k) {
    v.st.prefix[k] = sum;
    sum += static_cast<std::uint32_t>(std::popcount(src[k]));
  }
  v.st.prefix[nbytes] = sum;
  auto edge = [&](long e) -> std::uint64_t {
    long c = e / SUB;
    auto k = static_cast<std::size_t>(c >> 3);
    int b = static_cast<int>(c & 7);
    std::uint64_t whole = v.st.prefix[k];
    if (b != 0) whole += static_cast<std::uint64_t>(std::popcount(static_cast<Byte>(src[k] >> (8 - b))));
    std::uint64_t cut = c < g.cols ? (src[k] >> (7 - b) & 1u) * static_cast<std::uint64_t>(e % SUB) : 0;
    return whole * SUB + cut;
  };
  // Each pixel's area begins where the one before it ends.
  std::uint64_t from = edge(v.st.across.from[static_cast<std::size_t>(first - g.ox)]);
  for (long i = first; i < last; ++i) {
    std::uint64_t to = edge(v.st.across.to[static_cast<std::size_t>(i - g.ox)]);
    v.st.acc[static_cast<std::size_t>(i)] += weight * (to - from);
    from = to;
  }
}

long acrossden(const PageView& v, long k) {
  return v.st.across.nearest ? SUB : v.st.across.to[static_cast<std::size_t>(k)] - v.st.across.from[static_cast<std::size_t>(k)];
}

// Screen row j of the view.
void paintrow(PageView& v, long j, const Geometry& g) {
  Byte* out = &v.st.frame[static_cast<std::size_t>(j) * g.w];
  long y = j - g.oy;
  if (y < 0 || y >= g.sh) {
    std::memset(out, PVBACKGROUND, static_cast<std::size_t>(g.w));
    return;
  }
  long first = std::max(0L, g.ox), last = std::min<long>(g.w, g.ox + g.sw);
  std::memset(out, PVBACKGROUND, static_cast<std::size_t>(first));
  std::memset(out + last, PVBACKGROUND, static_cast<std::size_t>(g.w - last));
  auto yk = static_cast<std::size_t>(y);
  if (v.st.down.nearest && v.st.across.nearest) {
    // Enlarged both ways: one bitmap row, each pixel taken as it is.
    long r = v.st.down.at[yk];
    if (r == v.st.lastrow && j > 0) {
      std::memcpy(out + first, out + first - g.w, static_cast<std::size_t>(last - first));
      return;
    }
    v.st.lastrow = r;
    const Byte* px = expand(v, r, g.cols);
    const int* at = &v.st.across.at[static_cast<std::size_t>(first - g.ox)];
    for (long i = first; i < last; ++i) out[i] = px[*at++] ? WHITE : 0;
    return;
  }
  v.st.lastrow = -1;
  v.st.acc.assign(static_cast<std::size_t>(g.w), 0);
  long vden;
  if (v.st.down.nearest) {
    rowshare(v, v.st.down.at[yk], g, first, last, SUB);
    vden = SUB;
  } else {
    long a = v.st.down.from[yk], b = v.st.down.to[yk];
    for (long r = a / SUB; r * SUB < b; ++r) {
      long lo = std::max(a, r * SUB), hi = std::min(b, (r + 1) * SUB);
      if (hi > lo) rowshare(v, r, g, first, last, static_cast<std::uint64_t>(hi - lo));
    }
    vden = b - a;
  }
  for (long i = first; i < last; ++i) {
    std::uint64_t den = static_cast<std::uint64_t>(vden) * static_cast<std::uint64_t>(acrossden(v, i - g.ox));
    out[i] = static_cast<Byte>((v.st.acc[static_cast<std::size_t>(i)] * WHITE + den / 2) / den);
  }
}

void paintrows(PageView& v, long from, long to, const Geometry& g) {
  v.st.lastrow = -1;
  for (long j = from; j < to; ++j) paintrow(v, j, g);
}

// Only the scroll position down the page moved: the rows still on view are
// moved, and the rows that came into view drawn.
bool scrolled(PageView& v, const Geometry& before, const Geometry& g) {
  Geometry was = before;
  was.oy = g.oy;
  if (!(was == g) || v.st.frame.size() != static_cast<std::size_t>(g.w) * g.h) return false;
  long d = g.oy - before.oy;
  if (d == 0) return true;
  if (std::labs(d) >= g.h) return false;
  auto rowbytes = static_cast<std::size_t>(g.w);
  auto moved = static_cast<std::size_t>(std::labs(d)) * rowbytes;
  std::size_t kept = v.st.frame.size() - moved;
  if (d > 0) {
    std::memmove(v.st.frame.data() + moved, v.st.frame.data(), kept);
    paintrows(v, 0, d, g);
  } else {
    std::memmove(v.st.frame.data(), v.st.frame.data() + moved, kept);
    paintrows(v, g.h + d, g.h, g);
  }
  return true;
}

long clampto(long v, long hi) { return std::clamp(v, 0L, std::max(0L, hi)); }

// The scale of a fit, for the view of the last paint.
void reckon(PageView& v) {
  if (v.pvfit == PVZOOM || v.st.geo.w == 0) return;
  Geometry g = geometry(v, v.st.geo.w, v.st.geo.h, v.st.page, v.pvturn);
  v.pvpercent = static_cast<Word>(std::lround(100.0 * g.sw / (static_cast<double>(g.cols) * g.ax)));
}

}  // namespace

void pvtouch(PageView& v) {
  v.st.stale = true;
  host::display_page_changed();
}

PvSize pvscaled(const PageView& v, int w, int h, PvPage page) {
  Geometry g = geometry(v, w, h, page, v.pvturn);
  return {g.sw, g.sh};
}

const Byte* pvpaint(PageView& v, int w, int h, PvPage page) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (page.width != v.st.page.width || page.rowheight != v.st.page.rowheight || v.pvturn != v.st.turn) v.st.stale = true;
  v.st.page = page;
  Geometry g = geometry(v, w, h, page, v.pvturn);
  Geometry before = v.st.geo;
  v.st.geo = g;
  reckon(v);
  v.pvleft = g.sw <= w ? 0 : -g.ox;
  v.pvtop = g.sh <= h ? 0 : -g.oy;
  if (!v.st.stale && scrolled(v, before, g)) return v.st.frame.data();
  if (v.st.stale || !v.st.turnedvalid) {
    v.st.turn = v.pvturn;
    v.st.turnedvalid = false;
    if (v.pvturn != 0) maketurned(v, g, v.pvturn);
  }
  v.st.stale = false;
  makeaxis(v.st.across, g.sw, g.cols);
  makeaxis(v.st.down, g.sh, g.rows);
  v.st.frame.resize(static_cast<std::size_t>(w) * h);
  v.st.geo = g;
  paintrows(v, 0, h, g);
  return v.st.frame.data();
}

namespace {

// A corner of the store's pixels (x across, l down) in the bitmap's pixels,
// turned as `turn` turns the page (maketurned turns the pixels themselves).
void turnedcorner(long x, long l, long width, long lines, Byte turn, long& c, long& r) {
  switch (turn) {
    case 1: c = lines - l, r = x; break;
    case 2: c = width - x, r = lines - l; break;
    case 3: c = l, r = width - x; break;
    default: c = x, r = l;
  }
}

// The box on the scaled page, from its corner, in screen pixels.
PvBox onscaled(const Geometry& g, PvPage page, PvBox b, long lines, Byte turn) {
  long c0, r0, c1, r1;
  turnedcorner(b.left, b.top, page.width, lines, turn, c0, r0);
  turnedcorner(b.right, b.bottom, page.width, lines, turn, c1, r1);
  auto across = [&](long c) { return c * g.sw / std::max(1, g.cols); };
  auto down = [&](long r) { return r * g.sh / std::max(1, g.rows); };
  return {across(std::min(c0, c1)), down(std::min(r0, r1)), across(std::max(c0, c1)), down(std::max(r0, r1))};
}

}  // namespace

PvBox pvplace(const PageView& v, PvPage page, PvBox box) {
  Geometry g = geometry(v, v.st.geo.w, v.st.geo.h, page, v.pvturn);
  PvBox b = onscaled(g, page, box, pvlines(v), v.pvturn);
  return {b.left + g.ox, b.top + g.oy, b.right + g.ox, b.bottom + g.oy};
}

void pvshowbox(PageView& v, PvPage page, PvBox box) {
  Geometry g = geometry(v, v.st.geo.w, v.st.geo.h, page, v.pvturn);
  PvBox b = onscaled(g, page, box, pvlines(v), v.pvturn);
  long left = g.sw <= g.w ? 0 : -g.ox, top = g.sh <= g.h ? 0 : -g.oy;
  if (b.left < left || b.right > left + g.w) v.pvleft = clampto(b.left - g.w / 4, g.sw - g.w);
  if (b.top < top || b.bottom > top + g.h) v.pvtop = clampto(b.top - g.h / 3, g.sh - g.h);
  host::display_page_changed();
}

long pvmaxleft(const PageView& v) { return std::max(0L, v.st.geo.sw - v.st.geo.w); }
long pvmaxtop(const PageView& v) { return std::max(0L, v.st.geo.sh - v.st.geo.h); }

Bool pvscrollto(PageView& v, long left, long top) {
  left = clampto(left, pvmaxleft(v));
  top = clampto(top, pvmaxtop(v));
  if (left == v.pvleft && top == v.pvtop) return FALSE;
  v.pvleft = left;
  v.pvtop = top;
  host::display_page_changed();
  return TRUE;
}

Bool pvscroll(PageView& v, long dx, long dy) { return pvscrollto(v, v.pvleft + dx, v.pvtop + dy); }

Bool pvsetfit(PageView& v, Byte fit) {
  if (fit == v.pvfit && fit != PVZOOM) return FALSE;
  v.pvfit = fit;
  if (fit != PVZOOM) v.pvlastfit = fit;
  v.pvleft = v.pvtop = 0;
  reckon(v);
  host::display_page_changed();
  return TRUE;
}

Bool pvzoomstep(PageView& v, int dir, int px, int py) {
  Word from = v.pvpercent;
  Word to = from;
  if (dir > 0) {
    for (Word s : ZOOMSTEPS)
      if (s > from) {
        to = s;
        break;
      }
  } else {
    for (Word s : ZOOMSTEPS)
      if (s < from) to = s;
  }
  to = std::clamp<Word>(to, PVZOOMMIN, PVZOOMMAX);
  if (to == from && v.pvfit == PVZOOM) return FALSE;
  // The page point under (px, py) stays under it.
  const Geometry& g = v.st.geo;
  if (px < 0) {
    px = g.w / 2;
    py = g.h / 2;
  }
  double fx = (px - g.ox) / static_cast<double>(std::max(1L, g.sw));
  double fy = (py - g.oy) / static_cast<double>(std::max(1L, g.sh));
  v.pvfit = PVZOOM;
  v.pvpercent = to;
  double k = to / static_cast<double>(std::max<Word>(1, from));
  long sw = std::lround(g.sw * k), sh = std::lround(g.sh * k);
  v.pvleft = std::lround(fx * sw - px);
  v.pvtop = std::lround(fy * sh - py);
  if (sw > 0 && g.w > 0) v.pvleft = clampto(v.pvleft, sw - g.w);
  if (sh > 0 && g.h > 0) v.pvtop = clampto(v.pvtop, sh - g.h);
  host::display_page_changed();
  return TRUE;
}

Bool pvturnby(PageView& v, int quarters) {
  v.pvturn = static_cast<Byte>(((v.pvturn + quarters) % 4 + 4) % 4);
  v.pvleft = v.pvtop = 0;
  reckon(v);
  pvtouch(v);
  return TRUE;
}

}  // namespace ranfold
