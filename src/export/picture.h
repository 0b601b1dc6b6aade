// One page as it is written out: the lines the store holds, with damaged
// lines replaced and every other line dropped exactly as the PCX writer does
// it, so that every format shows the same picture.
#pragma once
#include <vector>

#include "decode/g4encode.h"
#include "host/types.h"

namespace ranfold::exporter {

struct Picture {
  int width = SCANPIXELS;
  int height = 0;
  int xdpi = 204;
  int ydpi = 98;
  // (width + 7) / 8 bytes a row, leftmost pixel in the most significant
  // bit, a set bit white.
  std::vector<Byte> bits;

  std::size_t stride() const { return (static_cast<std::size_t>(width) + 7) / 8; }
  const Byte* row(int r) const { return bits.data() + static_cast<std::size_t>(r) * stride(); }
};

// The picture as the Group 4 coder takes it.
inline G4Page g4page_of(const Picture& pic) {
  return {pic.bits.data(), pic.stride(), pic.width, pic.height, true};
}

// The store's `lines` lines (scanlinep, badscan) with the damaged-line mode
// `displaybad`; `skip` keeps lines 0, 2, 4, ...; `inverted` makes the white
// line that stands in for damaged lines above the first good one black.
// `fine` is the page's resolution, which gives the vertical dots per inch;
// `width` the page's own width (its lines may hold more, as padding) and
// `xdpi` its pixels per inch across (0: the fax standard's 204).
Picture take_picture(const ScanRef* scanlinep, const Byte* badscan, Word lines, Word displaybad,
                     bool skip, bool inverted, bool fine, Word width = SCANPIXELS, Word xdpi = 0);

}  // namespace ranfold::exporter
