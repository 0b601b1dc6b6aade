/*
 * Reads a fax file's words page by page on a worker thread and looks for asked words in them.
 * start() launches run(), which decodes a page, has it recognised and hands the words to done();
 * the run ends in fail(), in finish(), or silently when stopped. pages_ and progress_ are shared
 * with the caller under lock_, and changed_ wakes waitfor(). start() and stop() handle the thread
 * itself without the lock.
 */
#include "driver/textsearch.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "decode/fax.h"
#include "page/pagelines.h"
#include "scan/faxview.h"

namespace ranfold {
namespace {

// Only A to Z are folded; other bytes compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool within(const std::string& word, const std::string& part) {
  auto same = [](char a, char b) { return lower(a) == lower(b); };
  return std::search(word.begin(), word.end(), part.begin(), part.end(), same) != word.end();
}

HitBox joined(HitBox a, const HitBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The page's picture as the engine takes it: its own pixels, its lines as
// decoded, rows of the page's resolution.
ocr::Image imageof(const PageLines& lines, const PageRec& rec) {
  return {lines.rows(), lines.bytes(), rec.width, lines.count(), rec.xres != 0 ? rec.xres : 204,
          rec.high ? 196 : 98};
}

}  // namespace

std::vector<std::string> searchwords(const std::string& asked) {
  std::vector<std::string> words;
  std::string word;
  // The space added at the end closes the last word, so "fax  number" gives "fax" and "number" and
  // blanks alone give an empty list.
  for (char c : asked + ' ') {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<HitBox> findwords(const std::vector<ocr::RecognisedWord>& words, const std::vector<std::string>& asked) {
  std::vector<HitBox> hits;
  if (asked.empty()) return hits;
  // Asked "fax num" against "The", "Fax", "Number:", the start at 1 matches and its box spans both
  // words. Adding on the left, rather than subtracting from words.size(), keeps the unsigned count
  // from wrapping when the page has fewer words than were asked.
  for (std::size_t i = 0; i + asked.size() <= words.size(); ++i) {
    HitBox box = words[i].box;
    bool all = true;
    for (std::size_t k = 0; k < asked.size() && all; ++k) {
      all = within(words[i + k].text, asked[k]);
      box = joined(box, words[i + k].box);
    }
    if (all) hits.push_back(box);
  }
  return hits;
}

void PageTexts::start(const std::string& path, const ReadOptions& opts, const std::string& languages) {
  // The old thread must be gone before the list is cleared, or it could still add its pages to the
  // new file's.
  stop();
  {
    std::lock_guard<std::mutex> hold(lock_);
    pages_.clear();
    progress_ = Progress{};
  }
  thread_ = std::jthread([this, path, opts, languages](std::stop_token s) { run(s, path, opts, languages); });
}

void PageTexts::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

PageTexts::Progress PageTexts::progress() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

std::vector<HitBox> PageTexts::hits(Word page, const std::vector<std::string>& asked) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (page == 0 || page > pages_.size()) return {};
  // Searched with the lock held, because done() may move the list's storage as it grows.
  return findwords(pages_[page - 1u], asked);
}

void PageTexts::waitfor(Word read, int msec) const {
  std::unique_lock<std::mutex> hold(lock_);
  // The caller passes the count it last saw, so a page added before this call ends the wait at
  // once.
  changed_.wait_for(hold, std::chrono::milliseconds(msec), [&] {
    return progress_.read != read || progress_.finished;
  });
}

void PageTexts::done(std::vector<ocr::RecognisedWord> words) {
  std::lock_guard<std::mutex> hold(lock_);
  pages_.push_back(std::move(words));
  progress_.read = static_cast<Word>(pages_.size());
  changed_.notify_all();
}

void PageTexts::fail(std::string problem) {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.problem = std::move(problem);
  progress_.finished = true;
  changed_.notify_all();
}

void PageTexts::finish(Word pages) {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.finished = true;
  progress_.pages = pages;
  changed_.notify_all();
}

// The document of the thread is decoded away from the viewer's keys and
// its user's choices, and says nothing: the viewer tells what it found.
void PageTexts::run(std::stop_token stop, std::string path, ReadOptions opts, std::string languages) {
  ocr::Reader reader(languages);
  std::string problem;
  if (!reader.ready(problem)) return fail(problem);
  Fax doc(opts);
  doc.breakoff = nullptr;
  doc.usercolours = false;
  if (doc.readhead(path.c_str()) == nullptr || doc.nofax() != 0) {
    doc.closefax();
    return fail("the fax file cannot be read again: " + path);
  }
  PageLines lines;
  // p moves on only after done() has stored a page, which keeps page p at index p - 1.
  for (Word p = 1; p <= doc.maxpages && !stop.stop_requested();) {
    lines.clear(linebytes(doc.ptab[p].width));
    Word page = p;
    DRes res = doc.decode(lines.sink(), nullptr, page);
    // A page that gave no line left the table, and the next took its place.
    if (res == NOSCAN) continue;
    ocr::PageText text;
    // A page that cannot be recognised is stored without words, so the pages after it keep their
    // numbers.
    if (!reader.read(imageof(lines, doc.ptab[p]), text, problem)) text = ocr::PageText{};
    done(std::move(text.words));
    ++p;
  }
  Word pages = doc.maxpages;
  doc.closefax();
  // A stopped run leaves finished unset, since its pages were not all read.
  if (!stop.stop_requested()) finish(pages);
}

}  // namespace ranfold
