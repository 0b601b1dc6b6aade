// The viewer's window, loaded from its module when a window is to open.
#include <cstdio>
#include <string>

#include "host/keys.h"
#include "host/module.h"
#include "host/sdl/sdl.h"
#include "host/versions.h"

namespace ranfold::host {
namespace {

void refused(const char* why) { backend_refused(why); }

std::unique_ptr<Backend> load_window() {
  std::string why;
  auto make = reinterpret_cast<NewWindow>(module_function("ranfold-window.so", "ranfold_new_window", why));
  if (make == nullptr) {
    backend_refused("no window: the window module cannot be loaded: " + why);
    return nullptr;
  }
  const WindowHost host{&push_key, &display_mouse, &refused, &display_drop};
  return std::unique_ptr<Backend>(make(&host));
}

// The SDL of the window module, which is loaded to tell it.
std::string module_sdl_version() {
  std::string why;
  auto version = reinterpret_cast<WindowVersion>(module_function("ranfold-window.so", "ranfold_window_version", why));
  return version != nullptr ? version() : "No window: the window module cannot be loaded: " + why;
}

}  // namespace

void register_window_module() {
  register_backend(Presentation::SDL, &load_window);
  add_library_versions(&module_sdl_version);
}

}  // namespace ranfold::host
