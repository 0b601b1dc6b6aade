// The progress bar on standard error: the share of the input's bytes done,
// with the files and pages done. The total is known before the run (the
// files' sizes), so the bar never passes its end. Shown only when standard
// error is a terminal and the run has lasted a moment, so short runs and
// redirected output stay clean.
#pragma once
#include <chrono>
#include <string>

namespace ranfold::exporter {

struct ProgressState {
  unsigned long long bytes = 0;       // of the input done
  unsigned long long totalbytes = 0;
  unsigned files = 0;                 // done
  unsigned totalfiles = 0;
  unsigned long long pages = 0;       // done
};

// One line of the bar, `width` characters of bar between brackets.
std::string progress_line(const ProgressState& s, int width);

// The bar of one run, which the run owns and hands to what reports to it.
class ProgressBar {
 public:
  // The clock the bar is timed by: the steady clock unless a test gives one
  // of its own.
  using Clock = std::chrono::steady_clock::time_point (*)();
  explicit ProgressBar(Clock now = nullptr) : now_(now != nullptr ? now : std::chrono::steady_clock::now) {}

  void enable(bool on);
  void set_total(unsigned long long bytes, unsigned files);
  // The file of `size` bytes is being converted; while it is, the bar follows
  // the decoder through it (decoded_to).
  void file_started(unsigned long long size);
  // The decoder has come `position` bytes into the file being converted.
  void decoded_to(unsigned long long position);
  void page_done();
  void file_done();
  // A file converted elsewhere (by a worker), with its pages.
  void add_done(unsigned long long size, unsigned pages);
  // Called often; redraws when it is due.
  void tick();
  // Removes the bar before anything else is written to the terminal.
  void clear();

 private:
  void draw();

  Clock now_;

  bool on_ = false;
  bool shown_ = false;
  ProgressState state_;
  unsigned long long filebase_ = 0;  // bytes done before the current file
  unsigned long long filesize_ = 0;  // of the current file; 0 none
  unsigned long long position_ = 0;  // of the decoder in the current file
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace ranfold::exporter
