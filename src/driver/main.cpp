#include "driver/viewer.h"
#include "host/display.h"
#include "host/sdl/sdl.h"

int main(int argc, char** argv) {
  ranfold::host::register_sdl_backend();
  // The window is named after the fax file, the first argument.
  if (argc > 1) ranfold::host::display_set_title(argv[1]);
  return ranfold::ranfold_main(argc, argv);
}
