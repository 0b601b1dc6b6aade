// The line decoder over any bytes: each line stays inside the scan buffer,
// says good only for exactly 1728 pixels, uses up input, and the whole
// stream ends by its page end. The first byte chooses the reading options.
#include <vector>

#include "decode/fax.h"
#include "decode/faxpage.h"
#include "harness.h"
#include "scan/faxview.h"

namespace {

bool allwhite(const ranfold::Byte* scan) {
  for (int i = 0; i < ranfold::SCANBYTES; ++i)
    if (scan[i] != 0xFF) return false;
  return true;
}

}  // namespace

RANFOLD_FUZZ_ENTRY(d1decode) {
  using namespace ranfold;
  if (size == 0) return 0;
  fuzz::services();
  Byte opts = data[0];
  fuzz::mount(fuzz::faxname(), data + 1, size - 1);
  Fax doc(ReadOptions{opts & 1 ? TRUE : FALSE, FALSE, CODEUNKNOWN});
  Decoder& d = doc.decoder();
  doc.faxfile = host::open_read(fuzz::faxname(), host::SH_DENYWR);
  fuzz::check(doc.faxfile >= 0, "open");
  DWord faxsize = doc.faxsize = static_cast<DWord>(size - 1);
  // A page that starts inside the stream and one that ends before its end.
  d.faxpos = (opts & 2) && faxsize > 0 ? (opts >> 4) % faxsize : 0;
  d.readinit();
  d.pageend = (opts & 4) ? faxsize / 2 : faxsize;
  host::lseek(doc.faxfile, d.faxpos);
  // Every line takes at least the twelve bits of an EOL.
  std::size_t limit = size + 16, calls = 0;
  while (!d.endofpage) {
    DWord before = d.faxpos;
    Word len = d.d1decode();
    fuzz::check(++calls <= limit, "lines without input");
    fuzz::check(d.faxpos >= before, "the position went back");
    if (d.blankline) fuzz::check(len == SCANPIXELS && allwhite(d.scanlinebuf), "blank line");
  }
  return 0;
}
