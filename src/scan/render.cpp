// Drawing page lines into video memory. One page line makes one screen row of
// 80 bytes at every zoom; only the horizontal scale changes.
#include <array>
#include <cstring>

#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {

Word zoom = 0;
Word x = 0;
Word y = 0;
Word ymax = 0;
Byte sqzary[80] = {};
Byte zoomary[80] = {};
Byte zoomtab[256] = {};
Byte badscanbuf[MAXSCANBYTES] = {};

namespace {

constexpr int ROWBYTES = 80;
constexpr Byte PADPATTERN = 0xAA;
constexpr Byte BADPATTERN = 0x99;
constexpr Word SQZPIXELS = 576;  // the squeezed view's pixels, between its margins
constexpr Word XMAX = 17;        // x at the right end of a line of SCANPIXELS, full size

// The furthest a view may start and still read whole rows from the line:
// bytes 56 and 136 of a line of SCANPIXELS.
Word zoom0last() { return static_cast<Word>(scanbytes - 2 * ROWBYTES); }
Word zoom2last() { return static_cast<Word>(scanbytes - ROWBYTES); }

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

Word viewlines() { return skiprows ? static_cast<Word>(2 * videolines) : videolines; }

void setymax(Word vl) { ymax = lines > vl ? static_cast<Word>(lines - vl) : 0; }

unsigned rowoffset(Word row) {
  if (cga) return videooff + (row & 1u) * 8192u + (row / 2u) * ROWBYTES;
  return videooff + static_cast<unsigned>(row) * ROWBYTES;
}

}  // namespace

// A bad line gives way to the pattern or to the last good line above it, as
// displaybad asks.
const Byte* shownline(Word dy) {
  if (dy >= lines || scanlinep == nullptr || scanlinep[dy] == nullptr) return nullptr;
  Byte m = badscan[dy];
  if (m != 0) {
    if (options.displaybad == 0) return badscanbuf;
    if (m < options.displaybad && m <= dy && scanlinep[dy - m] != nullptr) return scanlinep[dy - m];
  }
  return scanlinep[dy];
}

void setzoomtable() {
  std::memset(sqzary, PADPATTERN, sizeof sqzary);
  std::memset(zoomary, 0, sizeof zoomary);
  std::memset(badscanbuf, BADPATTERN, sizeof badscanbuf);
  for (int v = 0; v < 256; ++v) {
    zoomtab[v] = static_cast<Byte>((v >> 4 & 8) | (v >> 3 & 4) | (v >> 2 & 2) | (v >> 1 & 1));
  }
}

void showzoom(const Byte* scan, Word off) {
  for (int i = 0; i < ROWBYTES; ++i) {
    zoomary[i] = static_cast<Byte>(zoomtab[scan[2 * i]] << 4 | zoomtab[scan[2 * i + 1]]);
  }
  std::memcpy(videobase + off, zoomary, ROWBYTES);
}

void showsqz(const Byte* scan, Word off) {
  for (int i = 0; i < 72; ++i) {
    const Byte* g = scan + 3 * i;
    sqzary[4 + i] = sqztab[0][g[0]] | sqztab[1][g[1]] | sqztab[2][g[2]];
  }
  std::memcpy(videobase + off, sqzary, ROWBYTES);
}

namespace {

// A line wider than SCANPIXELS squeezed into the same 576 pixels: pixel i of
// the view is the line's pixel under its centre, (i + 1/2) * width / 576.
void showfit(const Byte* scan, Word off) {
  for (int i = 0; i < SQZPIXELS / 8; ++i) {
    Byte out = 0;
    for (int b = 0; b < 8; ++b) {
      unsigned long px = (2ul * (8 * i + b) + 1) * scanwidth / (2 * SQZPIXELS);
      out = static_cast<Byte>(out << 1 | (scan[px / 8] >> (7 - px % 8) & 1));
    }
    sqzary[4 + i] = out;
  }
  std::memcpy(videobase + off, sqzary, ROWBYTES);
}

}  // namespace

Word xlimit() {
  if (scanbytes == SCANBYTES) return XMAX;
  if (zoom == 0) return static_cast<Word>((zoom0last() + 1) / 2);
  return static_cast<Word>((zoom2last() + 7) / 8);
}

void showline(Word dy) {
  pvtouch();
  if (skiprows && (dy & 1) == 0) return;
  Word row = static_cast<Word>(dy - y);
  if (skiprows) row >>= 1;
  // The geometry outlives the graphics screen; the text screen is not drawn on.
  if (row >= videolines || !screenmode || videobase == nullptr) return;
  Word off = static_cast<Word>(rowoffset(row));
  if (dy >= lines || scanlinep == nullptr || scanlinep[dy] == nullptr) {
    std::memset(videobase + off, PADPATTERN, ROWBYTES);
    return;
  }
  const Byte* src = shownline(dy);
  if (zoom == 0) {
    Word from = static_cast<Word>(2 * x);
    showzoom(src + (from < zoom0last() ? from : zoom0last()), off);
  } else if (zoom == 1) {
    scanbytes == SCANBYTES ? showsqz(src, off) : showfit(src, off);
  } else {
    Word from = static_cast<Word>(8 * x);
    std::memcpy(videobase + off, src + (from < zoom2last() ? from : zoom2last()), ROWBYTES);
  }
}

void movefax() {
  Word vl = viewlines();
  setymax(vl);
  if (y > ymax) y = ymax;
  for (unsigned dy = y; dy < static_cast<unsigned>(y) + vl; ++dy) showline(static_cast<Word>(dy));
}

void addpadlines() {
  Word vl = viewlines();
  setymax(vl);
  for (Word dy = lines; dy < vl; ++dy) showline(dy);
}

}  // namespace ranfold
