// Scaffolding until start-up and the command line land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "driver/faxvhelp.h"
#include "driver/viewer.h"
namespace ranfold {
Bool vfaxparam(const char*) { PENDING("vfaxparam"); }
int ranfold_main(int, char**) { PENDING("ranfold_main"); }
PRes param(int, char**, char*, Word, Bool (*)(const char*)) { PENDING("param"); }
const char* filename(const char*) { PENDING("filename"); }
void strhelp(Word) { PENDING("strhelp"); }
}  // namespace ranfold
