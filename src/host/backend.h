// What a presentation of the emulated screen has to provide (private to
// src/host). The display layer owns the frame and the timing; a backend only
// shows rows it is handed, turns its input into BIOS keys (host::push_key),
// sounds the speaker and names its window.
#pragma once
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/display.h"
#include "host/types.h"

namespace ranfold::host {

class Backend {
 public:
  virtual ~Backend() = default;
  // A graphics mode was set: show a frame of this size (rows of width / 8
  // bytes). Called again when the mode changes.
  virtual void open(int width, int height) = 0;
  // Back to a text mode: the terminal is the text screen again.
  virtual void close() = 0;
  // Rows first to last (inclusive) of `frame` changed; `frame` is complete.
  virtual void present(const Byte* frame, int first, int last) = 0;
  // Handles pending input and window events.
  virtual void pump() = 0;
  virtual void sound(int herz) = 0;
  virtual void nosound() = 0;
  virtual void title(const char* text) = 0;
  // The user closed the window.
  virtual bool closed() const = 0;

  // The page view: the size in pixels of the picture the backend shows it
  // in; false when it shows the emulated screen only.
  virtual bool page_size(int* width, int* height) {
    (void)width;
    (void)height;
    return false;
  }
  // Shows a page-view frame, one grey byte a pixel (0 black, 255 white).
  virtual void present_page(const Byte* grey, int width, int height) {
    (void)grey;
    (void)width;
    (void)height;
  }
  // Has the windowing system deliver a drop of these paths as the user's
  // would come; false where there is no window to drop on.
  virtual bool inject_drop(const std::vector<std::string>& paths) {
    (void)paths;
    return false;
  }
  // The window over the whole screen and back; false without a window.
  virtual bool toggle_full_screen() { return false; }
  // Sleeps until input may have come, at most `msec` milliseconds. Backends
  // that cannot wait for their input poll at a gentle rate. Every member is
  // inline or pure, so the class has no key function: its type information
  // goes with each backend, and the window module needs none of the host's.
  virtual void wait(int msec) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(msec, 0, 50)));
  }
  // The page is drawn in characters, not pictures (a terminal without
  // sixel or kitty graphics).
  virtual bool draws_characters() const { return false; }
};

// Gives a ready backend, or null when it cannot start here (no display, no
// terminal), after telling why through backend_refused.
using BackendMaker = std::unique_ptr<Backend> (*)();
void backend_refused(const std::string& why);
void register_backend(Presentation kind, BackendMaker make);

std::unique_ptr<Backend> make_headless();
// The terminal the program runs in; null unless standard input and output
// are a terminal.
std::unique_ptr<Backend> make_tty();

}  // namespace ranfold::host
