/*
 * Keeps the counts of a run and redraws one terminal line from them. Progress reports update the
 * state and then call tick, which decides whether drawing is due. A file converted here goes
 * through file_started, decoded_to and file_done, while add_done books a whole file in one step.
 * enable starts the clock that the first drawing waits on.
 */
#include "export/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>


namespace ranfold::exporter {

std::string progress_line(const ProgressState& s, int width) {
  unsigned long long total = s.totalbytes, done = std::min(s.bytes, s.totalbytes);
  // With 50 of 200 bytes done and a width of 30, 7 marks are filled and 25 percent is shown. An
  // empty total counts as complete, which also avoids dividing by zero.
  int filled = total == 0 ? width : static_cast<int>(done * static_cast<unsigned long long>(width) / total);
  unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(width - filled), '-');
  unsigned files = std::min(s.files, s.totalfiles);
  return "[" + bar + "] " + std::to_string(percent) + "%, " + std::to_string(files) + "/" +
         std::to_string(s.totalfiles) + " files, " + std::to_string(s.pages) +
         (s.pages == 1 ? " page" : " pages");
}

namespace {

constexpr auto MOMENT = std::chrono::milliseconds(500);
constexpr auto REDRAW = std::chrono::milliseconds(100);
constexpr int BARWIDTH = 30;

}  // namespace

void ProgressBar::draw() {
  // The carriage return without a newline makes each drawing overwrite the last.
  std::fprintf(stderr, "\r%s", progress_line(state_, BARWIDTH).c_str());
  std::fflush(stderr);
  shown_ = true;
  drawn_ = now_();
}

void ProgressBar::enable(bool on) {
  on_ = on;
  start_ = now_();
}

void ProgressBar::set_total(unsigned long long bytes, unsigned files) {
  state_.totalbytes = bytes;
  state_.totalfiles = files;
}

void ProgressBar::file_started(unsigned long long size) {
  // Bytes within the file are counted from this base, so repeated positions are not added up.
  filebase_ = state_.bytes;
  filesize_ = size;
  position_ = 0;
}

void ProgressBar::decoded_to(unsigned long long position) {
  position_ = position;
  tick();
}

void ProgressBar::page_done() {
  ++state_.pages;
  tick();
}

void ProgressBar::file_done() {
  // The whole size counts however far the decoder got, so a file that failed early still moves the
  // bar on. Zeroing the size stops tick from using the old position.
  state_.bytes = filebase_ + filesize_;
  filesize_ = 0;
  ++state_.files;
  tick();
}

void ProgressBar::add_done(unsigned long long size, unsigned pages) {
  state_.bytes += size;
  state_.pages += pages;
  ++state_.files;
  tick();
}

// A position is capped at the file's size and can only raise the count, so a decoder going back
// over a file does not pull the bar back.
void ProgressBar::tick() {
  if (!on_) return;
  // Within a file the decoder's position says how far it has come.
  if (filesize_ != 0) state_.bytes = std::max(state_.bytes, filebase_ + std::min(position_, filesize_));
  std::chrono::steady_clock::time_point now = now_();
  // Nothing appears in the first 500 ms; after that, drawings are at least 100 ms apart.
  if (now - start_ >= MOMENT && (!shown_ || now - drawn_ >= REDRAW)) draw();
}

void ProgressBar::clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  // With the flag down, the next tick may redraw at once, without the 100 ms wait.
  shown_ = false;
}

}  // namespace ranfold::exporter
