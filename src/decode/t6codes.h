// The mode codes of two-dimensional coding (T.4 MR and T.6 MMR), in
// transmission order like the run codes: the first character is the first bit
// sent. The decoders' table and the fixture encoder are made from this list.
#pragma once
#include <cstdint>

namespace ranfold {

// What a mode code says. V0 to VL3 are the vertical modes: the change on the
// coding line lies this far right (R) or left (L) of b1 on the reference line.
enum Mode : std::uint8_t {
  V0 = 0,
  VR1,
  VR2,
  VR3,
  VL1,
  VL2,
  VL3,
  PASS,        // a0 moves to b2; no change on the coding line
  HORIZONTAL,  // two runs in one-dimensional codes follow
  EXTENSION,   // 0000001 and three more bits: uncompressed mode and others
  EOLMODE,     // an end of line (any number of fill bits in front of it)
  BADCODE,     // seven to ten 0 bits and a 1: no code
};

struct T6Code {
  Mode mode;
  const char* bits;
};

inline constexpr T6Code modecodes[] = {
    {V0, "1"},      {VR1, "011"},     {VR2, "000011"}, {VR3, "0000011"},   {VL1, "010"},
    {VL2, "000010"}, {VL3, "0000010"}, {PASS, "0001"},  {HORIZONTAL, "001"}, {EXTENSION, "0000001"},
};

// How far each vertical mode moves from b1.
inline constexpr int modeshift[] = {0, 1, 2, 3, -1, -2, -3};
constexpr int vshift(Mode m) { return modeshift[m]; }

}  // namespace ranfold
