#include "export/picture.h"

#include <cstring>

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
    const Byte* src = scanlinep[i];
    if (badscan[i] != 0) {
      // A damaged line close below a good one repeats it; farther down it
      // shows as decoded, or always as the pattern in mode 0.
      if (displaybad == 0)
        src = pattern;
      else if (static_cast<Word>(i - goodline) < displaybad)
        src = lastgood;
    } else {
      goodline = i;
      std::memcpy(lastgood, src, sizeof lastgood);
    }
    if (skip && (i & 1) != 0) continue;
    std::memcpy(out, src, SCANBYTES);
    out += SCANBYTES;
  }
  return pic;
}

}  // namespace ranfold::exporter
