// Group 4 (T.6, MMR) coding of pages: each row coded against the row
// above it (an imaginary white row above the first), ended by the
// end-of-facsimile-block code and padded to a byte. The first bit goes into
// the most significant position of a byte.
//
// The rows come as packed bits, leftmost pixel in the most significant bit
// of the first byte; `ones_white` tells which bit value is white (the store
// keeps 1 = white, PBM and MinIsWhite TIFF keep 0 = white). Any width of at
// least one pixel is coded; bits past the width in a row's last byte are
// ignored.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "host/types.h"

namespace ranfold {

struct G4Page {
  const Byte* bits = nullptr;
  std::size_t stride = 0;  // bytes from one row to the next
  int width = 0;           // pixels per row
  int rows = 0;
  bool ones_white = true;
};

// Appends the coded page to `out`.
void g4encode(const G4Page& page, std::vector<Byte>& out);

// The same a row at a time, for rows that come one after another: each
// row is coded as it comes, appended to `out`, and finish ends the page.
class G4Coder {
 public:
  G4Coder(int width, bool ones_white, std::vector<Byte>& out);
  ~G4Coder();
  G4Coder(const G4Coder&) = delete;
  G4Coder& operator=(const G4Coder&) = delete;
  void row(const Byte* bits);
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ranfold
