// The ROM fonts of the emulated video BIOS, 8 pixels wide, 256 glyphs each in
// code page 437 order, one byte per pixel row, leftmost pixel in bit 7.
#pragma once
#include "host/types.h"

namespace ranfold::host {

extern const Byte rom_font8[256 * 8];
extern const Byte rom_font14[256 * 14];
extern const Byte rom_font16[256 * 16];

// The glyph of `code` in the font of `height` (8, 14 or 16) pixel rows.
const Byte* rom_glyph(int height, Byte code);

}  // namespace ranfold::host
