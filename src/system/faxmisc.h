// Messages, keyboard, tones, pauses and the start-up services.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "host/types.h"

namespace ranfold {

// The status row holds a notice the status line must not replace at once;
// keepnotice says so of a message just shown.
extern Bool lastwarn;
void keepnotice();
// The graphics screen is on: messages go to its status row, not to the
// console; set by the video modes as they enter and leave graphics.
extern Bool screenmode;
void setscreenmode(Bool on);
// Entry i is i with its eight bits in reverse order; computed while
// compiling, so no start-up step has to come first.
constexpr std::array<Byte, 256> makeswaptab() {
  std::array<Byte, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1) << (7 - bit);
    t[static_cast<std::size_t>(i)] = static_cast<Byte>(r);
  }
  return t;
}
inline constexpr std::array<Byte, 256> swaptab = makeswaptab();

// Formatting is bounded to a 100-character buffer: a longer text is cut.
void mess(const char* fmt, ...);
void mess(int n, ...);
// Message n formatted as mess would show it, for a line of its own.
std::string messtext(int n, ...);
void warning(int n, ...);
// A plain line that goes with an error just shown (what to type instead):
// where errors go, without a beep or a frame.
void hint(int n, ...);
void warning(const char* fmt, ...);
void error(int n, ...);
void error(const char* fmt, ...);

void mydelay(Word msec);
void mysound(short herz, short msec);
void beep();
Word kbdread(Word delay);
// A key as kbdread gives it, with the whole key word it came from (0 for
// none), in which BackSpace is no Ctrl+H and Ctrl+W no W.
struct KeyPress {
  Word key;
  Word word;
};
KeyPress kbdpress(Word delay);
Bool kbdcheck();

// The library's text for error number err in lower case, as the messages
// show it, cut to REASONMAX - 1 characters.
constexpr int REASONMAX = 256;
std::string lowerreason(int err);

Bool initmisc();
void finmisc();
// fn has room for host::MAXPATH characters.
void setext(char* fn, const char* newname, Bool always);

}  // namespace ranfold
