// Scaffolding until the decoder lands; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
// The comma joins both calls into one expression; abort never returns, so stubs with a result need
// no return statement.
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "decode/faxcheck.h"
#include "decode/faxread.h"
#include "decode/faxtree.h"
namespace ranfold {
// Empty braces zero every element; a const array defined here needs some initializer.
const TreeNode whiteh[TREENODES] = {};
const TreeNode blackh[TREENODES] = {};
const Byte base2[9] = {};
// Static storage starts zeroed, so both pointers are null until something sets them.
Byte* faxptr; Byte* faxend; Word bytesread; DWord blockpos; DWord faxpos; DWord pageend;
Bool endoffile; Bool endofpage; Bool notfoundRTC; Word curbyte; Word bufbit;
ScanBuf scanlinebuf; Bool blankline; Word badlines;
void readinit() { PENDING("readinit"); }
Word readblock() { PENDING("readblock"); }
Word d1decode() { PENDING("d1decode"); }
DRes decodeblock(WriteScan, StatusFn, PageRec&, PageRec&) { PENDING("decodeblock"); }
DRes decode(WriteScan, StatusFn, Word&) { PENDING("decode"); }
}  // namespace ranfold
