// Scaffolding until the system services land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
// Lets callers of the message, keyboard, tone, language-file and multitasking services link before
// those exist: nearly every function prints its own name on stderr and aborts. The same names are
// defined in messages.cpp, keyboard.cpp, lng.cpp and startup.cpp, so one program cannot link both
// sets.
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/timetask.h"
namespace ranfold {
Bool lastwarn = FALSE;
// Stays all zero, because the initmisc below aborts instead of filling it.
Byte swaptab[256];
TaskRec Task{};
void mess(const char*, ...) { PENDING("mess"); }
void mess(int, ...) { PENDING("mess"); }
void warning(int, ...) { PENDING("warning"); }
void warning(const char*, ...) { PENDING("warning"); }
void error(int, ...) { PENDING("error"); }
void error(const char*, ...) { PENDING("error"); }
void mydelay(Word) { PENDING("mydelay"); }
void mysound(short, short) { PENDING("mysound"); }
void beep() { PENDING("beep"); }
// No return value is needed, as abort never comes back.
Word kbdread(Word) { PENDING("kbdread"); }
Bool kbdcheck() { PENDING("kbdcheck"); }
Bool initmisc() { PENDING("initmisc"); }
void finmisc() { PENDING("finmisc"); }
// Returns quietly, so unlike its neighbours a call does not end the program.
void handler(Word, Word, void*) {}
void setext(char*, const char*, Bool) { PENDING("setext"); }
Word openLng(const char*) { PENDING("openLng"); }
void closeLng() { PENDING("closeLng"); }
char* getLng(Word) { PENDING("getLng"); }
char* getLngKey(Word) { PENDING("getLngKey"); }
void InitMulti() { PENDING("InitMulti"); }
void TimeSlice() { PENDING("TimeSlice"); }
}  // namespace ranfold
