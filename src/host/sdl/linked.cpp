// The window linked into the program (the tools and benchmarks of the window).
#include "host/keys.h"
#include "host/sdl/sdl.h"
#include "host/versions.h"

namespace ranfold::host {
namespace {

void refused(const char* why) { backend_refused(why); }

std::unique_ptr<Backend> make_linked_window() {
  return make_sdl_window(WindowHost{&push_key, &display_mouse, &refused, &display_drop});
}

}  // namespace

void register_sdl_backend() {
  register_backend(Presentation::SDL, &make_linked_window);
  add_library_versions(&sdl_version);
}

}  // namespace ranfold::host
