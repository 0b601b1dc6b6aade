// A TIFF page's Orientation: the stored rows are turned and mirrored into
// the rows the page is meant to be seen in, before the walk cuts it. A page
// turned a quarter has its columns as rows, so its width and line count
// trade places.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "page/pagelines.h"

namespace ranfold {
namespace {

// Lines hold their leftmost pixel in the top bit of byte 0, a set bit white.
bool white(const Byte* line, DWord x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }
void blacken(Byte* line, DWord x) { line[x >> 3] = static_cast<Byte>(line[x >> 3] & ~(0x80u >> (x & 7))); }

// Where in the stored page the pixel seen at (x, y) lies, for a page stored
// `w` pixels wide and `h` lines long.
struct Source {
  DWord row, col;
};
Source source(Byte orientation, DWord x, DWord y, DWord w, DWord h) {
  switch (orientation) {
    case 2: return {y, w - 1 - x};
    case 3: return {h - 1 - y, w - 1 - x};
    case 4: return {h - 1 - y, x};
    case 5: return {x, y};
    case 6: return {h - 1 - x, y};
    case 7: return {h - 1 - x, w - 1 - y};
    default: return {x, w - 1 - y};  // 8
  }
}

}  // namespace

bool PageLines::orient(Byte orientation, Word& width, Word (*bytesof)(Word)) {
  if (orientation < 2 || orientation > 8 || count_ == 0) return true;
  if (!whole()) return false;
  bool quarter = orientation >= 5;
  DWord w = width, h = count_;
  if (quarter && (h > MAXSCANPIXELS || w > 0xFFFF)) return false;
  Word seenwidth = quarter ? static_cast<Word>(h) : width;
  DWord seenrows = quarter ? w : h;
  Word bytes = bytesof(seenwidth);
  std::size_t want = static_cast<std::size_t>(seenrows) * bytes;
  std::unique_ptr<Byte[], Free> rows(static_cast<Byte*>(std::malloc(want)));
  std::unique_ptr<Byte[], Free> bad(static_cast<Byte*>(std::malloc(seenrows)));
  if (!rows || !bad) return false;
  std::memset(rows.get(), 0xFF, want);
  for (DWord y = 0; y < seenrows; ++y) {
    Byte* out = rows.get() + static_cast<std::size_t>(y) * bytes;
    for (DWord x = 0; x < seenwidth; ++x) {
      Source s = source(orientation, x, y, w, h);
      if (!white(rows_.get() + static_cast<std::size_t>(s.row) * bytes_, s.col)) blacken(out, x);
    }
    // A row seen is a stored row only when the page is not turned a quarter:
    // a damaged stored line is then a column, which no row's mark can tell.
    bad[y] = quarter ? 0 : bad_[orientation == 2 ? y : h - 1 - y];
  }
  rows_ = std::move(rows);
  bad_ = std::move(bad);
  bytes_ = bytes;
  count_ = static_cast<Word>(seenrows);
  held_ = count_;
  capacity_ = seenrows;
  rowlines_ = seenrows;
  room_ = want;
  width = seenwidth;
  return true;
}

}  // namespace ranfold
