/*
 * Picks a font table by height and indexes it by character code.
 */
#include "host/romfont.h"

namespace ranfold::host {

const Byte* rom_glyph(int height, Byte code) {
  switch (height) {
    case 8: return rom_font8 + code * 8;
    case 14: return rom_font14 + code * 14;
    // Any other height also lands here.
    default: return rom_font16 + code * 16;
  }
}

}  // namespace ranfold::host
