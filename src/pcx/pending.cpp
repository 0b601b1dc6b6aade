// Scaffolding until the PCX writer lands; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
// Defines the PCX writer's shared variables, and function bodies that print their own name to
// stderr and abort, so a call ends the program before any picture is touched.
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "pcx/fax2pcx.h"
namespace ranfold {
// Static initialization leaves everything here but outfile zero or null.
PcxRec pcx; File outfile = -1; Byte* outbuf; Byte* outbufp; Byte* outbufe; Word outblocks; Bool ioerr;
Word pcxline; Bool odd; ScanBuf badlinebuf; ScanBuf goodlinebuf;
void writepcx() { PENDING("writepcx"); }
Bool pcxopen(const char*, Word, char*) { PENDING("pcxopen"); }
void pcxinit(Word, Byte*) { PENDING("pcxinit"); }
Bool pcxout(ScanRef, Bool) { PENDING("pcxout"); }
void pcxfin() { PENDING("pcxfin"); }
void putoutbuf(Byte) { PENDING("putoutbuf"); }
void writeoutbuf() { PENDING("writeoutbuf"); }
}  // namespace ranfold
