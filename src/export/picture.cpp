#include "export/picture.h"

#include <cstring>

#include "pcx/fax2pcx.h"

namespace ranfold::exporter {

Picture take_picture(const ScanRef* scanlinep, const Byte* badscan, Word lines, Word displaybad,
                     bool skip, bool inverted, bool fine) {
  Picture pic;
  pic.ydpi = fine && !skip ? 196 : 98;
  pic.height = skip ? (lines + 1) / 2 : lines;
  pic.bits.resize(static_cast<std::size_t>(pic.height) * SCANBYTES);
  ScanBuf pattern;
  std::memset(pattern, 0x99, sizeof pattern);
  ScanBuf lastgood;
  std::memset(lastgood, inverted ? 0x00 : 0xFF, sizeof lastgood);
  Word goodline = 0;
  Byte* out = pic.bits.data();
  for (Word i = 0; i < lines; ++i) {
    // Damaged lines as the viewer's PCX export shows them.
    const Byte* src = shownline(scanlinep[i], badscan[i] != 0 ? TRUE : FALSE, i, displaybad, goodline, lastgood,
                                pattern);
    if (skip && (i & 1) != 0) continue;
    std::memcpy(out, src, SCANBYTES);
    out += SCANBYTES;
  }
  return pic;
}

}  // namespace ranfold::exporter
