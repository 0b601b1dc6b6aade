// The entry point of the window module, ranfold-window.so.
#include <string>

#include "host/sdl/sdl.h"

extern "C" __attribute__((visibility("default"))) ranfold::host::Backend* ranfold_new_window(
    const ranfold::host::WindowHost* host) {
  try {
    // Ownership passes to the caller as a bare pointer; when no display answers, that pointer is
    // null.
    return ranfold::host::make_sdl_window(*host).release();
  } catch (...) {
    return nullptr;
  }
}

extern "C" __attribute__((visibility("default"))) const char* ranfold_window_version() {
  // Static, so that the characters handed out outlive the call.
  static const std::string line = ranfold::host::sdl_version();
  return line.c_str();
}
