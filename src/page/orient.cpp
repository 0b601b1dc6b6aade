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

// The damaged lines of `h` lines as the damaged-line mode shows them, in
// place, as the pictures show them: the pattern (mode 0), as decoded (1),
// or a copy of the last good line above when it lies fewer than `mode`
// lines up (a white line, black when `inverted`, before the first). The
// marks are cleared; gives how many lines were damaged.
Word showdamage(Byte* rows, Byte* bad, DWord h, Word bytes, Word mode, bool inverted) {
  std::unique_ptr<Byte[]> lastgood(new Byte[bytes]);
  std::memset(lastgood.get(), inverted ? 0x00 : 0xFF, bytes);
  DWord good = 0;
  Word damaged = 0;
  for (DWord i = 0; i < h; ++i) {
    Byte* line = rows + static_cast<std::size_t>(i) * bytes;
    if (bad[i] == 0) {
      good = i;
      std::memcpy(lastgood.get(), line, bytes);
      continue;
    }
    ++damaged;
    bad[i] = 0;
    if (mode == 0) std::memset(line, 0x99, bytes);
    else if (mode > 1 && i - good < mode) std::memcpy(line, lastgood.get(), bytes);
  }
  return damaged;
}

}  // namespace

bool PageLines::orient(Byte orientation, Word& width, Word (*bytesof)(Word), Word displaybad, bool inverted) {
  columnsdamaged_ = 0;
  columns_ = 0;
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
  if (quarter) {
    columnsdamaged_ = showdamage(rows_.get(), bad_.get(), h, bytes_, displaybad, inverted);
    columns_ = static_cast<Word>(h);
  }
  std::memset(rows.get(), 0xFF, want);
  for (DWord y = 0; y < seenrows; ++y) {
    Byte* out = rows.get() + static_cast<std::size_t>(y) * bytes;
    for (DWord x = 0; x < seenwidth; ++x) {
      Source s = source(orientation, x, y, w, h);
      if (!white(rows_.get() + static_cast<std::size_t>(s.row) * bytes_, s.col)) blacken(out, x);
    }
    // A row seen is a stored row only when the page is not turned a quarter;
    // the damage of a turned one is shown in its columns already.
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
