// The emulated adapter as the BIOS, the console output and the presentation
// share it (private to src/host): the geometry of the graphics mode that is
// set, the text cursor, and the frame as pixels.
#pragma once
#include "host/types.h"

namespace ranfold::host {

// A two-colour graphics mode: rows of 80 bytes, leftmost pixel in bit 7, a
// set bit white.
struct ModeInfo {
  Byte mode;
  Word segment;
  int width;   // pixels
  int height;  // pixel rows of the frame
  int glyph;   // character height of the mode's ROM font
  int origin;  // byte of video memory where the frame's first row starts
  bool cga;    // even rows in the bank at byte 0, odd rows in the bank at 8192
};
constexpr int ROWBYTES = 80;
constexpr int TEXTCOLS = 80;

// The graphics mode that is set; null while a text mode is on.
const ModeInfo* graphics_mode();
// Byte offset of pixel row `row` of the frame in the mode's video memory;
// inline, since every character drawn asks it for each of its rows.
inline int row_offset(const ModeInfo& m, int row) {
  if (m.cga) return (row & 1) * 8192 + (row >> 1) * ROWBYTES;
  return m.origin + row * ROWBYTES;
}
// Copies the frame into `out`: height rows of ROWBYTES bytes.
void read_frame(const ModeInfo& m, Byte* out);

// The BIOS's text cursor, 0-based; reset by every mode set.
struct Cursor {
  int col = 0;
  int row = 0;
};
Cursor& bios_cursor();
// Text rows of the mode that is set.
int text_rows();
// The character the console output last drew at a text cell of the
// graphics screen (0 where it drew none). Whether it is still on view the
// frame's pixels tell: the renderer draws over text without telling.
Byte text_cell(int row, int col);

// The presentation follows every change between text and graphics modes.
void display_mode_changed(const ModeInfo* mode);

}  // namespace ranfold::host
