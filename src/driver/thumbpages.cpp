/*
 * Makes a small grey picture of each page on a worker thread. start() gives run() its own copy of
 * the job; run() decodes a page, turns it if need be, sizes it with thumbfit() and passes the
 * scaled picture to done(). finish() closes the run, with a problem text if the file could not be
 * opened. The pictures and the progress are shared under lock_, and changed_ signals each change
 * to waitfor().
 */
#include "driver/thumbpages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "decode/fax.h"
#include "page/pagelines.h"
#include "scan/faxview.h"

namespace ranfold {
namespace {

constexpr double FAXWIDTH = 1728.0 / 204;  // inches across a fax line

int atleast1(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

// A page of 1728 x 1078 at 204 x 98 is 11 inches high. In a box of 170 x 200 it would be 170 x
// 221, so both sides shrink by about 0.906 to 154 x 200.
void thumbfit(int width, int lines, int xdpi, int ydpi, int boxw, int boxh, int& w, int& h) {
  double wide = static_cast<double>(width) / std::max(1, xdpi);
  double high = static_cast<double>(lines) / std::max(1, ydpi);
  double perinch = std::max(1, boxw) / FAXWIDTH;
  double fw = wide * perinch, fh = high * perinch;
  double shrink = std::min({1.0, std::max(1, boxw) / fw, std::max(1, boxh) / fh});
  // Rounding comes first and the box's limit after it, so a side is at least 1 and does not pass
  // the box.
  w = std::min(atleast1(fw * shrink), std::max(1, boxw));
  h = std::min(atleast1(fh * shrink), std::max(1, boxh));
}

void PageThumbs::start(const Job& job) {
  stop();
  // The thread works on the copy captured below, so job_ can be read without the lock.
  job_ = job;
  {
    std::lock_guard<std::mutex> hold(lock_);
    pages_.clear();
    progress_ = Progress{};
  }
  thread_ = std::jthread([this, job](std::stop_token s) { run(s, job); });
}

void PageThumbs::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

PageThumbs::Progress PageThumbs::progress() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

bool PageThumbs::picture(Word page, thumb::Grey& out) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (page == 0 || page > pages_.size()) return false;
  // Copied out under the lock, so the caller's picture does not depend on the list, which may
  // still grow.
  out = pages_[page - 1u];
  return true;
}

void PageThumbs::waitfor(Word made, int msec) const {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait_for(hold, std::chrono::milliseconds(msec),
                    [&] { return progress_.made != made || progress_.finished; });
}

void PageThumbs::done(thumb::Grey pic) {
  std::lock_guard<std::mutex> hold(lock_);
  pages_.push_back(std::move(pic));
  progress_.made = static_cast<Word>(pages_.size());
  changed_.notify_all();
}

void PageThumbs::finish(Word pages, std::string problem) {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.finished = true;
  progress_.pages = pages;
  progress_.problem = std::move(problem);
  changed_.notify_all();
}

// The document of the thread is decoded away from the viewer's keys and
// its user's choices (each page in its own colours, turned as the file
// says unless the reading options keep the stored order), and says
// nothing: the overview tells what it made.
void PageThumbs::run(std::stop_token stop, Job job) {
  Fax doc(job.opts);
  doc.breakoff = nullptr;
  doc.usercolours = false;
  if (doc.readhead(job.path.c_str()) == nullptr || doc.nofax() != 0) {
    doc.closefax();
    return finish(0, "the fax file cannot be read again: " + job.path);
  }
  PageLines lines;
  for (Word p = 1; p <= doc.maxpages && !stop.stop_requested();) {
    lines.clear(linebytes(doc.ptab[p].width));
    Word page = p;
    // A page that gave no line left the table, and the next took its place.
    if (doc.decode(lines.sink(), nullptr, page) == NOSCAN) continue;
    const PageRec& rec = doc.ptab[p];
    Word width = rec.width;
    int xdpi = rec.xres != 0 ? rec.xres : 204;
    // A resolution stored in the page record goes first; without one, the fine flag chooses 196 or
    // 98.
    int ydpi = rec.yres != 0 ? rec.yres : rec.high ? 196 : 98;
    // Orientation 1 means no turn, so stored order skips the step below.
    Byte orientation = job.storedorder ? Byte{1} : rec.orientation;
    // Orientations 5 to 8 exchange rows and columns, so the two resolutions change places too, but
    // only once the turn has succeeded. A page of 204 x 98 then counts as 98 x 204.
    if (orientation > 1 && lines.orient(orientation, width, linebytes) && orientation >= 5) std::swap(xdpi, ydpi);
    // Filled after the turn, so that it takes the rows, width and line count as they then stand.
    thumb::PageBits bits{lines.rows(), lines.bytes(), width, lines.count(), xdpi, ydpi};
    int w = 0, h = 0;
    thumbfit(bits.width, bits.lines, xdpi, ydpi, job.boxw, job.boxh, w, h);
    done(thumb::downscale(bits, w, h));
    ++p;
  }
  // Read after the loop, because pages without lines leave the table on the way, and before the
  // document is closed.
  Word pages = doc.maxpages;
  doc.closefax();
  if (!stop.stop_requested()) finish(pages, "");
}

}  // namespace ranfold
