// Any language file: the loader must keep to its buffers, and every message
// formatted with the arguments its number takes must stay in bounds, however
// the texts' conversions are written; so must the help texts, with or
// without their end markers.
#include <cstdio>

#include "driver/faxvhelp.h"
#include "harness.h"
#include "system/lng.h"
#include "system/options.h"

namespace {

// Every message the viewer raises, with the arguments it passes.
void raise_all() {
  using namespace ranfold;
  mess(3);
  mess(4, "<Unknown fax>", "05-Mar-97 14:30", getLng(5), "28.5 cm", 100u, getLng(21), 2u, 3u,
       "12B", 99u);
  mess(7, "FAX1.PCX", 4000000000ul);
  mess(8, "FAX1.PCX", 12ul);
  mess(77, -1, "from", 2u, 246u, 1u, 0u, "+49 1234");
  for (int n : {2, 10, 13, 14}) warning(n);
  warning(11, 65535u);
  warning(12, 1u);
  error(9, "/XYZ");
  error(16, "FAX.GR3", "no such file or directory");
  error(17, "no space left on device");
  error(18);
  error(19);
  char len[12];
  if (const char* t = getLng(24)) std::snprintf(len, sizeof len, t, 28u, 5u);
  getLngKey(4);
  strhelp(37);
}

}  // namespace

RANFOLD_FUZZ_ENTRY(lng) {
  using namespace ranfold;
  fuzz::services();
  options.silence = TRUE;
  const char* path = "/ranfold-fuzz/RANFOLD.LNG";
  fuzz::mount(path, data, size);
  closeLng();
  Word count = openLng(path);
  fuzz::check(count <= 1023, "more texts than the table holds");
  for (Word k = 0; k < count; ++k)
    fuzz::check(lngFormatOk(getLng(k), lngArgs(k)) != FALSE, "a text unfit for its arguments kept");
  raise_all();
  lastwarn = FALSE;
  closeLng();
  // The next harness run, and the replay, find the program's own texts again.
  initmisc();
  return 0;
}
