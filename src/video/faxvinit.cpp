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

namespace {

constexpr Word STATEMASK = 3;  // hardware state and BIOS data
constexpr Word MAXSTATEBLOCKS = 1000;
constexpr int MODE4350 = 64;

// Only VGA+ keeps the state of the 43/50-line mode; any failure leaves
// vgasize 0 and the way back is then the plain mode set.
void savestate(VideoModes& v) {
  Word blocks = 0;
  v.vgasize = 0;
  if (host::bios_state_size(STATEMASK, &blocks) != 0x1C || blocks >= MAXSTATEBLOCKS) return;
  Word size = static_cast<Word>(blocks * 64);
  // Set up once a run; a buffer of an earlier entry is no use for this size.
  host::heap_free(v.vgasave);
  v.vgasave = static_cast<Byte*>(host::heap_alloc(size));
  if (v.vgasave == nullptr) return;
  std::memset(v.vgasave, 0, size);
  if (host::bios_state_save(STATEMASK, v.vgasave) == 0x1C) v.vgasize = size;
}

Byte romfont(Word height) { return height == 8 ? 0x12 : height == 14 ? 0x11 : 0x14; }

}  // namespace

VideoModes::~VideoModes() { host::heap_free(vgasave); }

void initview(VideoModes& v) {
  host::TextInfo ti{};
  host::gettextinfo(&ti);
  v.oldmode = static_cast<Word>(ti.currmode);
  v.fontsize = host::bios_font_height();
  if (host::bios_ega_info() == 0x10) {
    v.gmode = 2;
    return;
  }
  if (host::bios_display_combination() == 0x1A) {
    v.gmode = v.oldmode == MODE4350 ? 4 : 0;
  } else {
    v.gmode = 1;
  }
}

void setgmode(VideoModes& v, Word mode) { v.gmode = mode; }

void setview(VideoModes& v) {
  if (screenmode) return;
  if (v.gmode == 4) savestate(v);
  const Word* g = gfx[v.gmode];
  host::set_directvideo(0);
  host::bios_set_mode(static_cast<Byte>(g[0]));
  v.videolines = g[1];
  v.videobase = host::video_memory(g[2]);
  v.videooff = g[4];
  setscreenmode(TRUE);
  v.cga = v.gmode == 2 ? 1 : 0;
}

void finview(VideoModes& v) {
  if (!screenmode) return;
  if (v.gmode == 4 && v.vgasize > 0) {
    host::textmode(v.oldmode == MODE4350 ? 3 : v.oldmode);
    host::bios_load_rom_font(romfont(v.fontsize));
    host::bios_state_restore(STATEMASK, v.vgasave);
    host::clrscr();
  } else {
    if (v.oldmode == MODE4350) host::textmode(3);
    host::textmode(v.oldmode);
  }
  setscreenmode(FALSE);
}

int textrows(const VideoModes& v) {
  const Word* mode = gfx[v.gmode < 5 ? v.gmode : 0];
  return mode[3] > 0 ? (mode[1] + mode[3]) / mode[3] : 25;
}

}  // namespace ranfold
