// Masks for painting black runs: entry n has its n leftmost bits set.
#pragma once
#include "host/types.h"

namespace ranfold {

extern const Byte base2[9];

}  // namespace ranfold
