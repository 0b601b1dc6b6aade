// The TIFF walk: any bytes behind the little-endian TIFF signature, so every
// input reaches the directory chain, its tags and the texts they point to;
// an input that starts with 'M' is the rest behind the big-endian one.
#include <vector>

#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"

RANFOLD_FUZZ_ENTRY(tiff) {
  using namespace ranfold;
  fuzz::services();
  bool motorola = size > 0 && data[0] == 'M';
  std::vector<Byte> file = motorola ? std::vector<Byte>{'M', 'M', 0, '*'} : std::vector<Byte>{'I', 'I', '*', 0};
  file.insert(file.end(), data + (motorola ? 1 : 0), data + size);
  fuzz::mount(fuzz::faxname(), file.data(), file.size());
  options.inverse = options.skipline = options.skipdef = FALSE;
  options.maxpagelen = 0;
  FaxFile doc;
  const char* label = doc.readhead(fuzz::faxname());
  fuzz::check(label != nullptr, "a file in memory did not open");
  fuzz::check(std::strncmp(label, "TIFF-F", 6) == 0 || std::strncmp(label, "KORVEL", 6) == 0,
              "a TIFF file read as another kind");
  fuzz::check_table(doc);
  for (Word p = 1; p <= doc.maxpages; ++p) fuzz::check(doc.ptab[p].pagenum != 0, "page without a number");
  return 0;
}
