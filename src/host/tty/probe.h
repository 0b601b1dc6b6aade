// What the terminal says of itself when asked (private to src/host).
#pragma once
#include <string>

namespace ranfold::host {

struct TerminalAnswers {
  bool sixel = false;  // attribute 4 among the primary device attributes
  bool kitty = false;  // the kitty graphics query answered OK
  int width = 0;       // pixels of the text area, when it told them
  int height = 0;
  int sixel_width = 0;  // the largest sixel image it shows, when it told
  int sixel_height = 0;
  std::string bytes;   // everything that came, keys typed meanwhile included
};

// Asks for the device attributes, the text area's size in pixels, the
// largest sixel image and, when `graphics`, kitty graphics; waits for the attributes, which every
// terminal answers, for at most `wait_ms`.
TerminalAnswers ask_terminal(bool graphics, int wait_ms);

// The answers found in bytes the terminal sent.
void read_answers(const std::string& bytes, TerminalAnswers& a);

}  // namespace ranfold::host
