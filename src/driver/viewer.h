// The viewer's entry: start-up, the page loop and the key loop with its
// status line.
#pragma once
#include <string>

#include "host/types.h"

namespace ranfold {

void mainloop();
// The key loop of the piece on view: 0 when the viewer leaves the file, 1
// when a key moved the page walk to another piece or page.
Word viewfax();
void status();
// The piece on view as the status line and its picture name it: the page
// walk's name and the damaged lines among the store's; set whenever a piece
// goes into the store.
struct OnView {
  std::string name;
  Word bad = 0;
};
extern OnView onview;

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
