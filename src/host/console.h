// The console part of the run-time library: text output, cursor, text modes.
// While the graphics screen is on and output goes through the BIOS, text is
// drawn into video memory at the cursor with the mode's ROM font.
#pragma once

namespace ranfold::host {

struct TextInfo {
  int currmode;  // 3 = 80-column colour, 7 = monochrome, 64 = 43/50 lines
};

void gettextinfo(TextInfo* ti);
void textmode(int mode);
void clrscr();
void gotoxy(int col, int row);        // counted from 1
void set_directvideo(int on);         // 0: console output through the BIOS
void console_write(const char* text); // cputs; '\r' and '\n' move the cursor
// The same for an error or a warning: in a text mode, on standard error
// when `error`.
void console_write_error(const char* text, bool error = true);


// Console lines go to standard error instead: for a program whose standard
// output carries its results (the exporter), the viewer's messages are
// reports about the run.
void console_to_stderr(bool on);

}  // namespace ranfold::host
