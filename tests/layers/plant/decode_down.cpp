// Planted in the decoder: a call down into the page table, which the
// decoder may make; its link check must pass.
#include "container/faxhead.h"

namespace ranfold {
void planted_decode_down(Word page, const PageRec& rec) { addpage(page, rec); }
}  // namespace ranfold
