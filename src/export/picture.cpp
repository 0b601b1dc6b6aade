#include "export/picture.h"

#include <cstring>

#include "pcx/fax2pcx.h"

namespace ranfold::exporter {

Word shape_rows(Byte* rows, const Byte* marks, Word lines, Word displaybad, Word step, bool inverted, Word bytes) {
  Byte pattern[MAXSCANBYTES];
  std::memset(pattern, 0x99, sizeof pattern);
  Byte lastgood[MAXSCANBYTES];
  std::memset(lastgood, inverted ? 0x00 : 0xFF, sizeof lastgood);
  Word goodline = 0;
  Byte* out = rows;
  for (Word i = 0; i < lines; ++i) {
    Byte* line = rows + static_cast<std::size_t>(i) * bytes;
    // Damaged lines as the viewer's PCX export shows them.
    const Byte* src =
        shownline(line, marks[i] != 0 ? TRUE : FALSE, i, displaybad, goodline, lastgood, pattern, bytes);
    if (step > 1 && i % step != 0) continue;
    if (src != out) std::memcpy(out, src, bytes);
    out += bytes;
  }
  return static_cast<Word>((out - rows) / bytes);
}

Picture doubled_rows(const Picture& pic, std::vector<Byte>& room) {
  std::size_t stride = pic.stride();
  room.resize(2 * pic.bytes());
  for (int r = 0; r < pic.height; ++r) {
    Byte* to = room.data() + 2 * static_cast<std::size_t>(r) * stride;
    std::memcpy(to, pic.row(r), stride);
    std::memcpy(to + stride, pic.row(r), stride);
  }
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
  pic.bits.resize(static_cast<std::size_t>(pic.height) * SCANBYTES);
  return pic;
}

}  // namespace ranfold::exporter
