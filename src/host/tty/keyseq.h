// The bytes a terminal sends for key presses, as the PC BIOS reports keys:
// the character in the low byte, the scan code in the high byte, 0 in the
// low byte for an extended key. Cursor, editing and function keys come as
// xterm's escape sequences, with Shift, Alt and Ctrl in their parameter
// ("CSI 1;5A" is Ctrl+Up); Alt with a character comes as Esc before it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

class KeyDecoder {
 public:
  // Appends the keys that the bytes complete to `keys`. Bytes that may still
  // become a sequence wait for more, or for expire().
  void feed(const char* bytes, std::size_t n, std::vector<Word>& keys);
  // Nothing more came within the time a terminal takes to send a whole
  // sequence: what waits was typed as it stands (a lone Esc, Alt+[).
  void expire(std::vector<Word>& keys);
  // Bytes wait for the rest of a sequence.
  bool pending() const { return !held.empty(); }

 private:
  // Takes one key or answer from the front of `held`; false when the bytes
  // there may still grow into a longer sequence.
  bool take(std::vector<Word>& keys, bool final);
  std::string held;
};

}  // namespace ranfold::host
