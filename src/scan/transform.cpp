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

void horflip() {
  if (scanlinep == nullptr) return;
  for (Word i = 0; i < lines; ++i) {
    Byte* s = scanlinep[i];
    if (s == nullptr) continue;
    for (int j = 0; j < scanbytes / 2; ++j) {
      Byte t = swaptab[s[scanbytes - 1 - j]];
      s[scanbytes - 1 - j] = swaptab[s[j]];
      s[j] = t;
    }
    if (scanbytes % 2 != 0) s[scanbytes / 2] = swaptab[s[scanbytes / 2]];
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
