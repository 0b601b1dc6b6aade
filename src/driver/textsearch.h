// The text of the pages of the file on view, recognised in the background:
// a thread of its own opens a document of its own on the same file, so the
// two share nothing, and decodes and recognises its pages one after the
// other while the viewer's keys go on. What it has read is asked for under
// a lock; the hits of a word are boxes in a page's own pixels.
#pragma once
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "container/faxhead.h"
#include "host/types.h"
#include "ocr/ocr.h"

namespace ranfold {

// A hit: the box of the words that match, in the pixels of the whole page
// as decoded (x across, y its lines from the top).
using HitBox = ocr::Box;

// The words asked for, one or more in a row, as the search compares them.
std::vector<std::string> searchwords(const std::string& asked);
// The boxes of every place of the page's words where the words asked for
// stand in a row, each word within one of them, capitals and small letters
// alike.
std::vector<HitBox> findwords(const std::vector<ocr::RecognisedWord>& words, const std::vector<std::string>& asked);

class PageTexts {
 public:
  PageTexts() = default;
  ~PageTexts() { stop(); }
  PageTexts(const PageTexts&) = delete;
  PageTexts& operator=(const PageTexts&) = delete;

  // Starts reading the file at `path`, opened with `opts`, in `languages`,
  // from its first page; whatever was read before is forgotten.
  void start(const std::string& path, const ReadOptions& opts, const std::string& languages);
  // Stops the thread (after the page it reads) and waits for it.
  void stop();
  bool started() const { return thread_.joinable(); }

  // What has been read: the pages 1 to `read` of the table are known;
  // `finished` when no page is left, with the pages the table then had.
  struct Progress {
    Word read = 0;
    bool finished = false;
    Word pages = 0;
    std::string problem;  // why nothing can be read, once known
  };
  Progress progress() const;
  // The hits of the words on page `page`, which must be read.
  std::vector<HitBox> hits(Word page, const std::vector<std::string>& asked) const;
  // Waits until another page is read, the reading ends, or `msec` pass.
  void waitfor(Word read, int msec) const;

 private:
  void run(std::stop_token stop, std::string path, ReadOptions opts, std::string languages);
  void done(std::vector<ocr::RecognisedWord> words);
  void fail(std::string problem);
  void finish(Word pages);

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::vector<ocr::RecognisedWord>> pages_;  // page k at k - 1
  Progress progress_;
  std::jthread thread_;
};

}  // namespace ranfold
