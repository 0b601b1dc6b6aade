// The viewer's entry: start-up, the page loop and the key loop with its
// status line.
#pragma once
#include "host/types.h"

namespace ranfold {

void mainloop();
Word viewfax();
void status();

// The whole program; main() only calls this.
int ranfold_main(int argc, char** argv);

}  // namespace ranfold
