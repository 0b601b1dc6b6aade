// The work buffer for coded data, lent in turn to the container reader, the
// decoder and the PCX writer; the scan-line store takes it from the heap with
// its tables and gives it back with them.
#pragma once
#include "host/types.h"

namespace ranfold {

constexpr int FAXBUFSIZE = 16384;
extern Byte* faxbuf;  // FAXBUFSIZE bytes, or null when not taken

// False when the heap has no room for it.
Bool allocfaxbuf();
void freefaxbuf();

}  // namespace ranfold
