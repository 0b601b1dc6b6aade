// Every page of any file, decoded into the real store as the viewer pages
// through them: pages found in a bare stream are added, over-long pages are
// cut and pages without lines are removed. The walk must end, the table stay
// sound and the store never take more lines than the page may have. The
// first byte chooses the options, the rest is the fax file.
#include "decode/fax.h"
#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"

namespace {

// The store of every run, as the viewer's lasts its run; the decoder's lines
// go to it.
ranfold::Store store;
ranfold::Bool storeline(ranfold::ScanRef scan, ranfold::Bool bad) { return ranfold::writescan(store, scan, bad); }

void sound_state(ranfold::Fax& doc, ranfold::Word p) {
  using namespace ranfold;
  Word lines = store.lines;
  fuzz::check(doc.maxpages <= MAXFAXPAGES, "maxpages");
  fuzz::check(lines <= doc.maxscanread, "more lines than a page may have");
  // The damaged line that ends a cut page is counted, though not stored.
  fuzz::check(doc.badlines <= lines + 1, "more damaged lines than lines");
  fuzz::check(p <= doc.maxpages + 1, "page beyond the table");
  for (Word i = 1; i <= doc.maxpages; ++i) fuzz::check(doc.ptab[i].pagenum != 0, "page without a number");
}

}  // namespace

RANFOLD_FUZZ_ENTRY(decode) {
  using namespace ranfold;
  if (size == 0) return 0;
  fuzz::services();
  store.maxscanline = 2292;
  fuzz::check(initscan(store) != FALSE, "the store");
  static const Word lengths[4] = {0, 297, 40, 3};
  Byte opts = data[0];
  fuzz::mount(fuzz::faxname(), data + 1, size - 1);
  options.inverse = opts & 2 ? TRUE : FALSE;
  options.skipdef = opts & 4 ? TRUE : FALSE;
  options.skipline = opts & 8 ? TRUE : FALSE;
  options.maxpagelen = lengths[(opts >> 4) & 3];
  Fax doc(ReadOptions{opts & 1 ? TRUE : FALSE, FALSE, CODEUNKNOWN});
  fuzz::check(doc.readhead(fuzz::faxname()) != nullptr, "a file in memory did not open");
  // Each page is decoded once; a split or a page found adds one, a page
  // without lines takes one away, and the table holds 99.
  int walks = 0;
  Word& page = doc.page;
  page = 1;
  while (page >= 1 && page <= doc.maxpages) {
    fuzz::check(++walks <= 4 * MAXFAXPAGES, "the page walk does not end");
    bool last = page == doc.maxpages;
    clearscan(store);
    DRes res = doc.decode(storeline, nullptr, page);
    fuzz::check(res != ESC, "stopped without a key");
    sound_state(doc, page);
    if (res == NOSCAN) {
      if (last) break;
      continue;
    }
    ++page;
  }
  doc.closefax();
  finscan(store);
  return 0;
}
