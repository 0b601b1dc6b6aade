// Scaffolding until the host keyboard and clock land; the owner deletes this file.
#include <cstdio>
#include <cstdlib>
#define PENDING(what) (std::fprintf(stderr, "not built yet: %s\n", what), std::abort())

#include "host/keys.h"
namespace ranfold::host {
void push_key(Word) { PENDING("push_key"); }
bool kbhit() { PENDING("kbhit"); }
int getch() { PENDING("getch"); }
DWord clock() { PENDING("clock"); }
void delay(Word) { PENDING("delay"); }
void sound(int) { PENDING("sound"); }
void nosound() { PENDING("nosound"); }
}  // namespace ranfold::host
