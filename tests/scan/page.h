// A page in the store for the tests: lines of seeded noise, some of them
// marked bad, stored through writescan as the decoder stores them, and the
// marks the store must give them, worked out here from the bad flags alone.
#pragma once
#include <cstring>
#include <random>
#include <vector>

#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold::test {

using Line = std::vector<Byte>;

inline Line noiseline(std::mt19937& rng) {
  Line l(SCANBYTES);
  for (Byte& b : l) b = static_cast<Byte>(rng());
  return l;
}

// The marks of a page whose lines decoded well or badly as `bad` says.
inline std::vector<Byte> expectedmarks(const std::vector<bool>& bad) {
  std::vector<Byte> m(bad.size());
  unsigned good = 0;
  for (unsigned i = 0; i < bad.size(); ++i) {
    if (!bad[i]) {
      good = i;
      m[i] = 0;
    } else {
      m[i] = i <= good ? 255 : i - good < 255 ? static_cast<Byte>(i - good) : 255;
    }
  }
  return m;
}

// Stores `page` from line 0 on, as a page decode does.
inline void storepage(Store& store, const std::vector<Line>& page, const std::vector<bool>& bad) {
  clearscan(store);
  for (std::size_t i = 0; i < page.size(); ++i) {
    Line l = page[i];
    if (!writescan(store, l.data(), bad[i] ? TRUE : FALSE)) return;
  }
}

inline int pixelof(const Line& l, unsigned p) { return l[p / 8] >> (7 - p % 8) & 1; }

// The line shown for page line dy: a bad line gives way to the pattern or to
// the good line its mark names, as options.displaybad asks.
inline Line shownline(const std::vector<Line>& page, const std::vector<Byte>& marks, unsigned dy) {
  Byte m = marks[dy];
  if (m != 0 && options.displaybad == 0) return Line(SCANBYTES, 0x99);
  if (m != 0 && m < options.displaybad && m <= dy) return page[dy - m];
  return page[dy];
}

// Fax row r of a view whose top page line is `top`, pixel by pixel, at the
// zoom and x of the view, one line of every `step` shown (the store's
// rowstep: the middle one, the second of two), and options.displaybad in
// force.
inline Line expectedrow(const std::vector<Line>& page, const std::vector<Byte>& marks, unsigned r,
                        unsigned top, const ScreenView& view, Word step = 1) {
  Word zoom = view.zoom, x = view.x;
  unsigned first = top;
  while (first % step != step / 2u) ++first;
  unsigned dy = first + step * r;
  if (dy >= page.size()) return Line(80, 0xAA);
  Line src = shownline(page, marks, dy);
  Line row(80, 0);
  for (unsigned p = 0; p < 640; ++p) {
    int v;
    if (zoom == 0) {
      v = pixelof(src, 16 * x + 2 * p);
    } else if (zoom == 1) {
      v = p < 32 || p >= 608 ? (p % 2 == 0) : pixelof(src, 3 * (p - 32));
    } else {
      v = pixelof(src, 64 * x + p);
    }
    row[p / 8] = static_cast<Byte>(row[p / 8] | v << (7 - p % 8));
  }
  return row;
}

// A renderer of the test's own, with its own store, screen and view.
struct TestScreen {
  Store store;
  VideoModes video;
  ScreenView view;
  Renderer render;
  TestScreen() {
    render.store = &store;
    render.view = &view;
    render.screen = &video;
  }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;
};

// Stores `page` from line 0 on and shows each line as it comes, as the
// viewer shows a page being decoded.
inline void showpage(Renderer& r, const std::vector<Line>& page, const std::vector<bool>& bad) {
  clearscan(*r.store);
  for (std::size_t i = 0; i < page.size(); ++i) {
    Line l = page[i];
    if (!showscan(r, l.data(), bad[i] ? TRUE : FALSE)) return;
  }
}

}  // namespace ranfold::test
