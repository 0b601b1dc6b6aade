// Planted in the decoder: a line handed straight to the store, a layer on
// the decoder's own level, not to the WriteScan function it is given.
#include "scan/faxview.h"

namespace ranfold {
void planted_decode_beside(Store& s, ScanRef scan) { writescan(s, scan, false); }
}  // namespace ranfold
