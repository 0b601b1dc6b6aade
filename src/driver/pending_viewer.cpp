// Scaffolding until the page loop and key loop land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "driver/faxvhelp.h"
#include "driver/viewer.h"
namespace ranfold {
void mainloop() { PENDING("mainloop"); }
Word viewfax() { PENDING("viewfax"); }
void status() { PENDING("status"); }
void scrhelp(const char*) { PENDING("scrhelp"); }
const char* pagename(Word) { PENDING("pagename"); }
const char* pagelen(Word) { PENDING("pagelen"); }
Word pagebad() { PENDING("pagebad"); }
}  // namespace ranfold
