// The display layer between the emulated adapter and a backend: picks the
// backend once, keeps the frame last shown, and hands over the rows that
// changed when a present is due.
#include "host/display.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/keys.h"
#include "host/screen.h"

namespace ranfold::host {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PRESENTEVERY = std::chrono::milliseconds(20);

// Constant-initialised, so that a backend may register before the dynamic
// initialisation of this file has run.
BackendMaker makers[3] = {nullptr, nullptr, &make_tty};  // indexed by Presentation

struct {
  bool chosen = false;
  Presentation kind = Presentation::HEADLESS;
  std::unique_ptr<Backend> backend;
  const ModeInfo* mode = nullptr;  // graphics mode shown, null in text mode
  std::vector<Byte> frame;
  std::vector<Byte> shown;  // the frame as last presented; empty forces all rows
  Clock::time_point last = {};
  std::string title = "Ranfold";
} display;

bool display_reachable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

void voice(int herz);

bool try_backend(Presentation kind) {
  BackendMaker make = makers[static_cast<int>(kind)];
  if (make == nullptr) return false;
  display.backend = make();
  if (display.backend == nullptr) return false;
  display.kind = kind;
  return true;
}

void choose() {
  if (display.chosen) return;
  display.chosen = true;
  const char* want = std::getenv("RANFOLD_VIDEO");
  bool started = false;
  if (want == nullptr || *want == '\0') {
    // Without a display, a terminal on both ends is the screen; scripts and
    // pipes stay headless.
    started = (display_reachable() && try_backend(Presentation::SDL)) || try_backend(Presentation::TTY);
  } else if (std::strcmp(want, "sdl") == 0) {
    started = try_backend(Presentation::SDL);
  } else if (std::strcmp(want, "tty") == 0) {
    started = try_backend(Presentation::TTY);
  } else if (std::strcmp(want, "headless") != 0) {
    std::fprintf(stderr, "RANFOLD_VIDEO=%s is not known (sdl, headless, tty); running headless\n", want);
  }
  if (!started) {
    display.backend = make_headless();
    display.kind = Presentation::HEADLESS;
  }
  if (display.kind == Presentation::TTY) set_speaker(&voice);
  display.backend->title(display.title.c_str());
}

bool row_unchanged(int r) {
  return std::memcmp(&display.frame[r * ROWBYTES], &display.shown[r * ROWBYTES], ROWBYTES) == 0;
}

void present() {
  const ModeInfo& m = *display.mode;
  std::size_t size = static_cast<std::size_t>(m.height) * ROWBYTES;
  display.frame.resize(size);
  read_frame(m, display.frame.data());
  int first = 0, last = m.height - 1;
  if (display.shown.size() == size) {
    while (first <= last && row_unchanged(first)) ++first;
    while (last >= first && row_unchanged(last)) --last;
  }
  if (first <= last) display.backend->present(display.frame.data(), first, last);
  display.shown.swap(display.frame);  // the old frame is scratch for the next read
  display.last = Clock::now();
}

bool write_pbm(std::FILE* f, const ModeInfo& m) {
  std::vector<Byte> frame(static_cast<std::size_t>(m.height) * ROWBYTES);
  read_frame(m, frame.data());
  for (Byte& b : frame) b = static_cast<Byte>(~b);  // PBM: a set bit is black
  return std::fprintf(f, "P4\n%d %d\n", m.width, m.height) > 0 &&
         std::fwrite(frame.data(), 1, frame.size(), f) == frame.size();
}

// The speaker is the presentation's: a tone of `herz`, 0 for silence.
void voice(int herz) {
  choose();
  if (herz > 0) {
    display.backend->sound(herz);
  } else {
    display.backend->nosound();
  }
}

}  // namespace

void register_backend(Presentation kind, BackendMaker make) {
  makers[static_cast<int>(kind)] = make;
  set_speaker(&voice);
}

void display_mode_changed(const ModeInfo* mode) {
  choose();
  display.mode = mode;
  display.shown.clear();
  if (mode == nullptr) {
    display.backend->close();
    return;
  }
  display.backend->open(mode->width, mode->height);
  present();
}

Presentation presentation() {
  choose();
  return display.kind;
}

void display_pump(bool waiting) {
  choose();
  display.backend->pump();
  if (display.kind == Presentation::HEADLESS) return;  // nothing to show; snapshots read memory
  if (display.mode != nullptr && (waiting || Clock::now() - display.last >= PRESENTEVERY)) present();
}

bool display_snapshot(const char* path) {
  const ModeInfo* m = graphics_mode();
  if (m == nullptr || path == nullptr) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = write_pbm(f, *m);
  return std::fclose(f) == 0 && ok;
}

void display_set_title(const char* name) {
  display.title = "Ranfold";
  if (name != nullptr) {
    const char* last = std::strrchr(name, '/');
    if (last != nullptr) name = last + 1;
    if (*name != '\0') display.title += std::string(" - ") + name;
  }
  if (display.backend != nullptr) display.backend->title(display.title.c_str());
}

bool display_closed() { return display.backend != nullptr && display.backend->closed(); }

}  // namespace ranfold::host
