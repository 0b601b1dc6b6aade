/*
 * Makes picture rows from decoded scan lines. take_picture gathers scattered lines into one buffer
 * and has shape_rows work on it in place, which sends every line in order through a RowShaper and
 * packs the kept rows at the front. doubled_rows makes a taller copy from a finished picture.
 */
#include "export/picture.h"

#include <cstring>

#include "pcx/fax2pcx.h"

namespace ranfold::exporter {

RowShaper::RowShaper(Word displaybad, Word step, bool inverted, Word bytes)
    : displaybad_(displaybad), step_(step), bytes_(bytes) {
  std::memset(pattern_, 0x99, sizeof pattern_);
  std::memset(lastgood_, inverted ? 0x00 : 0xFF, sizeof lastgood_);
}

const Byte* RowShaper::next(const Byte* scan, bool bad) {
  // The index counts dropped lines too, since the step test goes by the line's place on the page.
  Word i = index_++;
  // Damaged lines as the viewer's PCX export shows them.
  const Byte* src = shownline(scan, bad ? TRUE : FALSE, i, displaybad_, goodline_, lastgood_, pattern_, bytes_);
  // The test comes after shownline, so a line about to be dropped still passes through it with the
  // state the shaper carries between lines.
  return step_ > 1 && i % step_ != 0 ? nullptr : src;
}

Word shape_rows(Byte* rows, const Byte* marks, Word lines, Word displaybad, Word step, bool inverted, Word bytes) {
  RowShaper shaper(displaybad, step, inverted, bytes);
  Byte* out = rows;
  for (Word i = 0; i < lines; ++i) {
    const Byte* src = shaper.next(rows + static_cast<std::size_t>(i) * bytes, marks[i] != 0);
    if (src == nullptr) continue;
    // `out` never gets ahead of the line being read, as each line yields at most one row, so no
    // unread line is overwritten. A row already in its place needs no copy.
    if (src != out) std::memcpy(out, src, bytes);
    out += bytes;
  }
  return static_cast<Word>((out - rows) / bytes);
}

// The result only points into `room`, which must outlive it and stay unresized. `room` must not
// hold the rows of `pic` itself: writing row 0 twice would overwrite row 1 before it is read.
Picture doubled_rows(const Picture& pic, std::vector<Byte>& room) {
  std::size_t stride = pic.stride();
  room.resize(2 * pic.bytes());
  for (int r = 0; r < pic.height; ++r) {
    Byte* to = room.data() + 2 * static_cast<std::size_t>(r) * stride;
    std::memcpy(to, pic.row(r), stride);
    std::memcpy(to + stride, pic.row(r), stride);
  }
  // The g4 fields stay empty, as any coding at hand describes the picture before doubling.
  Picture out;
  out.width = pic.width;
  out.height = 2 * pic.height;
  out.xdpi = pic.xdpi;
  out.ydpi = 2 * pic.ydpi;
  out.rowbytes = stride;
  out.view = room.data();
  return out;
}

Picture take_picture(const ScanRef* scanlinep, const Byte* badscan, Word lines, Word displaybad,
                     bool skip, bool inverted, bool fine) {
  Picture pic;
  pic.ydpi = picture_ydpi(fine, skip);
  pic.bits.resize(static_cast<std::size_t>(lines) * SCANBYTES);
  for (Word i = 0; i < lines; ++i) std::memcpy(pic.bits.data() + static_cast<std::size_t>(i) * SCANBYTES, scanlinep[i], SCANBYTES);
  pic.height = shape_rows(pic.bits.data(), badscan, lines, displaybad, skip ? Word{2} : Word{1}, inverted);
  // With a step of 2, five lines leave rows 0, 2 and 4, and the buffer is cut to those three.
  pic.bits.resize(static_cast<std::size_t>(pic.height) * SCANBYTES);
  return pic;
}

}  // namespace ranfold::exporter
