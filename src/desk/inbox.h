// A folder of received faxes as a list: the files in it that are faxes by
// their content, each with its date, sender, pages, reception quality, size
// and the user's marks and note. The list is read lazily: the folder is
// listed at once, the headers are read a few files at a time, and faxes
// that arrive while the list is open are added as they come.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "container/faxhead.h"
#include "desk/marks.h"
#include "host/folder.h"

namespace ranfold::desk {

struct Entry {
  host::FolderFile file;
  std::string path;
  bool examined = false;  // its header was read
  bool fax = false;       // it is a fax file by its content
  std::string date;       // as the file's own record has it, else its time
  std::string sender;     // the file's record, the companion record, the TIFF tags
  int pages = 0;
  int damaged = -1;       // percent of damaged lines, -1 until measured
  bool isnew = false;     // arrived while the list was open
  Mark mark;              // read or not, the note
};

// What the list is ordered by; the date comes newest first, the others
// from the least.
enum class SortBy : int { DATE = 0, SENDER, PAGES, QUALITY, SIZE, NAME, COUNT };
const char* sortname(SortBy s);

class Inbox {
 public:
  // The marks are kept in `markfile` (empty: not kept).
  Inbox(std::string folder, std::string markfile, const ReadOptions& opts);
  // Lists the folder and starts the watch on it; false when it cannot be read.
  bool open(std::string& problem);
  // Reads the headers of up to `n` files not yet examined, in list order:
  // how many it read.
  int examine(int n);
  // Decodes the pages of up to `n` faxes not yet measured, for their quality.
  int measure(int n);
  bool examined() const { return unexamined_ == 0; }
  // Files that arrived since the last call, examined: the faxes among them
  // are in the list, marked new, and are returned.
  std::vector<const Entry*> arrivals();

  // The faxes known so far, in the order of the list.
  const std::vector<Entry*>& faxes() const { return shown_; }
  const std::string& folder() const { return folder_; }
  const ReadOptions& readoptions() const { return opts_; }
  SortBy sortby() const { return sortby_; }
  void sort(SortBy s);
  // Only the faxes whose file name, sender or note hold `text`, in any
  // case, are listed; an empty text lists them all.
  void setfilter(std::string text);
  const std::string& filter() const { return filter_; }
  void markread(const std::string& path);
  void setnote(const Entry& e, const std::string& note);
  // A fax moved out of the folder leaves the list; taken back, it returns
  // (at `path`, where it is again) as it was, not marked new.
  std::unique_ptr<Entry> take(const Entry& e);
  void giveback(std::unique_ptr<Entry> e);
  bool watching() const { return watch_ && watch_->ok(); }

 private:
  void examinefile(Entry& e);
  void reorder();
  void place(Entry* e);
  bool matches(const Entry& e) const;
  std::string folder_;
  MarkBook book_;
  ReadOptions opts_;
  std::vector<std::unique_ptr<Entry>> all_;
  std::unordered_map<std::string, std::string> names_;  // the folder's names, lower-cased

  std::vector<Entry*> shown_;
  std::size_t nextexamine_ = 0, nextmeasure_ = 0, unexamined_ = 0;
  SortBy sortby_ = SortBy::DATE;
  std::string filter_;  // lower-cased
  std::unique_ptr<host::FolderWatch> watch_;
};

// One row of the list as text, `width` columns wide: its columns are the
// mark, date, sender, pages, damaged share, size and note.
std::string rowtext(const Entry& e, std::size_t width);
std::string headertext(std::size_t width);
// The text without the blanks at its end.
std::string trimmed(std::string s);

}  // namespace ranfold::desk
