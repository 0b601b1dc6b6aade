/*
 * Registers the SDL backend before ranfold_main runs, whose result becomes the exit status.
 */
#include "driver/viewer.h"
#include "host/sdl/sdl.h"

int main(int argc, char** argv) {
  ranfold::host::register_sdl_backend();
  return ranfold::ranfold_main(argc, argv);
}
