// The lines of the page being decoded, however many it has: the page walk
// takes each page whole from the decoder, so that the viewer and the
// exporter cut it alike; the viewer then copies the piece on view into its
// store. The memory grows with the longest page and is kept from page to
// page; nothing is cleared before it is filled.
#pragma once
#include <cstddef>

#include "host/types.h"

namespace ranfold {

// The decoder's line callback: keeps the line and whether it is damaged.
Bool collect_line(ScanRef scan, Bool bad);
// Forgets the lines of the last page; the next ones take `bytes` each
// (SCANBYTES, or more for a page wider than SCANPIXELS).
void clear_lines(Word bytes = SCANBYTES);
Word line_bytes();
Word collected();
// The lines one after another, line_bytes() each, and a mark for each, 1 when
// the line is damaged.
Byte* collected_rows();
const Byte* collected_marks();
// Frees the memory.
void release_lines();

}  // namespace ranfold
