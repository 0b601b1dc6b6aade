/*
 * Holds one shared heap block; freefaxbuf clears the pointer, so a second call to it does nothing.
 */
#include "system/workbuf.h"

#include "host/memory.h"

namespace ranfold {

Byte* faxbuf = nullptr;

Bool allocfaxbuf() {
  faxbuf = static_cast<Byte*>(host::heap_alloc(FAXBUFSIZE));
  return faxbuf != nullptr ? TRUE : FALSE;
}

void freefaxbuf() {
  if (faxbuf == nullptr) return;
  host::heap_free(faxbuf);
  faxbuf = nullptr;
}

}  // namespace ranfold
