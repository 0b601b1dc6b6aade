// The user's choices: the fax file name and the settings of the command line,
// which the key commands may change later. They are one value, changed only
// by the user's commands (the viewer's command line and keys, the exporter's
// command line); what a file or a page says about itself (bit order,
// polarity, resolution, width) stays on its page record and never reaches
// them.
#pragma once
#include "host/file.h"
#include "host/types.h"

namespace ranfold {

// The fax file name: the first argument as typed, with the default
// extension, and once the file is open the name as it was found. The host
// has no DOS path limit, so it holds a full Linux path.
extern char fn[host::MAXPATH];

struct Options {
  Bool revbitord = FALSE;    // the bytes hold their first bit in bit 7
  Bool bitorderdef = FALSE;  // revbitord was chosen: a bare stream is not read the other way
  Byte codingdef = 0xFF;     // the coding chosen for a bare stream; CODEUNKNOWN (0xFF): recognised
  Word widthdef = 0;         // the pixels a line of a bare stream has; 0: found from the data
  Bool inverse = FALSE;      // black and white swapped
  Bool skipline = FALSE;     // every other line is shown, when skipdef
  Bool skipdef = FALSE;      // skipline was chosen; else each fine page is shown so
  Word displaybad = 3;       // damaged lines: 0 pattern, 1 as decoded, N repeat
  Word dispbaddef = 3;       // the repeat distance the key command returns to
  Bool silence = FALSE;
  Bool showinfo = FALSE;
  Word maxpagelen = 0;       // millimetres, 0 for no limit
  Bool storedorder = FALSE;  // TIFF pages are shown as stored, not as their Orientation means
  Bool forgetviews = FALSE;  // the viewer forgets the views it remembered of the files and keeps none
};

// The options of this run.
extern Options options;

// Whether every other line of a page is left out: the user's choice when
// there is one, else the page's own resolution.
inline Bool skipping(const Options& o, Bool fine) {
  if (o.skipdef) return o.skipline ? TRUE : FALSE;
  return fine ? TRUE : FALSE;
}

// The most lines of which one is shown: past 1,600 lines an inch a page
// keeps a line in 16, so that the lines a screen spans stay countable.
constexpr Word MAXROWSTEP = 16;

// One line of every `rowstep` is shown where lines are skipped (`skip`):
// one in two at the fax's resolutions (`yres` 0, the page's own count not
// given), and at `yres` lines per inch as many as come nearest to 98 lines
// an inch: three at 300, four at 400. 1 without skipping.
inline Word rowstep(Bool skip, Word yres) {
  if (!skip) return 1;
  if (yres == 0) return 2;
  Word step = static_cast<Word>((yres + 49u) / 98u);
  return step < 2 ? Word{2} : step > MAXROWSTEP ? MAXROWSTEP : step;
}

// Millimetres of page into scan lines at 196 lines per inch for a fine page,
// 98 for a standard one, rounded to the nearest line. A length past what 16
// bits count is the longest there is: the remainder of a wrap would cut every
// page after a line or two.
Word mmtolines(Word mm, Bool fine);

}  // namespace ranfold
