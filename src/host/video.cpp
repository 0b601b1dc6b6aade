// The video BIOS of the emulated PC: 64 KiB of memory for each of the three
// segments, the mode, the font height of the BIOS data area and the cursor.
// The BIOS only changes memory and state; the presentation turns the memory
// into pixels on its own schedule.
#include "host/video.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/screen.h"

namespace ranfold::host {
namespace {

constexpr int SEGSIZE = 65536;

// Hercules: the viewer draws rows of 80 bytes from byte 360 of B000h. The
// frame starts half a row in, at byte 40, so that the page rows line up with
// the frame's rows: page rows 4 to 335. The status text (8x14 font) covers
// the top ten page rows; 350 rows give the 25 text rows the help screen
// needs, where the adapter itself has 348.
constexpr ModeInfo modes[] = {
    {0x11, 0xA000, 640, 480, 16, 0, false},
    {0x0F, 0xA000, 640, 350, 14, 0, false},
    {0x06, 0xB800, 640, 200, 8, 0, true},
    {0x00, 0xB000, 640, 350, 14, 40, false},
};

// What a saved state holds: enough to put the text screen back.
struct SavedState {
  char magic[4];
  Byte mode;
  Byte font_height;
  Byte col;
  Byte row;
};
constexpr char STATEMAGIC[4] = {'R', 'F', 'V', 'S'};

Adapter adapter_from_env() {
  const char* v = std::getenv("RANFOLD_ADAPTER");
  if (v != nullptr && std::strcmp(v, "ega") == 0) return Adapter::EGA;
  if (v != nullptr && std::strcmp(v, "cga") == 0) return Adapter::CGA;
  return Adapter::VGA;
}

Word text_font_height(Adapter a) {
  return a == Adapter::VGA ? 16 : a == Adapter::EGA ? 14 : 8;
}

struct {
  Byte a000[SEGSIZE] = {};
  Byte b800[SEGSIZE] = {};
  Byte b000[SEGSIZE] = {};
  // The segments handed out (one bit each): one never handed out is still
  // zero, and clearing it would only bring its pages into memory. Set by
  // whichever thread asks for the memory.
  std::atomic<unsigned> handed{0};
  bool adapter_known = false;
  Adapter adapter = Adapter::VGA;
  Byte mode = 3;
  Word font_height = 0;  // 0 until the adapter is known
  Cursor cursor = {};
} bios;

Adapter known_adapter() {
  if (!bios.adapter_known) {
    bios.adapter = adapter_from_env();
    bios.adapter_known = true;
  }
  return bios.adapter;
}

const ModeInfo* find_mode(Byte mode) {
  for (const ModeInfo& m : modes) {
    if (m.mode == mode) return &m;
  }
  return nullptr;
}

unsigned segment_bit(Word segment) { return segment == 0xA000 ? 1u : segment == 0xB800 ? 2u : 4u; }

bool is_text_mode(Byte mode) { return mode == 1 || mode == 2 || mode == 3 || mode == 7; }

// A text screen of blanks in light grey, as the BIOS leaves it.
void clear_text(Byte* seg) {
  for (int i = 0; i < 0x8000; i += 2) {
    seg[i] = ' ';
    seg[i + 1] = 0x07;
  }
}

}  // namespace

Byte* video_memory(Word segment) {
  Byte* mem = segment == 0xA000 ? bios.a000 : segment == 0xB800 ? bios.b800 : segment == 0xB000 ? bios.b000 : nullptr;
  if (mem != nullptr && (bios.handed.load(std::memory_order_relaxed) & segment_bit(segment)) == 0)
    bios.handed.fetch_or(segment_bit(segment), std::memory_order_relaxed);
  return mem;
}

Adapter adapter() { return known_adapter(); }

void set_adapter(Adapter a) {
  bios.adapter = a;
  bios.adapter_known = true;
  if (is_text_mode(bios.mode)) bios.font_height = bios.mode == 7 ? 14 : text_font_height(a);
}

Word bios_font_height() {
  if (bios.font_height == 0) bios.font_height = text_font_height(known_adapter());
  return bios.font_height;
}

void bios_set_mode(Byte mode) {
  const ModeInfo* g = find_mode(mode);
  if (g == nullptr && !is_text_mode(mode)) return;  // the BIOS ignores modes it lacks
  bios.mode = mode;
  bios.cursor = {};
  if (g != nullptr) {
    if ((bios.handed.load(std::memory_order_relaxed) & segment_bit(g->segment)) != 0)
      std::memset(video_memory(g->segment), 0, SEGSIZE);
    bios.font_height = static_cast<Word>(g->glyph);
  } else {
    clear_text(video_memory(mode == 7 ? 0xB000 : 0xB800));
    bios.font_height = mode == 7 ? 14 : text_font_height(known_adapter());
  }
  display_mode_changed(g);
}

Byte bios_current_mode() { return bios.mode; }

// BL gives the memory size (3: 256 KiB) on EGA and VGA; without them the
// call is not answered and BL keeps the subfunction number.
Byte bios_ega_info() { return known_adapter() == Adapter::CGA ? 0x10 : 0x03; }

Byte bios_display_combination() { return known_adapter() == Adapter::VGA ? 0x1A : 0x00; }

Byte bios_state_size(Word mask, Word* blocks) {
  if (known_adapter() != Adapter::VGA) return 0x00;
  *blocks = (mask & 0x07) != 0 ? 1 : 0;
  return 0x1C;
}

Byte bios_state_save(Word mask, Byte* buf) {
  if (known_adapter() != Adapter::VGA) return 0x01;
  if ((mask & 0x03) == 0) return 0x1C;
  SavedState s = {{}, bios.mode, static_cast<Byte>(bios_font_height()),
                  static_cast<Byte>(bios.cursor.col), static_cast<Byte>(bios.cursor.row)};
  std::memcpy(s.magic, STATEMAGIC, sizeof s.magic);
  std::memcpy(buf, &s, sizeof s);
  return 0x1C;
}

// Puts back the registers and BIOS data of a saved state; the memory stays as
// it is. A buffer that holds no state of ours changes nothing.
void bios_state_restore(Word mask, const Byte* buf) {
  if (known_adapter() != Adapter::VGA || (mask & 0x03) == 0 || buf == nullptr) return;
  SavedState s;
  std::memcpy(&s, buf, sizeof s);
  if (std::memcmp(s.magic, STATEMAGIC, sizeof s.magic) != 0) return;
  const ModeInfo* g = find_mode(s.mode);
  if (g == nullptr && !is_text_mode(s.mode)) return;
  bool was_graphics = graphics_mode() != nullptr;
  bios.mode = s.mode;
  bios.font_height = s.font_height;
  bios.cursor = {s.col, s.row};
  if (was_graphics || g != nullptr) display_mode_changed(g);
}

// Loading a ROM font into block 0 in a text mode changes the character height
// and so the number of text rows. EGA has no 8x16 font, CGA no fonts at all.
void bios_load_rom_font(Byte subfunction) {
  Adapter a = known_adapter();
  if (a == Adapter::CGA || !is_text_mode(bios.mode)) return;
  if (subfunction == 0x11) bios.font_height = 14;
  if (subfunction == 0x12) bios.font_height = 8;
  if (subfunction == 0x14 && a == Adapter::VGA) bios.font_height = 16;
}

const ModeInfo* graphics_mode() { return find_mode(bios.mode); }

void read_frame(const ModeInfo& m, Byte* out) {
  const Byte* mem = video_memory(m.segment);
  for (int r = 0; r < m.height; ++r) std::memcpy(out + r * ROWBYTES, mem + row_offset(m, r), ROWBYTES);
}

Cursor& bios_cursor() { return bios.cursor; }

int text_rows() {
  if (const ModeInfo* g = graphics_mode()) return g->height / g->glyph;
  int scanlines = known_adapter() == Adapter::VGA ? 400 : known_adapter() == Adapter::EGA ? 350 : 200;
  if (bios.mode == 7) return 25;
  return scanlines / bios_font_height();
}

}  // namespace ranfold::host
