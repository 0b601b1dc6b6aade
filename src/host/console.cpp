// The console part of the run-time library. In a text mode, console output is
// the terminal. On the graphics screen, with output sent through the BIOS,
// each character is drawn into video memory at the cursor in the mode's ROM
// font, as the BIOS's teletype output does: the glyph's set bits become set
// (white) pixels and the rest of the cell is cleared, so a text row reads as
// white letters on a black band.
#include "host/console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/cp437.h"
#include "host/romfont.h"
#include "host/screen.h"
#include "host/video.h"

namespace ranfold::host {
namespace {

// Programs start with output straight to the text screen, as under DOS.
struct {
  bool directvideo = true;
  int lastmode = 3;
  bool to_stderr = false;
} console;

// The characters the teletype drew on the graphics screen, for a
// presentation that shows text in its own font.
constexpr int CELLROWS = 30;  // 480 rows of 16
Byte cells[CELLROWS][TEXTCOLS] = {};

// The texts are in code page 437; the terminal speaks UTF-8.
// Texts come from the language file and the fax: a control byte in them
// would move the cursor, clear the screen or start an escape sequence, so it
// is shown as '?'. Only the line ends the messages themselves use remain.
void write_terminal(const char* text, bool error) {
  std::string shown(text);
  for (char& c : shown) {
    auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n' && c != '\r' && c != '\t') || b == 0x7F) c = '?';
  }
  std::string out = utf8_of_cp437(shown);
  std::FILE* f = console.to_stderr || error ? stderr : stdout;
  std::fwrite(out.data(), 1, out.size(), f);
  std::fflush(f);
}

void clear_text_row(const ModeInfo& m, int row) {
  Byte* mem = video_memory(m.segment);
  for (int r = row * m.glyph; r < (row + 1) * m.glyph; ++r) std::memset(mem + row_offset(m, r), 0, ROWBYTES);
  if (row < CELLROWS) std::memset(cells[row], 0, TEXTCOLS);
}

// The teletype scrolls the whole screen up one text row when output runs
// past the last row.
void scroll_up(const ModeInfo& m) {
  Byte* mem = video_memory(m.segment);
  int rows = text_rows();
  for (int r = 0; r < (rows - 1) * m.glyph; ++r) {
    std::memmove(mem + row_offset(m, r), mem + row_offset(m, r + m.glyph), ROWBYTES);
  }
  for (int r = 0; r + 1 < rows && r + 1 < CELLROWS; ++r) std::memcpy(cells[r], cells[r + 1], TEXTCOLS);
  clear_text_row(m, rows - 1);
}

void next_row(const ModeInfo& m, Cursor& c) {
  if (c.row + 1 < text_rows()) {
    ++c.row;
  } else {
    scroll_up(m);
  }
}

void draw_glyph(const ModeInfo& m, const Cursor& c, Byte code) {
  Byte* mem = video_memory(m.segment);
  const Byte* glyph = rom_glyph(m.glyph, code);
  // Copied, so that the stores into video memory (bytes, which may alias
  // anything) do not make each row read the mode and cursor again.
  const ModeInfo mode = m;
  const int top = c.row * mode.glyph;
  Byte* at = mem + c.col;
  for (int r = 0; r < mode.glyph; ++r) at[row_offset(mode, top + r)] = glyph[r];
  if (c.row < CELLROWS) cells[c.row][c.col] = code;
}

void teletype(const ModeInfo& m, Byte code) {
  Cursor& c = bios_cursor();
  switch (code) {
    case '\r': c.col = 0; return;
    case '\n': next_row(m, c); return;
    case '\b': if (c.col > 0) --c.col; return;
    case '\a': return;
    default: break;
  }
  draw_glyph(m, c, code);
  if (++c.col == TEXTCOLS) {
    c.col = 0;
    next_row(m, c);
  }
}

// The text mode number a program sees: the 43/50-line mode is colour text
// with the 8x8 font.
int current_text_mode() {
  Byte mode = bios_current_mode();
  if (mode == 3 && bios_font_height() == 8 && adapter() != Adapter::CGA) return 64;
  return mode;
}

}  // namespace

void gettextinfo(TextInfo* ti) { ti->currmode = current_text_mode(); }

// Modes as the run-time library numbers them: 0 to 3 the 40- and 80-column
// modes, 7 monochrome, 64 the 43/50-line mode, -1 the mode before the last
// change.
void textmode(int mode) {
  if (mode == -1) mode = console.lastmode;
  if (mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 7 && mode != 64) mode = 3;
  console.lastmode = current_text_mode();
  bios_set_mode(static_cast<Byte>(mode == 64 ? 3 : mode == 0 ? 1 : mode));
  if (mode == 64) bios_load_rom_font(0x12);
}

void clrscr() {
  if (const ModeInfo* m = graphics_mode()) {
    std::memset(video_memory(m->segment), 0, 65536);
    std::memset(cells, 0, sizeof cells);
  } else {
    Byte* text = video_memory(bios_current_mode() == 7 ? 0xB000 : 0xB800);
    for (int i = 0; i < 0x8000; i += 2) {
      text[i] = ' ';
      text[i + 1] = 0x07;
    }
  }
  bios_cursor() = {};
}

// Positions outside the screen are ignored, as the run-time library does.
void gotoxy(int col, int row) {
  if (col < 1 || col > TEXTCOLS || row < 1 || row > text_rows()) return;
  bios_cursor() = {col - 1, row - 1};
}

Byte text_cell(int row, int col) {
  if (row < 0 || row >= CELLROWS || col < 0 || col >= TEXTCOLS) return 0;
  return cells[row][col];
}

void set_directvideo(int on) { console.directvideo = on != 0; }

void console_write(const char* text) { console_write_error(text, false); }

void console_write_error(const char* text, bool error) {
  const ModeInfo* m = graphics_mode();
  if (m == nullptr || console.directvideo) {
    write_terminal(text, error);
    return;
  }
  for (const char* p = text; *p != '\0'; ++p) teletype(*m, static_cast<Byte>(*p));
}

}  // namespace ranfold::host

namespace ranfold::host {

void console_to_stderr(bool on) { console.to_stderr = on; }

}  // namespace ranfold::host
