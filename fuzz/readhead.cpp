// Any file given to the viewer: container detection and the page table must
// keep the table, the work buffer and its texts in bounds, and end on its own.
#include <vector>

#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

RANFOLD_FUZZ_ENTRY(readhead) {
  using namespace ranfold;
  fuzz::services();
  static std::vector<Byte> buf(FAXBUFSIZE);
  fuzz::mount(fuzz::faxname(), data, size);
  faxbuf = buf.data();
  options.revbitord = options.inverse = options.skipline = options.skipdef = FALSE;
  options.maxpagelen = 297;
  maxscanline = 2292;
  const char* label = readhead(fuzz::faxname());
  fuzz::check(label != nullptr, "a file in memory did not open");
  fuzz::check_table();
  fuzz::check(maxscanread == MAXPAGELINES, "maxscanread");
  host::close(faxfile);
  faxfile = -1;
  finptab();
  faxbuf = nullptr;
  return 0;
}
