#include "container/piecelabel.h"

namespace ranfold {

void pieceletters(unsigned k, char* out) {
  char rev[PIECELETTERS];
  int n = 0;
  // Letters in base 26 without a zero digit: after Z comes AA, not BA.
  for (; k > 0 && n < PIECELETTERS - 1; k = (k - 1) / 26) rev[n++] = static_cast<char>('A' + (k - 1) % 26);
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  out[n] = '\0';
}

}  // namespace ranfold
