// Scaffolding until the presentation lands; the owner deletes this file.
#include "host/display.h"
#include "host/video.h"
namespace ranfold::host {
Presentation presentation() { return Presentation::HEADLESS; }
void display_pump(bool) {}
bool display_snapshot(const char*) { return false; }
void display_set_title(const char*) {}
bool display_closed() { return false; }
// One 64 KB bank for each segment that video_memory knows, zeroed at program start.
static Byte vmem[3][65536];
// The segment must match exactly: 0xB800 gives the second bank, 0xB801 gives null.
Byte* video_memory(Word seg) { return seg == 0xA000 ? vmem[0] : seg == 0xB800 ? vmem[1] : seg == 0xB000 ? vmem[2] : nullptr; }
Adapter adapter() { return Adapter::VGA; }
void set_adapter(Adapter) {}
Word bios_font_height() { return 16; }
void bios_set_mode(Byte) {}
// Stays at mode 3, 80-column colour text, since bios_set_mode keeps nothing.
Byte bios_current_mode() { return 3; }
Byte bios_ega_info() { return 0; }
Byte bios_display_combination() { return 0x1A; }
// The size is written unconditionally, so b must not be null.
Byte bios_state_size(Word, Word* b) { *b = 0; return 0; }
Byte bios_state_save(Word, Byte*) { return 0; }
void bios_state_restore(Word, const Byte*) {}
void bios_load_rom_font(Byte) {}
}  // namespace ranfold::host
