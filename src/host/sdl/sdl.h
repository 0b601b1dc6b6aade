// The SDL2 presentation: a window for the emulated screen, the keyboard and
// the speaker. The viewer keeps it in a module of its own, ranfold-window.so,
// loaded when a window is to open, so that a run without one loads, binds
// and starts neither SDL nor the libraries it brings; tools link it.
#pragma once
#include <memory>
#include <string>

#include "host/backend.h"
#include "host/display.h"
#include "host/types.h"

namespace ranfold::host {

// What the window hands on to the rest of the host: its keys, mouse
// actions and the paths dropped on it. Given to the module by the program that loads it, so that the
// module needs no symbol of the program's.
struct WindowHost {
  void (*push_key)(Word bioskey);
  void (*mouse)(MouseAct act, bool withkey);
  void (*refused)(const char* why);  // why no window opens
  void (*drop)(const char* path, bool withkey);
};

// A window backend, or null when no display answers (told through
// host.refused).
std::unique_ptr<Backend> make_sdl_window(const WindowHost& host);
// "Uses SDL x.y.z", the SDL the window runs on, for --version.
std::string sdl_version();
// The module's entry point for it, "ranfold_window_version", of this type.
using WindowVersion = const char* (*)();

// The module's one entry point, "ranfold_new_window", of this type.
using NewWindow = Backend* (*)(const WindowHost* host);

// Lets RANFOLD_VIDEO=sdl (and the default, when a display is reachable) open
// a window: register_sdl_backend with the window linked in,
// register_window_module with it loaded from the module when it is wanted.
// Call once, before anything is shown.
void register_sdl_backend();
void register_window_module();

}  // namespace ranfold::host
