// The viewer's entry: start-up, the page loop and the key loop with its
// status line.
#pragma once
#include "decode/fax.h"
#include "host/types.h"

namespace ranfold {

// The document on view: the file the viewer shows, opened with the reading
// options of the command line; a new one for each file the user goes to.
Fax& viewed();
// Whether a document is held: from the first file opened until the viewer ends.
bool viewing();

void mainloop();
Word viewfax();
void status();

// The page view: its painter, and its keys and mouse actions (FALSE for a
// key that is none of them).
const Byte* paintpage(int width, int height);
Bool viewcommand(Word key);
// The scale the status line tells; written by status alone.
extern Word statuspercent;

// Several files: where the key loop went when it left for another file
// (+1 the next, -1 the previous), 0 when it left the viewer.
extern int filestep;
bool canstep(int step);
// An adapter option was given: the emulated screen, not the page view.
extern Bool adapterasked;

// The whole program; main() only calls this.
int ranfold_main(int argc, char** argv);

}  // namespace ranfold
