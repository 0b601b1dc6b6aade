// Small grey pictures of every page of the file on view, made in the
// background for the page overview: a thread of its own opens a document of
// its own on the same file, so the two share nothing, and decodes its pages
// one after the other through a page walk while the viewer's keys go on.
// What it has made is asked for under a lock.
#pragma once
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "container/faxhead.h"
#include "host/types.h"
#include "thumb/thumbnail.h"

namespace ranfold {

// The size of a page's picture in a box of `boxw` x `boxh` pixels: the
// page on paper (`width` pixels at `xdpi` across, `lines` at `ydpi` down)
// at the scale at which a page of the fax width (1728 pixels at 204 an
// inch) fills the box's width, made smaller in its proportions where it
// would not fit; each side at least 1. Pages of one fax so keep their sizes
// to one another, and a normal page's lines count double.
void thumbfit(int width, int lines, int xdpi, int ydpi, int boxw, int boxh, int& w, int& h);

class PageThumbs {
 public:
  PageThumbs() = default;
  ~PageThumbs() { stop(); }
  PageThumbs(const PageThumbs&) = delete;
  PageThumbs& operator=(const PageThumbs&) = delete;

  // What to make: the pictures of the file at `path`, opened with `opts`,
  // its TIFF pages as stored or turned as they mean to be seen, each in a
  // box of boxw x boxh.
  struct Job {
    std::string path;
    ReadOptions opts;
    bool storedorder = false;
    int boxw = 0, boxh = 0;
  };
  // Starts the job from the file's first page; whatever was made before is
  // forgotten.
  void start(const Job& job);
  const Job& job() const { return job_; }
  // Stops the thread (after the page it decodes) and waits for it.
  void stop();
  bool started() const { return thread_.joinable(); }

  // What has been made: pages 1 to `made`; `finished` when no page is left,
  // with the pages the table then had.
  struct Progress {
    Word made = 0;
    bool finished = false;
    Word pages = 0;
    std::string problem;  // why nothing can be made, once known
  };
  Progress progress() const;
  // The picture of page `page` (from 1); false while it is not made.
  bool picture(Word page, thumb::Grey& out) const;
  // Waits until another page is made, the making ends, or `msec` pass.
  void waitfor(Word made, int msec) const;

 private:
  void run(std::stop_token stop, Job job);
  void done(thumb::Grey pic);
  void finish(Word pages, std::string problem);

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<thumb::Grey> pages_;  // page k at k - 1
  Progress progress_;
  Job job_;  // the key loop's alone
  std::jthread thread_;
};

}  // namespace ranfold
