// A TIFF file held in memory, for libtiff to write and read again: the
// exporter builds its TIFF pictures in one, and the recoding of pages that
// libtiff decodes for the viewer passes through one.
#pragma once
#include <tiffio.h>

#include <cstddef>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

struct TiffMemory {
  std::vector<Byte> bytes;
  std::size_t pos = 0;  // where libtiff reads or writes next
};

// libtiff's handle on `m`, opened with `mode` as TIFFOpen takes it; null
// when libtiff refuses. The memory must outlive the handle. `opts`, when
// given, carries the handle's own message handlers.
TIFF* tiffmem_open(TiffMemory& m, const char* name, const char* mode, TIFFOpenOptions* opts = nullptr);

}  // namespace ranfold::host
