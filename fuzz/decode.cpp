// Every page of any file, decoded into the real store as the viewer pages
// through them: pages found in a bare stream are added, over-long pages are
// cut and pages without lines are removed. The walk must end, the table stay
// sound and the store never take more lines than the page may have. The
// first byte chooses the options, the rest is the fax file.
#include "decode/faxread.h"
#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"

namespace {

// The store of every run, as the viewer's lasts its run; the decoder's lines
// go to it.
ranfold::Store store;
ranfold::Bool storeline(ranfold::ScanRef scan, ranfold::Bool bad) { return ranfold::writescan(store, scan, bad); }

void sound_state(ranfold::Word p) {
  using namespace ranfold;
  Word lines = store.lines;
  fuzz::check(maxpages <= MAXFAXPAGES, "maxpages");
  fuzz::check(lines <= maxscanread, "more lines than a page may have");
  // The damaged line that ends a cut page is counted, though not stored.
  fuzz::check(badlines <= lines + 1, "more damaged lines than lines");
  fuzz::check(p <= maxpages + 1, "page beyond the table");
  for (Word i = 1; i <= maxpages; ++i) fuzz::check(ptab[i].pagenum != 0, "page without a number");
}

}  // namespace

RANFOLD_FUZZ_ENTRY(decode) {
  using namespace ranfold;
  if (size == 0) return 0;
  fuzz::services();
  maxscanline = 2292;
  fuzz::check(initscan(store) != FALSE, "the store");
  static const Word lengths[4] = {0, 297, 40, 3};
  Byte opts = data[0];
  fuzz::mount(fuzz::faxname(), data + 1, size - 1);
  options.revbitord = opts & 1 ? TRUE : FALSE;
  options.inverse = opts & 2 ? TRUE : FALSE;
  options.skipdef = opts & 4 ? TRUE : FALSE;
  options.skipline = opts & 8 ? TRUE : FALSE;
  options.maxpagelen = lengths[(opts >> 4) & 3];
  fuzz::check(readhead(fuzz::faxname()) != nullptr, "a file in memory did not open");
  // Each page is decoded once; a split or a page found adds one, a page
  // without lines takes one away, and the table holds 99.
  int walks = 0;
  page = 1;
  while (page >= 1 && page <= maxpages) {
    fuzz::check(++walks <= 4 * MAXFAXPAGES, "the page walk does not end");
    bool last = page == maxpages;
    clearscan(store);
    DRes res = decode(storeline, nullptr, page);
    fuzz::check(res != ESC, "stopped without a key");
    sound_state(page);
    if (res == NOSCAN) {
      if (last) break;
      continue;
    }
    ++page;
  }
  host::close(faxfile);
  faxfile = -1;
  finptab();
  finscan(store);
  return 0;
}
