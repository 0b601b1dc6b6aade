// Scaling and the terminal's picture formats.
#include "host/tty/picture.h"

#include <zlib.h>

#include <algorithm>

namespace ranfold::host {
namespace {

// Bytes in one frame row at eight pixels a byte, so x must stay below 640 or white_at reads into
// the next row.
constexpr int ROW = 80;
// A multiple of 4, so the cut between two chunks never splits a base64 group.
constexpr std::size_t KITTYCHUNK = 4096;

bool white_at(const Byte* rows, int x, int y) {
  // The leftmost pixel is the high bit: x = 10 tests mask 0x20 of byte 1.
  return (rows[static_cast<std::size_t>(y) * ROW + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

// Box edges of a scaling of `src` to `dst`: each target pixel covers at
// least one source pixel.
void boxes(int src, int dst, std::vector<int>& lo, std::vector<int>& hi) {
  lo.resize(static_cast<std::size_t>(dst));
  hi.resize(static_cast<std::size_t>(dst));
  for (int i = 0; i < dst; ++i) {
    // The product is taken in long and divided last, so each box ends where the next begins when
    // reducing: 5 to 3 gives 0-1, 1-3 and 3-5, the ends exclusive.
    int a = static_cast<int>(static_cast<long>(i) * src / dst);
    int b = static_cast<int>(static_cast<long>(i + 1) * src / dst);
    lo[i] = std::min(a, src - 1);
    // When enlarging, a and b can be equal; forcing one pixel repeats the source instead of
    // leaving an empty box: 2 to 4 gives 0-1, 0-1, 1-2, 1-2.
    hi[i] = std::max(b, lo[i] + 1);
  }
}

void base64(const Byte* data, std::size_t n, std::string& out) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < n; i += 3) {
    // Three bytes become 24 bits and then four digits; a last group of one byte yields two digits
    // and "==", one of two bytes three digits and "=".
    std::uint32_t v = static_cast<std::uint32_t>(data[i]) << 16;
    if (i + 1 < n) v |= static_cast<std::uint32_t>(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < n ? digits[v >> 6 & 63] : '=';
    out += i + 2 < n ? digits[v & 63] : '=';
  }
}

// A run of one sixel character, repeated by "!n" when that is shorter.
void sixel_run(std::string& out, char c, int n) {
  // Three repeats written as "!3c" would take as many characters as "ccc", so the count pays only
  // from four on.
  if (n >= 4) {
    out += '!';
    out += std::to_string(n);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(n), c);
  }
}

// One colour `colour` of one band of six rows, `width` pixels across and
// `rows` rows high (6 but at the picture's end): the pixels `in` tells.
template <class In>
void sixel_colour(std::string& out, int colour, int width, int rows, In in) {
  out += '#';
  out += std::to_string(colour);
  char run = 0;
  int count = 0;
  for (int x = 0; x < width; ++x) {
    int bits = 0;
    for (int i = 0; i < rows; ++i) {
      if (in(x, i)) bits |= 1 << i;
    }
    char c = static_cast<char>(63 + bits);
    if (c != run && count > 0) {
      sixel_run(out, run, count);
      count = 0;
    }
    run = c;
    ++count;
  }
  // Trailing empty sixels draw nothing.
  if (count > 0 && run != 63) sixel_run(out, run, count);
}

// One colour of one band of six rows: the pixels that are `black` or not.
void sixel_band(std::string& out, const Pixels& s, int top, bool black) {
  sixel_colour(out, black ? 1 : 0, s.width, std::min(6, s.height - top),
               [&](int x, int i) { return s.at(x, top + i) == black; });
}

// Grey levels of a grey picture: 0 black to GREYS - 1 white.
constexpr int GREYS = 16;

// Rounds down, so only 255 reaches level 15: 254 gives 14, 17 gives 1 and 16 still gives 0.
int greylevel(Byte v) { return v * (GREYS - 1) / 255; }

// The grey levels a band of six rows holds.
unsigned band_levels(const Byte* grey, int w, int h, int top) {
  // Bit l stands for level l, which lets sixel_grey pass over levels that the band lacks.
  unsigned seen = 0;
  for (int i = 0; i < 6 && top + i < h; ++i)
    for (int x = 0; x < w; ++x) seen |= 1u << greylevel(grey[static_cast<std::size_t>(top + i) * w + x]);
  return seen;
}

void sixel_grey_band(std::string& out, const Byte* grey, int w, int h, int top, int level) {
  sixel_colour(out, level, w, std::min(6, h - top), [&](int x, int i) {
    // Uses the same rounding as band_levels, so every pixel is drawn by exactly one of the levels
    // reported there.
    return greylevel(grey[static_cast<std::size_t>(top + i) * w + x]) == level;
  });
}

// Rows of RGB as image `id` of the kitty graphics protocol, compressed.
std::string kitty_rgb(const std::vector<Byte>& rgb, int w, int n, int id) {
  // Goes in as the room available and comes back from compress2 as the bytes really written; only
  // those are encoded.
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<Byte> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) return {};
  std::string data;
  base64(packed.data(), packed_size, data);
  std::string out;
  // These keys go with the first chunk only. C=1 keeps the cursor in place, and q=2 silences the
  // terminal's replies, which would otherwise arrive among the typed keys.
  std::string head = "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(w) + ",v=" + std::to_string(n) +
                     ",i=" + std::to_string(id) + ",p=1,";
  for (std::size_t at = 0; at < data.size() || at == 0; at += KITTYCHUNK) {
    // m=1 announces another chunk: 5000 characters go out as 4096 with m=1, then 904 with m=0.
    bool more = at + KITTYCHUNK < data.size();
    out += "\x1b_G";
    if (at == 0) out += head;
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, KITTYCHUNK);
    out += "\x1b\\";
    if (data.empty()) break;
  }
  return out;
}

}  // namespace

void Scaled::set(int srcwidth, int srcheight, int width, int height) {
  // A size of at least 1 keeps boxes from dividing by zero; the source sizes must be positive too,
  // as the boxes are clamped to src - 1.
  w = std::max(1, width);
  h = std::max(1, height);
  boxes(srcwidth, w, x0, x1);
  boxes(srcheight, h, y0, y1);
}

int Scaled::first_row(int first) const {
  // Finds the first box whose exclusive end lies beyond `first`. With ends 1, 3, 5, frame row 3
  // gives picture row 2; past the last end the result is h, and render then draws nothing.
  auto it = std::upper_bound(y1.begin(), y1.end(), first);
  return static_cast<int>(it - y1.begin());
}

int Scaled::last_row(int last) const {
  // The last box starting at or before `last`: with starts 0, 1, 3, frame row 2 gives picture row
  // 1. A negative `last` gives -1, again an empty range for render.
  auto it = std::upper_bound(y0.begin(), y0.end(), last);
  return static_cast<int>(it - y0.begin()) - 1;
}

bool Scaled::black(const Byte* rows, int x, int y) const {
  int total = 0, dark = 0;
  for (int sy = y0[y]; sy < y1[y]; ++sy) {
    for (int sx = x0[x]; sx < x1[x]; ++sx) {
      ++total;
      if (!white_at(rows, sx, sy)) ++dark;
    }
  }
  // A third in whole numbers: one dark pixel of three is enough, but a box of four needs two.
  // boxes leaves no box empty, so total is at least 1.
  return dark * 3 >= total;
}

void Scaled::render(const Byte* rows, int first, int last, Pixels& into) const {
  for (int y = std::max(0, first); y <= last && y < h; ++y) {
    // Indexed by this object's w, so `into` must already have been resized to width() by height().
    // Rows outside the range keep their earlier pixels.
    Byte* out = &into.black[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) out[x] = black(rows, x, y) ? 1 : 0;
  }
}

std::string sixel_image(const Pixels& s, int top, int count) {
  // P2 = 1: pixels not drawn in either colour keep what the screen had.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(s.width) + ";" + std::to_string(count);
  // Register 0 is white and register 1 black, in percent of red, green and blue; sixel_band picks
  // between them by the same numbers.
  out += "#0;2;100;100;100#1;2;0;0;0";
  for (int band = top; band < top + count; band += 6) {
    if (band != top) out += '-';
    // Bands below the picture still get their '-', so the cursor moves down as far as `count`
    // says, but no pixels are drawn.
    if (band >= s.height) continue;
    sixel_band(out, s, band, false);
    // Returns to the left edge of the same band, so the black pixels fill the gaps that the white
    // pass left.
    out += '$';
    sixel_band(out, s, band, true);
  }
  out += "\x1b\\";
  return out;
}

std::string kitty_image(const Pixels& s, int top, int bottom, int id) {
  int w = s.width, n = std::max(0, bottom - top);
  std::vector<Byte> rgb(static_cast<std::size_t>(w) * n * 3);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < w; ++x) {
      Byte v = s.at(x, top + y) ? 0 : 255;
      std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
      rgb[i] = rgb[i + 1] = rgb[i + 2] = v;
    }
  }
  return kitty_rgb(rgb, w, n, id);
}

std::string sixel_grey(const Byte* grey, int w, int h) {
  // Appended piece by piece: GCC 12 at -O3 mistakes the insert at the front
  // that "text" + std::to_string(...) makes for an overlapping copy.
  std::string out = "\x1bP0;1;0q\"1;1;";
  out.append(std::to_string(w)).append(";").append(std::to_string(h));
  for (int l = 0; l < GREYS; ++l) {
    std::string pct = std::to_string(l * 100 / (GREYS - 1));
    out.append("#").append(std::to_string(l)).append(";2;").append(pct).append(";").append(pct).append(";").append(pct);
  }
  for (int band = 0; band < h; band += 6) {
    if (band != 0) out += '-';
    unsigned levels = band_levels(grey, w, h, band);
    bool first = true;
    for (int l = 0; l < GREYS; ++l) {
      if ((levels & (1u << l)) == 0) continue;
      if (!first) out += '$';
      first = false;
      sixel_grey_band(out, grey, w, h, band, l);
    }
  }
  out += "\x1b\\";
  return out;
}

std::string kitty_grey(const Byte* grey, int w, int h, int id) {
  std::vector<Byte> rgb(static_cast<std::size_t>(w) * h * 3);
  // Grey is copied to all three channels at its full 256 steps, not cut to GREYS as for sixel.
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
  return kitty_rgb(rgb, w, h, id);
}

int cell_width(CellKind k) { return k == CellKind::BRAILLE ? 2 : 1; }
int cell_height(CellKind k) { return k == CellKind::BRAILLE ? 4 : 2; }

void cell_row(CellKind k, const Pixels& s, int row, int cells, std::vector<std::uint32_t>& out) {
  // Braille dots 1 to 8 by position: column 0 from the top 1, 2, 3, 7;
  // column 1: 4, 5, 6, 8.
  static constexpr Byte dot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  static constexpr std::uint32_t half[4] = {U' ', 0x2580, 0x2584, 0x2588};  // none, upper, lower, full
  int cw = cell_width(k), ch = cell_height(k);
  // Filled with blanks first, so cells right of or below the picture need no case of their own.
  out.assign(static_cast<std::size_t>(cells), U' ');
  for (int c = 0; c < cells; ++c) {
    int bits = 0;
    for (int dy = 0; dy < ch; ++dy) {
      int y = row * ch + dy;
      if (y >= s.height) break;
      for (int dx = 0; dx < cw; ++dx) {
        int x = c * cw + dx;
        // For blocks the upper pixel is bit 0 and the lower bit 1, which makes `bits` the index
        // into `half`: lower alone is 2.
        if (x < s.width && s.at(x, y)) bits |= k == CellKind::BRAILLE ? dot[dx][dy] : 1 << dy;
      }
    }
    // Braille characters follow the dot mask from U+2800: the two top dots give 0x01 + 0x08, so
    // U+2809. A cell without dots stays a plain space.
    if (bits != 0) out[c] = k == CellKind::BRAILLE ? 0x2800 + static_cast<std::uint32_t>(bits) : half[bits];
  }
}

}  // namespace ranfold::host
