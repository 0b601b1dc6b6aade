/*
 * Registers the window module first, then the viewer's result becomes the exit status.
 */
#include "driver/viewer.h"
#include "host/sdl/sdl.h"

int main(int argc, char** argv) {
  ranfold::host::register_window_module();
  return ranfold::ranfold_main(argc, argv);
}
