// The white and black run-length code trees of T.4 one-dimensional coding.
#pragma once
#include <cstdint>

namespace ranfold {

struct TreeNode {
  std::int16_t zero;   // child for a 0 bit
  std::int16_t one;    // child for a 1 bit
  std::int16_t value;  // -9 inner node, 0..2560 run, -1 EOL, -2 EOL with fill
  std::int16_t unused;
};

constexpr int TREENODES = 214;
// The trees are computed from the code lists while compiling; a C array cannot
// be initialised from a constant expression, so they are reached through
// references to the computed arrays. Code that must see the trees as
// constants (the decoder's fast tables) builds them itself with
// decode/treebuild.h; the line decoders see only these references: given the
// trees as constants, GCC compiled their hot loops into 3% more instructions.
extern const TreeNode (&whiteh)[TREENODES];
extern const TreeNode (&blackh)[TREENODES];

}  // namespace ranfold
