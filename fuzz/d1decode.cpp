// The line decoder over any bytes: each line stays inside the scan buffer,
// says good only for exactly 1728 pixels, uses up input, and the whole
// stream ends by its page end. The first byte chooses the reading options.
#include <vector>

#include "decode/faxread.h"
#include "harness.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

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
  static std::vector<Byte> buf(FAXBUFSIZE);
  Byte opts = data[0];
  fuzz::mount(fuzz::faxname(), data + 1, size - 1);
  faxbuf = buf.data();
  faxfile = host::open_read(fuzz::faxname(), host::SH_DENYWR);
  fuzz::check(faxfile >= 0, "open");
  faxsize = static_cast<DWord>(size - 1);
  options.revbitord = opts & 1 ? TRUE : FALSE;
  // A page that starts inside the stream and one that ends before its end.
  faxpos = (opts & 2) && faxsize > 0 ? (opts >> 4) % faxsize : 0;
  readinit();
  pageend = (opts & 4) ? faxsize / 2 : faxsize;
  host::lseek(faxfile, faxpos);
  // Every line takes at least the twelve bits of an EOL.
  std::size_t limit = size + 16, calls = 0;
  while (!endofpage) {
    DWord before = faxpos;
    Word len = d1decode();
    fuzz::check(++calls <= limit, "lines without input");
    fuzz::check(faxpos >= before, "the position went back");
    if (blankline) fuzz::check(len == SCANPIXELS && allwhite(scanlinebuf), "blank line");
  }
  host::close(faxfile);
  faxfile = -1;
  faxbuf = nullptr;
  return 0;
}
