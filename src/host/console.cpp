// Console output in text mode. (The graphics-screen drawing replaces this.)
#include "host/console.h"

#include <cstdio>

namespace ranfold::host {

void gettextinfo(TextInfo* ti) { ti->currmode = 3; }
void textmode(int) {}
void clrscr() {}
void gotoxy(int, int) {}
void set_directvideo(int) {}
void console_write(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace ranfold::host
