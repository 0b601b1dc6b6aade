// The viewer's window, loaded from its module when a window is to open.
#include <cstdio>
#include <string>

#include "host/keys.h"
#include "host/module.h"
#include "host/sdl/sdl.h"

namespace ranfold::host {
namespace {

std::unique_ptr<Backend> load_window() {
  std::string why;
  auto make = reinterpret_cast<NewWindow>(module_function("ranfold-window.so", "ranfold_new_window", why));
  if (make == nullptr) {
    std::fprintf(stderr, "no window (the window module cannot be loaded: %s); running headless\n", why.c_str());
    return nullptr;
  }
  const WindowHost host{&push_key, &display_mouse, &display_drop};
  return std::unique_ptr<Backend>(make(&host));
}

}  // namespace

void register_window_module() { register_backend(Presentation::SDL, &load_window); }

}  // namespace ranfold::host
