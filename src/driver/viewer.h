// The viewer's entry: start-up, the option globals, the page loop and the key
// loop with its status line.
#pragma once
#include "host/file.h"
#include "system/types.h"

namespace ranfold {

// The fax file name: the first argument, upper-cased, with the default
// extension. The host has no DOS path limit, so it holds a full Linux path.
extern char fn[host::MAXPATH];
extern Bool revbitord;
extern Bool inverse;
extern Bool skipline;
extern Bool skipdef;
extern Word displaybad;
extern Word dispbaddef;
extern Bool silence;
extern Bool showinfo;
extern Word maxpagelen;
extern Word maxscanline;

Bool vfaxparam(const char* s);
void mainloop();
Word viewfax();
void status();

// The page view: its painter, and its keys and mouse actions (FALSE for a
// key that is none of them).
const Byte* paintpage(int width, int height);
Bool viewcommand(Word key);

// Several files: where the key loop went when it left for another file
// (+1 the next, -1 the previous), 0 when it left the viewer.
extern int filestep;
bool canstep(int step);
// An adapter option was given: the emulated screen, not the page view.
extern Bool adapterasked;

// The whole program; main() only calls this.
int ranfold_main(int argc, char** argv);

}  // namespace ranfold
