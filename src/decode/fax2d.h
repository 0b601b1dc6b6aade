// What the line decoders of faxcoding.h share between the plain decoding
// (fax2dref.cpp, the definition: one bit at a time, the reference line as
// pixels, the changing elements looked for pixel by pixel) and the fast one
// (fax2d.cpp: codes from tables, the reference line as its list of changes).
// Internal to the decoders.
#pragma once
#include <cstdint>

#include "decode/faxbits.h"
#include "decode/faxcoding.h"
#include "decode/t6codes.h"

namespace ranfold::twod {

using bitreader::Bits;

// What one call of a line core found.
struct LineResult {
  std::uint64_t len = 0;  // where the line ended, in pixels
  bool bad = false;       // its own codes are wrong
  bool empty = false;     // no line at all: an EOL right away, or the data's end
  bool eol = false;       // it ended with an EOL, which is consumed
  bool cut = false;       // the data ended inside it (or before it)
};

// How a line core reads the page.
struct CoreMode {
  bool rows = false;   // one-dimensional rows without EOLs: a row ends at its width
  bool mr = false;     // a two-dimensional line of MR: its EOL is read too
  bool atend = false;  // nothing past the page's end is part of the page
};


}  // namespace ranfold::twod
