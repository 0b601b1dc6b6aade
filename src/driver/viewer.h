// The viewer's entry: start-up, the page loop and the key loop with its
// status line.
#pragma once
#include "host/types.h"

namespace ranfold {

void mainloop();
Word viewfax();
void status();

enum class Command : Byte;

// The page view: its painter, and the commands it does itself: the switch
// to it and back, the mouse, and in the page view its own commands and the
// moves (FALSE for any other).
const Byte* paintpage(int width, int height);
Bool viewcommand(Command c);
// The scale the status line tells; written by status alone.
extern Word statuspercent;

// Several files: where the key loop went when it left for another file
// (+1 the next, -1 the previous), 0 when it left the viewer.
extern int filestep;
bool canstep(int step);
// The adapter the command line named (a row of the video modes), NOADAPTER
// when it named none; then the emulated screen is shown, not the page view.
constexpr Word NOADAPTER = 0xFF;
extern Word adapter;

// The whole program; main() only calls this.
int ranfold_main(int argc, char** argv);

}  // namespace ranfold
