// One page as it is written out: the lines the decoder gave, with damaged
// lines replaced and every other line dropped exactly as the PCX writer does
// it, so that every format shows the same picture.
#pragma once
#include <cstddef>
#include <vector>

#include "decode/g4encode.h"
#include "host/types.h"

namespace ranfold::exporter {

struct Picture {
  int width = SCANPIXELS;
  int height = 0;
  int xdpi = 204;
  int ydpi = 98;
  // `rowbytes` per row (SCANBYTES, or more for a page wider than
  // SCANPIXELS; a narrower page's rows are padded), leftmost pixel in the
  // most significant bit, a set bit white: in `bits`, or, when `view` is
  // set, in rows kept elsewhere.
  std::vector<Byte> bits;
  const Byte* view = nullptr;
  std::size_t rowbytes = SCANBYTES;
  // The same picture coded in Group 4 (first bit in the most significant
  // bit), when it is at hand: the writers that store that coding copy it.
  const Byte* g4 = nullptr;
  std::size_t g4size = 0;

  std::size_t stride() const { return rowbytes; }
  const Byte* data() const { return view != nullptr ? view : bits.data(); }
  const Byte* row(int r) const { return data() + static_cast<std::size_t>(r) * stride(); }
  std::size_t bytes() const { return static_cast<std::size_t>(height) * stride(); }
};

// The picture as the Group 4 coder takes it.
inline G4Page g4page_of(const Picture& pic) {
  return {pic.data(), pic.stride(), pic.width, pic.height, true};
}

// Vertical dots per inch of a page's picture.
inline int picture_ydpi(bool fine, bool skip) { return fine && !skip ? 196 : 98; }

// The rows of the picture made from the page's lines one at a time, as
// shape_rows makes them (which see), for a page whose lines come as they are
// decoded.
class RowShaper {
 public:
  RowShaper(Word displaybad, Word step, bool inverted, Word bytes = SCANBYTES);
  // The row line `scan` gives (it, or a row the shaper keeps, valid until
  // the next line), or null when the line is left out.
  const Byte* next(const Byte* scan, bool bad);

 private:
  Byte pattern_[MAXSCANBYTES];
  Byte lastgood_[MAXSCANBYTES];
  Word goodline_ = 0;
  Word index_ = 0;
  Word displaybad_;
  Word step_;
  Word bytes_;
};

// The rows a page of `lines` lines gives, one of every `step` kept.
inline Word shaped_height(Word lines, Word step) {
  return step > 1 ? static_cast<Word>((lines + step - 1u) / step) : lines;
}

// Turns `lines` lines standing one after another in `rows` into the rows of
// the picture, in place: damaged lines (mark not 0) shown in the mode
// `displaybad`, only the first of every `step` lines kept (lines 0, 2, 4,
// ... with a step of 2; 1 keeps them all); `inverted` makes the
// white line that stands in for damaged lines above the first good one
// black. Returns the number of rows left.
// The lines are `bytes` long.
Word shape_rows(Byte* rows, const Byte* marks, Word lines, Word displaybad, Word step, bool inverted,
                Word bytes = SCANBYTES);

// Whether the picture's pixels are about twice as high as wide (a normal
// page, 204 x 98 dots an inch), which tools that ignore the resolution show
// squashed to half the page's length.
inline bool half_high(const Picture& pic) { return pic.ydpi * 3 < pic.xdpi * 2; }
// The picture with every row twice, kept in `room`: square pixels, at twice
// the dots an inch down.
Picture doubled_rows(const Picture& pic, std::vector<Byte>& room);

// The same for lines kept anywhere (scanlinep, badscan of the store), into a
// picture of its own. `fine` is the page's resolution.
Picture take_picture(const ScanRef* scanlinep, const Byte* badscan, Word lines, Word displaybad,
                     bool skip, bool inverted, bool fine);

}  // namespace ranfold::exporter
