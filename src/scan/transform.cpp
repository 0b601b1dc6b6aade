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
void remark() {
  Word good = 0;
  for (Word i = 0; i < lines; ++i) {
    if (badscan[i] == 0) {
      good = i;
    } else {
      badscan[i] = badmark(i, good);
    }
  }
}

}  // namespace

// The marks move with their lines; only references move, never line data.
void vertflip() {
  if (scanlinep == nullptr) return;
  for (Word i = 0; i < lines / 2; ++i) {
    Word j = static_cast<Word>(lines - 1 - i);
    std::swap(scanlinep[i], scanlinep[j]);
    std::swap(badscan[i], badscan[j]);
  }
  remark();
}

namespace {

// The page's own pixels of a line mirrored, whole bytes through the
// reversal table; a page whose width is no whole number of bytes has its
// pixels moved back to the left edge, and its padding stays white on the
// right.
void mirrorline(Byte* s) {
  const int used = (scanwidth + 7) / 8;
  for (int j = 0; j < used / 2; ++j) {
    Byte t = swaptab[s[used - 1 - j]];
    s[used - 1 - j] = swaptab[s[j]];
    s[j] = t;
  }
  if (used % 2 != 0) s[used / 2] = swaptab[s[used / 2]];
  const int shift = used * 8 - scanwidth;
  if (shift == 0) return;
  for (int j = 0; j < used; ++j) {
    Byte next = j + 1 < used ? s[j + 1] : 0xFF;
    s[j] = static_cast<Byte>(s[j] << shift | next >> (8 - shift));
  }
}

}  // namespace

void horflip() {
  if (scanlinep == nullptr) return;
  for (Word i = 0; i < lines; ++i) {
    Byte* s = scanlinep[i];
    if (s == nullptr) continue;
    mirrorline(s);
    showline(i);
  }
}

void flipfax() {
  vertflip();
  horflip();
}

void invertfax() {
  if (scanlinep == nullptr) return;
  for (Word i = 0; i < lines; ++i) {
    Byte* s = scanlinep[i];
    if (s == nullptr) continue;
    // A narrower page's padding stays white.
    const int used = (scanwidth + 7) / 8;
    for (int j = 0; j < used; ++j) s[j] = static_cast<Byte>(~s[j]);
    if (scanwidth % 8 != 0) s[used - 1] |= static_cast<Byte>(0xFF >> (scanwidth % 8));
    showline(i);
  }
}

}  // namespace ranfold
