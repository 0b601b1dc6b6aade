#include "export/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "export/walk.h"

namespace ranfold::exporter {

std::string progress_line(const ProgressState& s, int width) {
  unsigned long long total = s.totalbytes, done = std::min(s.bytes, s.totalbytes);
  int filled = total == 0 ? width : static_cast<int>(done * static_cast<unsigned long long>(width) / total);
  unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(width - filled), '-');
  unsigned files = std::min(s.files, s.totalfiles);
  return "[" + bar + "] " + std::to_string(percent) + "%, " + std::to_string(files) + "/" +
         std::to_string(s.totalfiles) + " files, " + std::to_string(s.pages) +
         (s.pages == 1 ? " page" : " pages");
}

namespace progress {
namespace {

using Steady = std::chrono::steady_clock;
constexpr auto MOMENT = std::chrono::milliseconds(500);
constexpr auto REDRAW = std::chrono::milliseconds(100);
constexpr int BARWIDTH = 30;

struct {
  bool on = false;
  bool shown = false;
  ProgressState state;
  unsigned long long filebase = 0;  // bytes done before the current file
  unsigned long long filesize = 0;  // of the current file; 0 none
  Steady::time_point start{};
  Steady::time_point drawn{};
} bar;

Steady::time_point steady_now() { return Steady::now(); }
Clock clock_now = steady_now;

void draw() {
  std::fprintf(stderr, "\r%s", progress_line(bar.state, BARWIDTH).c_str());
  std::fflush(stderr);
  bar.shown = true;
  bar.drawn = clock_now();
}

}  // namespace

void use_clock(Clock now) { clock_now = now != nullptr ? now : steady_now; }

void enable(bool on) {
  bar.on = on;
  bar.start = clock_now();
}

void set_total(unsigned long long bytes, unsigned files) {
  bar.state.totalbytes = bytes;
  bar.state.totalfiles = files;
}

void file_started(unsigned long long size) {
  bar.filebase = bar.state.bytes;
  bar.filesize = size;
}

void page_done() {
  ++bar.state.pages;
  tick();
}

void file_done() {
  bar.state.bytes = bar.filebase + bar.filesize;
  bar.filesize = 0;
  ++bar.state.files;
  tick();
}

void add_done(unsigned long long size, unsigned pages) {
  bar.state.bytes += size;
  bar.state.pages += pages;
  ++bar.state.files;
  tick();
}

void tick() {
  if (!bar.on) return;
  // Within a file the decoder's position says how far it has come.
  if (bar.filesize != 0)
    bar.state.bytes = std::max(bar.state.bytes, bar.filebase + std::min<unsigned long long>(walk_position(), bar.filesize));
  Steady::time_point now = clock_now();
  if (now - bar.start >= MOMENT && (!bar.shown || now - bar.drawn >= REDRAW)) draw();
}

void clear() {
  if (!bar.shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  bar.shown = false;
}

}  // namespace progress
}  // namespace ranfold::exporter
