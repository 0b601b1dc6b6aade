// Scaffolding until the container reader lands; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
// Gives the page table's globals their starting values and each function a body that prints its
// name to stderr and aborts.
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "container/faxhead.h"
namespace ranfold {
PageRec ptab[MAXPTAB];
Word page = 1;
Word maxpages = 0;
const char* const faxtypename[12] = {};
File faxfile = -1;
DWord faxsize = 0;
char timestr[22];
Word maxscanread = 0;
void addpage(Word, const PageRec&) { PENDING("addpage"); }
void delptabrec(Word) { PENDING("delptabrec"); }
void delpage(Word&) { PENDING("delpage"); }
void finptab() { PENDING("finptab"); }
// No return statement is needed here: abort does not come back, so control cannot run off the end.
const char* readhead(const char*, Bool) { PENDING("readhead"); }
const char* ft2str(DWord) { PENDING("ft2str"); }
char* fid2str(const char*, Word) { PENDING("fid2str"); }
}  // namespace ranfold
