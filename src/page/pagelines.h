// The lines of the page being decoded, however many it has: the page walk
// takes each page whole from the decoder, so that the viewer and the
// exporter cut it alike; the viewer then copies the piece on view into its
// store. The memory grows with the longest page and is kept from page to
// page; nothing is cleared before it is filled. Each page walk has its own.
// A reader that takes a long page's rows as they are decoded again (the
// exporter's streamed pictures) keeps only the first rows (keepatmost) and
// the mark of every line.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "decode/fax.h"
#include "host/types.h"

namespace ranfold {

class PageLines {
 public:
  // The decoder's line callback: keeps the line and whether it is damaged.
  Bool collect(ScanRef scan, Bool bad);
  // The same as the decoder's sink.
  LineSink sink() { return LineSink(collectinto, this); }
  // Forgets the lines of the last page; the next ones take `bytes` each
  // (SCANBYTES, or more for a page wider than SCANPIXELS).
  void clear(Word bytes = SCANBYTES);
  // The rows of at most `lines` lines of the page being decoded are kept;
  // clear keeps them all again.
  void keepatmost(DWord lines) { keep_ = lines; }
  Word bytes() const { return bytes_; }
  Word count() const { return count_; }
  // Whether rows() holds every line counted, not only the first ones.
  bool whole() const { return held_ == count_; }
  // The lines one after another, bytes() each, and a mark for each, 1 when
  // the line is damaged.
  Byte* rows() const { return rows_.get(); }
  const Byte* marks() const { return bad_.get(); }
  // Frees the memory.
  void release() { *this = PageLines{}; }
  // Turns and mirrors the lines of a page `width` pixels wide as TIFF's
  // Orientation `orientation` (1 to 8) means them to be seen; the width then
  // seen goes into `width`, and each line takes bytesof(width) bytes. False,
  // leaving the lines as they were, when the page turned a quarter would be
  // wider than MAXSCANPIXELS or the memory cannot be had.
  // A damaged stored line of a page turned a quarter is a column then, which
  // no line's mark can tell: it is first shown as the damaged-line mode
  // `displaybad` has it (the pattern, or the last good line above it,
  // `white` the good line before the first), and the lines seen keep no
  // mark; columnsdamaged() tells how many of the stored lines were damaged.
  bool orient(Byte orientation, Word& width, Word (*bytesof)(Word), Word displaybad = 1, bool inverted = false);
  // The stored lines of the page turned a quarter last that were damaged,
  // and how many stored lines it had; 0 for a page not turned so.
  Word columnsdamaged() const { return columnsdamaged_; }
  Word columns() const { return columns_; }

 private:
  static Bool collectinto(void* lines, ScanRef scan, Bool bad) {
    return static_cast<PageLines*>(lines)->collect(scan, bad);
  }
  bool growmarks();
  bool growrows();

  // Grown by realloc, which moves a large block by remapping its pages
  // rather than copying them: a long page is never held twice meanwhile.
  struct Free {
    void operator()(Byte* p) const { std::free(p); }
  };
  std::unique_ptr<Byte[], Free> rows_;  // `rowlines_` lines of `bytes_`
  std::unique_ptr<Byte[], Free> bad_;   // `capacity_` marks
  std::size_t capacity_ = 0;
  std::size_t room_ = 0;  // bytes of `rows_`
  std::size_t rowlines_ = 0;
  Word count_ = 0;
  Word held_ = 0;  // lines whose rows are kept: the first ones
  DWord keep_ = ALL;
  Word bytes_ = SCANBYTES;
  Word columnsdamaged_ = 0;
  Word columns_ = 0;
  static constexpr DWord ALL = 0x10000;
};

}  // namespace ranfold
