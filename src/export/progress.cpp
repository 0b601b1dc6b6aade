#include "export/progress.h"

#include <chrono>
#include <cstdio>

namespace ranfold::exporter {

std::string progress_line(unsigned done, unsigned total, int width) {
  if (total < done) total = done;
  int filled = total == 0 ? 0 : static_cast<int>(static_cast<unsigned long long>(done) * width / total);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(width - filled), '-');
  return "[" + bar + "] " + std::to_string(done) + "/" + std::to_string(total) + " pages";
}

namespace progress {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto MOMENT = std::chrono::milliseconds(500);
constexpr auto REDRAW = std::chrono::milliseconds(100);
constexpr int BARWIDTH = 40;

struct {
  bool on = false;
  bool shown = false;
  unsigned done = 0;
  unsigned total = 0;
  Clock::time_point start{};
  Clock::time_point drawn{};
} bar;

void draw() {
  std::fprintf(stderr, "\r%s", progress_line(bar.done, bar.total, BARWIDTH).c_str());
  std::fflush(stderr);
  bar.shown = true;
  bar.drawn = Clock::now();
}

}  // namespace

void enable(bool on) {
  bar.on = on;
  bar.start = Clock::now();
}

void set_total(unsigned total) { bar.total = total; }

void page_done() {
  ++bar.done;
  tick();
}

void tick() {
  if (!bar.on) return;
  Clock::time_point now = Clock::now();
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
