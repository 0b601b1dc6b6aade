// The bit order of TIFF pages whose directory leaves out FillOrder: TIFF's
// default is the first bit in bit 7, but many fax programs write their bytes
// the other way round and say nothing. Each such page is read in the order
// under which its first lines decode.
#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxpage.h"
#include "decode/faxread.h"
#include "host/file.h"

namespace ranfold {
namespace {

// How far into a page its first whole lines are looked for, and how many
// are enough: a page read the right way gives them at once.
constexpr DWord PROBEBYTES = 65536;
constexpr Word PROBELINES = 400;
constexpr Word PROBEENOUGH = 24;

}  // namespace

Word Decoder::wholelinesof(const PageRec& pg, Bool msbfirst) {
  PageRec probe{};
  probe.pagepos = pg.pagepos;
  probe.msbfirst = msbfirst;
  probe.exact = 1;
  DWord end = pg.pageend != 0 && pg.pageend <= faxsize ? pg.pageend : faxsize;
  probe.pageend = end - pg.pagepos > PROBEBYTES ? pg.pagepos + PROBEBYTES : end;
  probe.width = pg.width;
  startread(probe);
  pageend = probe.pageend;
  host::lseek(faxfile, pg.pagepos);
  lineinit(static_cast<Coding>(pg.coding), pg.width);
  Word whole = 0;
  for (Word n = 0; n < PROBELINES && !endofpage && !codingend && whole < PROBEENOUGH; ++n)
    if (linedecode(scanlinebuf) == pg.width && !linebad) ++whole;
  return whole;
}

// TIFF's own order unless the other one gives more whole lines.
void Decoder::guessbitorders() {
  for (Word i = 1; i <= maxpages; ++i) {
    PageRec& pg = ptab[i];
    if (!pg.fillguess || pg.pagepos >= faxsize) continue;
    Word msb = wholelinesof(pg, TRUE);
    Word lsb = msb >= PROBEENOUGH ? 0 : wholelinesof(pg, FALSE);
    pg.msbfirst = lsb > msb ? 0 : 1;
  }
  readinit();
}

}  // namespace ranfold
