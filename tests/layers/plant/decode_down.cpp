// Planted in the decoder: a call down into the container layer's page
// labels, which the decoder may make; its link check must pass.
#include "container/piecelabel.h"

namespace ranfold {
void planted_decode_down(unsigned k, char* out) { pieceletters(k, out); }
}  // namespace ranfold
