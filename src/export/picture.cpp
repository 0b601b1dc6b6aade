#include "export/picture.h"

#include <cstring>

#include "pcx/fax2pcx.h"

namespace ranfold::exporter {

Picture take_picture(const ScanRef* scanlinep, const Byte* badscan, Word lines, Word displaybad,
                     bool skip, bool inverted, bool fine, Word width, Word xdpi) {
  Picture pic;
  pic.width = width;
  if (xdpi != 0) pic.xdpi = xdpi;
  pic.ydpi = fine && !skip ? 196 : 98;
  pic.height = skip ? (lines + 1) / 2 : lines;
  const std::size_t stride = pic.stride();
  pic.bits.resize(static_cast<std::size_t>(pic.height) * stride);
  Byte pattern[MAXSCANBYTES];
  std::memset(pattern, 0x99, sizeof pattern);
  Byte lastgood[MAXSCANBYTES];
  std::memset(lastgood, inverted ? 0x00 : 0xFF, sizeof lastgood);
  Word goodline = 0;
  Byte* out = pic.bits.data();
  for (Word i = 0; i < lines; ++i) {
    // Damaged lines as the viewer's PCX export shows them.
    const Byte* src = shownline(scanlinep[i], badscan[i] != 0 ? TRUE : FALSE, i, displaybad, goodline, lastgood,
                                pattern);
    if (skip && (i & 1) != 0) continue;
    std::memcpy(out, src, stride);
    out += stride;
  }
  return pic;
}

}  // namespace ranfold::exporter
