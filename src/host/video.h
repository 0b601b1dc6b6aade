// The PC's video hardware as the viewer uses it: emulated video memory at the
// segments A000h, B800h and B000h, the BIOS data area's font height, and the
// video BIOS calls of interrupt 10h.
#pragma once
#include "host/types.h"

namespace ranfold::host {

// 64 KiB of emulated memory for segment 0xA000, 0xB800 or 0xB000; null for
// any other segment.
Byte* video_memory(Word segment);

// Which adapter the BIOS answers as: a host setting (RANFOLD_ADAPTER=vga|ega|cga,
// default vga) so that the detection can be exercised.
enum class Adapter { VGA, EGA, CGA };
Adapter adapter();
void set_adapter(Adapter a);

// Word at 0040h:0085h: character height of the text font in use.
Word bios_font_height();
// Function 00h: set the video mode (clears the screen).
void bios_set_mode(Byte mode);
Byte bios_current_mode();
// Function 12h, subfunction 10h: gives BL; 0x10 comes back unchanged when
// there is neither EGA nor VGA.
Byte bios_ega_info();
// Function 1Ah, subfunction 00h: gives AL; 0x1A when supported (VGA).
Byte bios_display_combination();
// Function 1Ch, subfunctions 00h, 01h, 02h, for a state mask: each gives AL,
// 0x1C when supported; the size comes in 64-byte blocks.
Byte bios_state_size(Word mask, Word* blocks);
Byte bios_state_save(Word mask, Byte* buf);
void bios_state_restore(Word mask, const Byte* buf);
// Function 11h, subfunction 11h (8x14), 12h (8x8) or 14h (8x16), font block 0.
void bios_load_rom_font(Byte subfunction);

}  // namespace ranfold::host
