#include "host/heap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ranfold::host {

void keep_large_blocks() {
#if defined(__GLIBC__)
  // Above these sizes glibc maps each block on its own and unmaps it when
  // freed, and trims the top of the heap: every page picture would then cost
  // one fault per 4 KB written.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace ranfold::host
