// Transforms of the page on view, in place in the store.
#include <utility>

#include "scan/faxview.h"
#include "system/faxmisc.h"

namespace ranfold {
namespace {

// A mark names the distance to the good line that stands in for a bad one, so
// once the order of the lines changes the distances are counted afresh, by the
// same rule as while the page was stored: to the nearest good line above, or
// to line 0 when there is none, 255 at most and for line 0 itself.
void remark(Store& s) {
  Word good = 0;
  for (Word i = 0; i < s.lines; ++i) {
    if (s.badscan[i] == 0) {
      good = i;
    } else {
      s.badscan[i] = badmark(i, good);
    }
  }
}

// A line changed in place is drawn again by the renderer that shows it.
void redraw(Renderer* shown, Word i) {
  if (shown != nullptr) showline(*shown, i);
}

}  // namespace

// The marks move with their lines; only references move, never line data.
void vertflip(Store& s) {
  if (s.scanlinep == nullptr) return;
  s.flips ^= FLIPPEDDOWN;
  for (Word i = 0; i < s.lines / 2; ++i) {
    Word j = static_cast<Word>(s.lines - 1 - i);
    std::swap(s.scanlinep[i], s.scanlinep[j]);
    std::swap(s.badscan[i], s.badscan[j]);
  }
  remark(s);
}

namespace {

// The page's own pixels of a line mirrored, whole bytes through the
// reversal table; a page whose width is no whole number of bytes has its
// pixels moved back to the left edge, and its padding stays white on the
// right.
void mirrorline(Byte* s, Word width) {
  const int used = (width + 7) / 8;
  for (int j = 0; j < used / 2; ++j) {
    Byte t = swaptab[s[used - 1 - j]];
    s[used - 1 - j] = swaptab[s[j]];
    s[j] = t;
  }
  if (used % 2 != 0) s[used / 2] = swaptab[s[used / 2]];
  const int shift = used * 8 - width;
  if (shift == 0) return;
  for (int j = 0; j < used; ++j) {
    Byte next = j + 1 < used ? s[j + 1] : 0xFF;
    s[j] = static_cast<Byte>(s[j] << shift | next >> (8 - shift));
  }
}

}  // namespace

void horflip(Store& s, Renderer* shown) {
  if (s.scanlinep == nullptr) return;
  s.flips ^= FLIPPEDACROSS;
  for (Word i = 0; i < s.lines; ++i) {
    Byte* l = s.scanlinep[i];
    if (l == nullptr) continue;
    mirrorline(l, s.scanwidth);
    redraw(shown, i);
  }
}

void flipfax(Store& s, Renderer* shown) {
  vertflip(s);
  horflip(s, shown);
}

void invertfax(Store& s, Renderer* shown) {
  if (s.scanlinep == nullptr) return;
  const Word width = s.scanwidth;
  for (Word i = 0; i < s.lines; ++i) {
    Byte* l = s.scanlinep[i];
    if (l == nullptr) continue;
    // A narrower page's padding stays white.
    const int used = (width + 7) / 8;
    for (int j = 0; j < used; ++j) l[j] = static_cast<Byte>(~l[j]);
    if (width % 8 != 0) l[used - 1] |= static_cast<Byte>(0xFF >> (width % 8));
    redraw(shown, i);
  }
}

}  // namespace ranfold
