// Bit reader, line decoder and page decoder.
#pragma once
#include "container/faxhead.h"
#include "system/types.h"

namespace ranfold {

extern Byte* faxptr;
extern Byte* faxend;
extern Word bytesread;
extern DWord blockpos;
extern DWord faxpos;
extern DWord pageend;
extern Bool endoffile;
extern Bool endofpage;
extern Bool notfoundRTC;
extern Word curbyte;
extern Word bufbit;
extern ScanBuf scanlinebuf;
extern Bool blankline;
extern Word badlines;

void readinit();
Word readblock();
Word d1decode();
// Reads up to and including the next EOL wherever it lies, even inside what
// would be a code; brings faxpos up to date.
void skiptoeol();

enum DRes : Word { ESC = 0, NOSCAN = 1, OK = 2, INSPAGE = 3, ADDPAGE = 4, SPLITPAGE = 5 };
using WriteScan = Bool (*)(ScanRef scan, Bool bad);
using StatusFn = void (*)();

DRes decodeblock(WriteScan writescan, StatusFn status, PageRec& cpage, PageRec& npage);
DRes decode(WriteScan writescan, StatusFn status, Word& page);

}  // namespace ranfold
