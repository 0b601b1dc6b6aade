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

Byte pvfit = PVWIDTH;
Word pvpercent = 100;
Byte pvturn = 0;
long pvleft = 0;
long pvtop = 0;

namespace {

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

// The page as drawn: bitmap, its scale and where it lies in the view.
struct Geometry {
  int w = 0, h = 0;          // the view
  int cols = 0, rows = 0;    // the bitmap
  int ax = 1, ay = 1;        // fax pixels of a bitmap pixel
  long sw = 0, sh = 0;       // the scaled page
  long ox = 0, oy = 0;       // where the scaled page's corner lies in the view
  bool operator==(const Geometry&) const = default;
};

// An axis of the scaling: for each screen pixel of the scaled page, either
// the bitmap pixel under its centre or the edges of its area.
struct Axis {
  bool nearest = true;
  std::vector<int> at;     // nearest: the bitmap pixel
  std::vector<long> from;  // area: edges in 1/SUB bitmap pixels
  std::vector<long> to;
};

struct State {
  Geometry geo;            // of the last paint
  PvPage page = {SCANPIXELS, 1};
  Byte turn = 0;
  bool stale = true;       // the store changed since the last paint
  std::vector<Byte> frame;
  std::vector<Byte> turned;  // the bitmap of a turned page, rows of `stride` bytes
  std::size_t stride = 0;
  bool turnedvalid = false;
  Axis across, down;       // for screen columns and rows from the page's corner
  std::vector<Byte> linebytes;   // one bitmap row, a byte a pixel
  std::vector<std::uint32_t> prefix;  // white pixels before each column
  std::vector<std::uint64_t> acc;
  long lastrow = -1;       // bitmap row of the last nearest screen row
} st;

long scaledsize(double fax, double scale) { return std::max(1L, std::lround(fax * scale)); }

double scaleof(int w, int h, double tw, double th) {
  switch (pvfit) {
    case PVWIDTH: return w / tw;
    case PVPAGE: return std::min(w / tw, h / th);
    case PVTRUE: return 1.0;
    default: return pvpercent / 100.0;
  }
}

Geometry geometry(int w, int h, PvPage page, Byte turn) {
  Geometry g;
  g.w = w;
  g.h = h;
  bool across = (turn & 1) != 0;
  int pagewidth = std::max(1, page.width);
  int rowheight = std::max(1, page.rowheight);
  g.cols = across ? std::max<int>(1, lines) : pagewidth;
  g.rows = across ? pagewidth : std::max<int>(1, lines);
  g.ax = across ? rowheight : 1;
  g.ay = across ? 1 : rowheight;
  double tw = static_cast<double>(g.cols) * g.ax, th = static_cast<double>(g.rows) * g.ay;
  double s = scaleof(std::max(1, w), std::max(1, h), tw, th);
  g.sw = scaledsize(tw, s);
  g.sh = scaledsize(th, s);
  g.ox = g.sw <= w ? (w - g.sw) / 2 : -std::clamp(pvleft, 0L, g.sw - w);
  g.oy = g.sh <= h ? (h - g.sh) / 2 : -std::clamp(pvtop, 0L, g.sh - h);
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
const Byte* storeline(long i) {
  static std::vector<Byte> white;
  const Byte* l = i >= 0 && i < lines ? shownline(static_cast<Word>(i)) : nullptr;
  if (l != nullptr) return l;
  white.assign(static_cast<std::size_t>(st.page.width + 7) / 8, 0xFF);
  return white.data();
}

void setbit(Byte* row, long c) { row[c >> 3] = static_cast<Byte>(row[c >> 3] | 0x80 >> (c & 7)); }

// The turned page as a bitmap of its own: white bits set where the page is
// white, each pixel moved once.
void maketurned(const Geometry& g, Byte turn) {
  st.stride = static_cast<std::size_t>(g.cols + 7) / 8;
  st.turned.assign(st.stride * static_cast<std::size_t>(g.rows), 0);
  long n = lines, width = st.page.width;
  for (long l = 0; l < n; ++l) {
    const Byte* src = storeline(l);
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
      setbit(&st.turned[static_cast<std::size_t>(r) * st.stride], c);
    }
  }
  st.turnedvalid = true;
}

const Byte* bitmaprow(long r) {
  if (st.turn == 0) return storeline(r);
  return &st.turned[static_cast<std::size_t>(r) * st.stride];
}

// Bitmap row r as one byte a pixel, 0 or 1.
const Byte* expand(long r, int cols) {
  const Byte* src = bitmaprow(r);
  st.linebytes.resize(static_cast<std::size_t>(cols + 7) / 8 * 8);
  Byte* out = st.linebytes.data();
  for (int k = 0; k < (cols + 7) / 8; ++k) std::memcpy(out + 8 * k, bits[src[k]].data(), 8);
  return out;
}

// The columns of screen pixels first to last of the view, from one bitmap
// row: white share in 1/SUB units, of `den` for each pixel.
void rowshare(long r, const Geometry& g, long first, long last, std::uint64_t weight) {
  if (st.across.nearest) {
    const Byte* px = expand(r, g.cols);
    for (long i = first; i < last; ++i)
      st.acc[static_cast<std::size_t>(i)] += weight * SUB * px[st.across.at[static_cast<std::size_t>(i - g.ox)]];
    return;
  }
  // White pixels before each byte of the row, and from them the white before
  // any edge: whole pixels, then the share of the pixel the edge cuts.
  const Byte* src = bitmaprow(r);
  std::size_t nbytes = static_cast<std::size_t>(g.cols + 7) / 8;
  st.prefix.resize(nbytes + 1);
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < nbytes; ++k) {
    st.prefix[k] = sum;
    sum += static_cast<std::uint32_t>(std::popcount(src[k]));
  }
  st.prefix[nbytes] = sum;
  auto edge = [&](long e) -> std::uint64_t {
    long c = e / SUB;
    auto k = static_cast<std::size_t>(c >> 3);
    int b = static_cast<int>(c & 7);
    std::uint64_t whole = st.prefix[k];
    if (b != 0) whole += static_cast<std::uint64_t>(std::popcount(static_cast<Byte>(src[k] >> (8 - b))));
    std::uint64_t cut = c < g.cols ? (src[k] >> (7 - b) & 1u) * static_cast<std::uint64_t>(e % SUB) : 0;
    return whole * SUB + cut;
  };
  // Each pixel's area begins where the one before it ends.
  std::uint64_t from = edge(st.across.from[static_cast<std::size_t>(first - g.ox)]);
  for (long i = first; i < last; ++i) {
    std::uint64_t to = edge(st.across.to[static_cast<std::size_t>(i - g.ox)]);
    st.acc[static_cast<std::size_t>(i)] += weight * (to - from);
    from = to;
  }
}

long acrossden(long k) {
  return st.across.nearest ? SUB : st.across.to[static_cast<std::size_t>(k)] - st.across.from[static_cast<std::size_t>(k)];
}

// Screen row j of the view.
void paintrow(long j, const Geometry& g) {
  Byte* out = &st.frame[static_cast<std::size_t>(j) * g.w];
  long y = j - g.oy;
  if (y < 0 || y >= g.sh) {
    std::memset(out, PVBACKGROUND, static_cast<std::size_t>(g.w));
    return;
  }
  long first = std::max(0L, g.ox), last = std::min<long>(g.w, g.ox + g.sw);
  std::memset(out, PVBACKGROUND, static_cast<std::size_t>(first));
  std::memset(out + last, PVBACKGROUND, static_cast<std::size_t>(g.w - last));
  auto yk = static_cast<std::size_t>(y);
  if (st.down.nearest && st.across.nearest) {
    // Enlarged both ways: one bitmap row, each pixel taken as it is.
    long r = st.down.at[yk];
    if (r == st.lastrow && j > 0) {
      std::memcpy(out + first, out + first - g.w, static_cast<std::size_t>(last - first));
      return;
    }
    st.lastrow = r;
    const Byte* px = expand(r, g.cols);
    const int* at = &st.across.at[static_cast<std::size_t>(first - g.ox)];
    for (long i = first; i < last; ++i) out[i] = px[*at++] ? WHITE : 0;
    return;
  }
  st.lastrow = -1;
  st.acc.assign(static_cast<std::size_t>(g.w), 0);
  long vden;
  if (st.down.nearest) {
    rowshare(st.down.at[yk], g, first, last, SUB);
    vden = SUB;
  } else {
    long a = st.down.from[yk], b = st.down.to[yk];
    for (long r = a / SUB; r * SUB < b; ++r) {
      long lo = std::max(a, r * SUB), hi = std::min(b, (r + 1) * SUB);
      if (hi > lo) rowshare(r, g, first, last, static_cast<std::uint64_t>(hi - lo));
    }
    vden = b - a;
  }
  for (long i = first; i < last; ++i) {
    std::uint64_t den = static_cast<std::uint64_t>(vden) * static_cast<std::uint64_t>(acrossden(i - g.ox));
    out[i] = static_cast<Byte>((st.acc[static_cast<std::size_t>(i)] * WHITE + den / 2) / den);
  }
}

void paintrows(long from, long to, const Geometry& g) {
  st.lastrow = -1;
  for (long j = from; j < to; ++j) paintrow(j, g);
}

// Only the scroll position down the page moved: the rows still on view are
// moved, and the rows that came into view drawn.
bool scrolled(const Geometry& before, const Geometry& g) {
  Geometry was = before;
  was.oy = g.oy;
  if (!(was == g) || st.frame.size() != static_cast<std::size_t>(g.w) * g.h) return false;
  long d = g.oy - before.oy;
  if (d == 0) return true;
  if (std::labs(d) >= g.h) return false;
  auto rowbytes = static_cast<std::size_t>(g.w);
  auto moved = static_cast<std::size_t>(std::labs(d)) * rowbytes;
  std::size_t kept = st.frame.size() - moved;
  if (d > 0) {
    std::memmove(st.frame.data() + moved, st.frame.data(), kept);
    paintrows(0, d, g);
  } else {
    std::memmove(st.frame.data(), st.frame.data() + moved, kept);
    paintrows(g.h + d, g.h, g);
  }
  return true;
}

long clampto(long v, long hi) { return std::clamp(v, 0L, std::max(0L, hi)); }

// The scale of a fit, for the view of the last paint.
void reckon() {
  if (pvfit == PVZOOM || st.geo.w == 0) return;
  Geometry g = geometry(st.geo.w, st.geo.h, st.page, pvturn);
  pvpercent = static_cast<Word>(std::lround(100.0 * g.sw / (static_cast<double>(g.cols) * g.ax)));
}

}  // namespace

void pvtouch() {
  st.stale = true;
  host::display_page_changed();
}

PvSize pvscaled(int w, int h, PvPage page) {
  Geometry g = geometry(w, h, page, pvturn);
  return {g.sw, g.sh};
}

const Byte* pvpaint(int w, int h, PvPage page) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (page.width != st.page.width || page.rowheight != st.page.rowheight || pvturn != st.turn) st.stale = true;
  st.page = page;
  Geometry g = geometry(w, h, page, pvturn);
  Geometry before = st.geo;
  st.geo = g;
  reckon();
  pvleft = g.sw <= w ? 0 : -g.ox;
  pvtop = g.sh <= h ? 0 : -g.oy;
  if (!st.stale && scrolled(before, g)) return st.frame.data();
  if (st.stale || !st.turnedvalid) {
    st.turn = pvturn;
    st.turnedvalid = false;
    if (pvturn != 0) maketurned(g, pvturn);
  }
  st.stale = false;
  makeaxis(st.across, g.sw, g.cols);
  makeaxis(st.down, g.sh, g.rows);
  st.frame.resize(static_cast<std::size_t>(w) * h);
  st.geo = g;
  paintrows(0, h, g);
  return st.frame.data();
}

long pvmaxleft() { return std::max(0L, st.geo.sw - st.geo.w); }
long pvmaxtop() { return std::max(0L, st.geo.sh - st.geo.h); }

Bool pvscrollto(long left, long top) {
  left = clampto(left, pvmaxleft());
  top = clampto(top, pvmaxtop());
  if (left == pvleft && top == pvtop) return FALSE;
  pvleft = left;
  pvtop = top;
  host::display_page_changed();
  return TRUE;
}

Bool pvscroll(long dx, long dy) { return pvscrollto(pvleft + dx, pvtop + dy); }

Bool pvsetfit(Byte fit) {
  if (fit == pvfit && fit != PVZOOM) return FALSE;
  pvfit = fit;
  pvleft = pvtop = 0;
  reckon();
  host::display_page_changed();
  return TRUE;
}

Bool pvzoomstep(int dir, int px, int py) {
  Word from = pvpercent;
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
  if (to == from && pvfit == PVZOOM) return FALSE;
  // The page point under (px, py) stays under it.
  const Geometry& g = st.geo;
  if (px < 0) {
    px = g.w / 2;
    py = g.h / 2;
  }
  double fx = (px - g.ox) / static_cast<double>(std::max(1L, g.sw));
  double fy = (py - g.oy) / static_cast<double>(std::max(1L, g.sh));
  pvfit = PVZOOM;
  pvpercent = to;
  double k = to / static_cast<double>(std::max<Word>(1, from));
  long sw = std::lround(g.sw * k), sh = std::lround(g.sh * k);
  pvleft = std::lround(fx * sw - px);
  pvtop = std::lround(fy * sh - py);
  if (sw > 0 && g.w > 0) pvleft = clampto(pvleft, sw - g.w);
  if (sh > 0 && g.h > 0) pvtop = clampto(pvtop, sh - g.h);
  host::display_page_changed();
  return TRUE;
}

Bool pvturnby(int quarters) {
  pvturn = static_cast<Byte>(((pvturn + quarters) % 4 + 4) % 4);
  pvleft = pvtop = 0;
  reckon();
  pvtouch();
  return TRUE;
}

}  // namespace ranfold
