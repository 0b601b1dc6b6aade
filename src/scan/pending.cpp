// Scaffolding until the store and renderer land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
// Defines the variables of the line store, the renderer and the upper-memory class, and function
// bodies that each print their own name to stderr and then abort the program.
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "scan/faxview.h"
#include "scan/umb.h"
namespace ranfold {
ScanRef* scanlinep; Byte* badscan; Word lowscan; Word umbseg; Word lines; Word goodline; Byte* faxbuf;
Word zoom; Word x; Word y; Word ymax; Byte sqzary[80]; Byte zoomary[80]; Byte zoomtab[256]; ScanBuf badscanbuf;
Word UMB::oldStatus; Word UMB::oldMode;
Bool initscan() { PENDING("initscan"); }
void finscan() { PENDING("finscan"); }
Bool writescan(ScanRef, Bool) { PENDING("writescan"); }
void setzoomtable() { PENDING("setzoomtable"); }
void showline(Word) { PENDING("showline"); }
void showzoom(const Byte*, Word) { PENDING("showzoom"); }
void showsqz(const Byte*, Word) { PENDING("showsqz"); }
void movefax() { PENDING("movefax"); }
void addpadlines() { PENDING("addpadlines"); }
void vertflip() { PENDING("vertflip"); }
void horflip() { PENDING("horflip"); }
void flipfax() { PENDING("flipfax"); }
void invertfax() { PENDING("invertfax"); }
void UMB::init() { PENDING("UMB::init"); }
void UMB::done() { PENDING("UMB::done"); }
Bool UMB::on() { PENDING("UMB::on"); }
void UMB::off() { PENDING("UMB::off"); }
// No return statement is needed despite the Word result: the macro's comma expression ends in
// std::abort, which never comes back.
Word UMB::mode(Word) { PENDING("UMB::mode"); }
}  // namespace ranfold
