// Any file given to the viewer: container detection and the page table must
// keep the table, the work buffer and its texts in bounds, and end on its own.
#include <vector>

#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"

RANFOLD_FUZZ_ENTRY(readhead) {
  using namespace ranfold;
  fuzz::services();
  fuzz::mount(fuzz::faxname(), data, size);
  options.inverse = options.skipline = options.skipdef = FALSE;
  options.maxpagelen = 297;
  FaxFile doc;
  const char* label = doc.readhead(fuzz::faxname());
  fuzz::check(label != nullptr, "a file in memory did not open");
  fuzz::check_table(doc);
  fuzz::check(doc.maxscanread == MAXPAGELINES, "maxscanread");
  return 0;
}
