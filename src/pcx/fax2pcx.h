// PCX writer and the export command.
#pragma once
#include "system/types.h"

namespace ranfold {

struct PcxRec {
  Byte zsoft, version, encoding, bitpix;
  Word dimens[4];
  Word hres, vres;
  Byte palette[48];
  Byte reserved, planes;
  Word byteline, paltype, xssize, yssize;
  Byte filler[54];
};
static_assert(sizeof(PcxRec) == 128);

extern PcxRec pcx;
extern File outfile;
extern Byte* outbuf;
extern Byte* outbufp;
extern Byte* outbufe;
extern Word outblocks;
extern Bool ioerr;
extern Word pcxline;
extern Bool odd;
extern ScanBuf badlinebuf;
extern ScanBuf goodlinebuf;

void writepcx();
// name has room for host::MAXPATH characters.
Bool pcxopen(const char* fn, Word page, char* name);
void pcxinit(Word lines, Byte* buf);
Bool pcxout(ScanRef scan, Bool bad);
void pcxfin();
void putoutbuf(Byte b);
void writeoutbuf();

}  // namespace ranfold
