// The frames of the hits on the page view: drawn on a copy of the painted
// view, so that the page view's own picture, which it scrolls and reuses,
// never holds them.
#include <algorithm>

#include "decode/fax.h"
#include "driver/search.h"
#include "driver/viewer.h"
#include "scan/pageview.h"

namespace ranfold {
namespace {

constexpr long MARGIN = 3;        // screen pixels between a word and its frame
constexpr long THICK = 3;         // the hit on view
constexpr long THIN = 2;          // the other hits of the page
constexpr Byte HITGREY = 0x00;
constexpr Byte OTHERGREY = 0x70;

void fill(std::vector<Byte>& f, int w, int h, long x0, long y0, long x1, long y1, Byte grey) {
  x0 = std::max(0L, x0), y0 = std::max(0L, y0);
  x1 = std::min<long>(w, x1), y1 = std::min<long>(h, y1);
  for (long y = y0; y < y1; ++y) std::fill(&f[y * w + x0], &f[y * w + x0] + std::max(0L, x1 - x0), grey);
}

// A frame around the box, `t` pixels thick, outside it by the margin.
void frame(std::vector<Byte>& f, int w, int h, PvBox b, long t, Byte grey) {
  long l = b.left - MARGIN - t, r = b.right + MARGIN + t, top = b.top - MARGIN - t, bot = b.bottom + MARGIN + t;
  fill(f, w, h, l, top, r, top + t, grey);
  fill(f, w, h, l, bot - t, r, bot, grey);
  fill(f, w, h, l, top, l + t, bot, grey);
  fill(f, w, h, r - t, top, r, bot, grey);
}

}  // namespace

const Byte* framehits(const Byte* painted, int width, int height) {
  Search& s = onview->search;
  Word page = viewed().page;
  if (s.words.empty() || s.file != onview->current || page == 0 || page > s.texts.progress().read) return painted;
  std::vector<HitBox> hits = s.texts.hits(page, s.words);
  if (hits.empty()) return painted;
  s.frame.assign(painted, painted + static_cast<std::size_t>(width) * height);
  PvPage shape = pageshape();
  for (std::size_t i = 0; i < hits.size(); ++i) {

    bool current = page == s.page && static_cast<int>(i) == s.hit;
    frame(s.frame, width, height, pvplace(onview->pv, shape, storebox(hits[i])), current ? THICK : THIN,
          current ? HITGREY : OTHERGREY);
  }
  return s.frame.data();
}

}  // namespace ranfold
