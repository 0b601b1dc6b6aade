// Video modes: which adapter the viewer draws on, and the way into the
// two-colour graphics mode and back to the user's text screen.
#include "video/faxvinit.h"

#include <cstring>

#include "host/console.h"
#include "host/memory.h"
#include "host/video.h"
#include "system/faxmisc.h"

namespace ranfold {

// BIOS mode, fax rows, segment, character height, first fax row, bytes per
// pixel row. Every mode is drawn with 80 bytes per row all the same.
const Word gfx[5][6] = {
    {0x11, 464, 0xA000, 16, 1280, 80},  // VGA
    {0x0F, 336, 0xA000, 14, 1120, 80},  // EGA
    {0x06, 192, 0xB800, 8, 320, 80},    // CGA: four rows of each bank
    {0x00, 332, 0xB000, 14, 360, 90},   // HGC
    {0x11, 464, 0xA000, 16, 1280, 80},  // VGA+, state saved around the run
};

Word gmode = 0;
Word oldmode = 3;
Word fontsize = 16;
Byte* vgasave = nullptr;
Word vgasize = 0;
Byte* videobase = nullptr;
Word videooff = 0;
Word videolines = 0;
Byte cga = 0;

namespace {

constexpr Word STATEMASK = 3;  // hardware state and BIOS data
constexpr Word MAXSTATEBLOCKS = 1000;
constexpr int MODE4350 = 64;

// Only VGA+ keeps the state of the 43/50-line mode; any failure leaves
// vgasize 0 and the way back is then the plain mode set.
void savestate() {
  Word blocks = 0;
  vgasize = 0;
  if (host::bios_state_size(STATEMASK, &blocks) != 0x1C || blocks >= MAXSTATEBLOCKS) return;
  Word size = static_cast<Word>(blocks * 64);
  // Set up once a run; a buffer of an earlier entry is no use for this size.
  host::heap_free(vgasave);
  vgasave = static_cast<Byte*>(host::heap_alloc(size));
  if (vgasave == nullptr) return;
  std::memset(vgasave, 0, size);
  if (host::bios_state_save(STATEMASK, vgasave) == 0x1C) vgasize = size;
}

Byte romfont(Word height) { return height == 8 ? 0x12 : height == 14 ? 0x11 : 0x14; }

}  // namespace

void initview() {
  host::TextInfo ti{};
  host::gettextinfo(&ti);
  oldmode = static_cast<Word>(ti.currmode);
  fontsize = host::bios_font_height();
  if (host::bios_ega_info() == 0x10) {
    gmode = 2;
    return;
  }
  if (host::bios_display_combination() == 0x1A) {
    gmode = oldmode == MODE4350 ? 4 : 0;
  } else {
    gmode = 1;
  }
}

void setgmode(Word mode) { gmode = mode; }

void setview() {
  if (screenmode) return;
  if (gmode == 4) savestate();
  host::set_directvideo(0);
  host::bios_set_mode(static_cast<Byte>(gfx[gmode][0]));
  videolines = gfx[gmode][1];
  videobase = host::video_memory(gfx[gmode][2]);
  videooff = gfx[gmode][4];
  setscreenmode(TRUE);
  cga = gmode == 2 ? 1 : 0;
}

void finview() {
  if (!screenmode) return;
  if (gmode == 4 && vgasize > 0) {
    host::textmode(oldmode == MODE4350 ? 3 : oldmode);
    host::bios_load_rom_font(romfont(fontsize));
    host::bios_state_restore(STATEMASK, vgasave);
    host::clrscr();
  } else {
    if (oldmode == MODE4350) host::textmode(3);
    host::textmode(oldmode);
  }
  setscreenmode(FALSE);
}

}  // namespace ranfold
