/*
 * Builds the list of faxes in a folder and turns it into text rows. The entries are owned by all_,
 * while shown_ holds plain pointers to the faxes among them that pass the filter, in the chosen
 * order. After open has filled all_, examine reads headers and hands the faxes to place, and
 * measure decodes what is listed to find the damaged share. nextexamine_ and nextmeasure_ remember
 * where those two resume, and are set back when entries are removed or reordered. Marks and the
 * sort order go through book_.
 */
#include "desk/inbox.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "decode/fax.h"
#include "host/file.h"
#include "page/pagewalk.h"

namespace ranfold::desk {
namespace {

constexpr std::size_t COMPANIONSENDER = 2;  // from_user in the companion record
constexpr std::size_t SENDERWIDTH = 36;

// A text another program wrote: control bytes are shown as '?', blanks at
// its ends are dropped.
std::string cleantext(const char* s, std::size_t width) {
  // Stops at a 0 byte or after `width` bytes, so a full fixed-width field needs no terminator.
  std::string out;
  for (std::size_t i = 0; i < width && s[i] != '\0'; ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would turn
    // into '?'.
    auto c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : s[i];
  }
  auto a = out.find_first_not_of(' ');
  // Nothing but blanks: substr would throw on npos.
  if (a == std::string::npos) return "";
  return out.substr(a, out.find_last_not_of(' ') - a + 1);
}

// Only ASCII letters change; other bytes stay as they are, whatever the locale.
std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The companion record's name for a fax: its name with the extension
// ".FAX", in any case, as the listing of the folder holds it (a name looked
// for in the folder without regard to case would read the whole folder once
// for every fax).
std::string companionkey(const std::string& name) {
  // "Scan01.TIF" gives "scan01.fax"; a name without a dot just gets the extension added.
  std::string base = name;
  auto dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return lowered(base + ".fax");
}

// The sender of the companion record at `path`.
std::string companionsender(const std::string& path) {
  File f = host::open_read(path.c_str(), host::SH_DENYWR);
  if (f < 0) return "";
  char rec[COMPANIONSENDER + SENDERWIDTH];
  long got = host::read(f, rec, sizeof rec);
  host::close(f);
  // A record shorter than 38 bytes (2 + 36) gives no sender rather than part of one.
  if (got != static_cast<long>(sizeof rec)) return "";
  return cleantext(rec + COMPANIONSENDER, SENDERWIDTH);
}

// Local time; tm counts months from 0 and years from 1900, hence the additions.
std::string filetime(long long t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[TEXTMAX + 1];
  datetext(buf, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return buf;
}

// Larger units are rounded to the nearest: 9999 stays "9999 B", 10000 gives 10512 / 1024, "10
// KiB", and 10240000 is the first size shown in MiB, "10 MiB".
std::string sizetext(unsigned long long n) {
  char buf[32];
  if (n < 10000)
    std::snprintf(buf, sizeof buf, "%llu B", n);
  else if (n < 10000ULL * 1024)
    std::snprintf(buf, sizeof buf, "%llu KiB", (n + 512) / 1024);
  else
    std::snprintf(buf, sizeof buf, "%llu MiB", (n + 512 * 1024) / (1024 * 1024));
  return buf;
}

// The text cut or padded to `w` columns.
std::string column(const std::string& s, std::size_t w) {
  std::string out = s.substr(0, w);
  out.resize(w, ' ');
  return out;
}

// Cutting first keeps w - out.size() from wrapping below zero; "7" in 5 columns gets four blanks
// in front.
std::string rightcolumn(const std::string& s, std::size_t w) {
  std::string out = s.substr(0, w);
  return std::string(w - out.size(), ' ') + out;
}

// Whether a goes before b in the list's order; the name settles ties.
bool before(const Entry& a, const Entry& b, SortBy s) {
  // Equal keys break out to the name, and NAME itself goes there through default. Under QUALITY
  // the faxes not yet measured, at -1, come before those at 0.
  switch (s) {
    case SortBy::DATE:
      if (a.file.mtime != b.file.mtime) return a.file.mtime > b.file.mtime;
      break;
    case SortBy::SENDER:
      if (a.sender != b.sender) return a.sender < b.sender;
      break;
    case SortBy::PAGES:
      if (a.pages != b.pages) return a.pages < b.pages;
      break;
    case SortBy::QUALITY:
      if (a.damaged != b.damaged) return a.damaged < b.damaged;
      break;
    case SortBy::SIZE:
      if (a.file.size != b.file.size) return a.file.size < b.file.size;
      break;
    default:
      break;
  }
  return a.file.name < b.file.name;
}

}  // namespace

// The names stand in the order of the enum; a value out of range reads as "date".
const char* sortname(SortBy s) {
  static constexpr const char* names[] = {"date", "sender", "pages", "quality", "size", "name"};
  int i = static_cast<int>(s);
  return i >= 0 && i < static_cast<int>(SortBy::COUNT) ? names[i] : "date";
}

Inbox::Inbox(std::string folder, std::string markfile, const ReadOptions& opts)
    : folder_(std::move(folder)), book_(std::move(markfile)), opts_(opts) {
  // The number comes from the marks file and may be anything, so it is checked before it becomes a
  // SortBy.
  int s = book_.sortby();
  sortby_ = s >= 0 && s < static_cast<int>(SortBy::COUNT) ? static_cast<SortBy>(s) : SortBy::DATE;
}

bool Inbox::open(std::string& problem) {
  std::vector<host::FolderFile> files;
  if (!host::list_folder(folder_, files)) {
    problem = "cannot read the folder " + folder_;
    return false;
  }
  watch_ = std::make_unique<host::FolderWatch>(folder_);
  for (auto& f : files) {
    // The name is used here and for the path before f is moved into the entry.
    names_[lowered(f.name)] = f.name;
    auto e = std::make_unique<Entry>();
    e->path = folder_ + "/" + f.name;
    e->file = std::move(f);
    all_.push_back(std::move(e));
  }
  // Headers are read newest first, so the first screen comes first.
  std::sort(all_.begin(), all_.end(), [](const auto& a, const auto& b) { return before(*a, *b, SortBy::DATE); });
  unexamined_ = all_.size();
  return true;
}

// Marked as examined before the header is read, so a file that is no fax is not tried again. Only
// a fax gets its pages, date, sender and mark filled in.
void Inbox::examinefile(Entry& e) {
  e.examined = true;
  Fax doc(opts_);
  doc.breakoff = nullptr;
  if (doc.readhead(e.path.c_str()) == nullptr || doc.nofax() != 0) {
    doc.closefax();
    return;
  }
  e.fax = true;
  e.pages = doc.maxpages;
  const PageRec& first = doc.ptab[1];
  if (first.datetime != nullptr) e.date = cleantext(first.datetime, 40);
  if (e.date.empty()) e.date = filetime(e.file.mtime);
  if (first.faxid != nullptr) e.sender = cleantext(first.faxid, 40);
  if (e.sender.empty()) {
    // names_ leads from the lower-cased key to the spelling in the folder, which opening needs. A
    // fax that itself ends in ".FAX" finds its own name here and must not be read as its own
    // companion.
    auto c = names_.find(companionkey(e.file.name));
    if (c != names_.end() && c->second != e.file.name) e.sender = companionsender(folder_ + "/" + c->second);
  }
  e.mark = book_.get(e.file);
  doc.closefax();
}

// Entries already examined are passed over without counting towards n, so setting nextexamine_
// back to 0 costs no second reading.
int Inbox::examine(int n) {
  int done = 0;
  for (; done < n && nextexamine_ < all_.size(); ++nextexamine_) {
    Entry& e = *all_[nextexamine_];
    if (e.examined) continue;
    examinefile(e);
    --unexamined_;
    ++done;
    if (e.fax) place(&e);
  }
  return done;
}

// Every page decoded away from the keys; the share of damaged lines of
// them all, and the pages as decoding found them (a bare stream's are
// counted only so).
int Inbox::measure(int n) {
  int done = 0;
  for (; done < n && nextmeasure_ < shown_.size(); ++nextmeasure_) {
    Entry& e = *shown_[nextmeasure_];
    if (e.damaged >= 0) continue;
    ++done;
    Fax doc(opts_);
    doc.breakoff = nullptr;
    // Set before the file is opened, so a fax that cannot be read is not tried again on later
    // calls.
    e.damaged = 0;
    if (doc.readhead(e.path.c_str()) == nullptr || doc.nofax() != 0) continue;
    PageWalk walk(doc, 0);
    unsigned long lines = 0, bad = 0;
    // maxpages is read anew on each turn, as loading can change it. The test for 0 ends the loop
    // should ++page wrap past the largest Word.
    for (Word page = 1; page <= doc.maxpages && page != 0;) {
      Word before = doc.maxpages;
      DRes r = walk.load(page, nullptr);
      // The page count fell, so the same number is tried again against the new limit.
      if (r == NOSCAN && doc.maxpages < before) continue;
      lines += doc.decoded;
      bad += doc.badlines;
      ++page;
    }
    e.pages = doc.maxpages;
    // Rounded up, so one bad line in 2000 gives (100 + 1999) / 2000 = 1 percent, and 0 is left for
    // no bad line at all.
    e.damaged = lines == 0 ? 0 : static_cast<int>((bad * 100 + lines - 1) / lines);
    doc.closefax();
  }
  return done;
}

bool Inbox::matches(const Entry& e) const {
  if (filter_.empty()) return true;
  for (const std::string* t : {&e.file.name, &e.sender, &e.mark.note})
    if (lowered(*t).find(filter_) != std::string::npos) return true;
  return false;
}

// A fax goes into the list where its order puts it, when the filter lets it.
void Inbox::place(Entry* e) {
  if (!matches(*e)) return;
  // Needs shown_ to be in the order of sortby_; a fax goes behind its equals.
  auto at = std::upper_bound(shown_.begin(), shown_.end(), e,
                             [this](const Entry* a, const Entry* b) { return before(*a, *b, sortby_); });
  // A fax put in front of the measuring position would be missed: with nextmeasure_ at 5 and an
  // insertion at 2, measuring resumes at 2 and passes over those already done. This comes before
  // the insert, which can invalidate `at`.
  if (static_cast<std::size_t>(at - shown_.begin()) < nextmeasure_) nextmeasure_ = static_cast<std::size_t>(at - shown_.begin());
  shown_.insert(at, e);
}

void Inbox::reorder() {
  std::stable_sort(shown_.begin(), shown_.end(), [this](const Entry* a, const Entry* b) { return before(*a, *b, sortby_); });
  nextmeasure_ = 0;
}

// Rebuilt from all_, since shown_ lacks what the last filter kept out. Files not yet examined meet
// the new filter later, in place.
void Inbox::setfilter(std::string text) {
  filter_ = lowered(std::move(text));
  shown_.clear();
  for (const auto& e : all_)
    if (e->examined && e->fax && matches(*e)) shown_.push_back(e.get());
  reorder();
}

void Inbox::sort(SortBy s) {
  sortby_ = s;
  book_.setsortby(static_cast<int>(s));
  reorder();
}

std::vector<const Entry*> Inbox::arrivals() {
  std::vector<const Entry*> got;
  if (!watch_) return got;
  for (const std::string& name : watch_->arrived()) {
    host::FolderFile f;
    std::string path = folder_ + "/" + name;
    // A file that cannot be looked up, such as one gone again already, is passed over.
    if (!host::folder_file(path, f)) continue;
    // A fax moved back is in the list already, as itself.
    if (std::any_of(all_.begin(), all_.end(), [&](const auto& e) { return identity(e->file) == identity(f) && e->file.name == name; }))
      continue;
    // A file written again is examined again, under its new identity.
    auto old = std::find_if(all_.begin(), all_.end(), [&](const auto& e) { return e->file.name == name; });
    if (old != all_.end()) {
      // The pointer leaves shown_ before the erase below destroys the entry it points to.
      shown_.erase(std::remove(shown_.begin(), shown_.end(), old->get()), shown_.end());
      if (!(*old)->examined) --unexamined_;
      all_.erase(old);
      nextexamine_ = 0;
      nextmeasure_ = 0;
    }
    names_[lowered(name)] = name;
    auto e = std::make_unique<Entry>();
    e->path = path;
    e->file = f;
    // Examined at once, so the new entry never enters unexamined_.
    examinefile(*e);
    e->isnew = true;
    Entry* p = e.get();
    all_.push_back(std::move(e));
    if (p->fax) {
      place(p);
      // Returned even when the filter keeps it out of shown_; all_ still owns it.
      got.push_back(p);
    }
  }
  return got;
}

// Found by address, so `e` must be the list's own entry, not a copy; otherwise the result is null.
// The caller then owns the entry.
std::unique_ptr<Entry> Inbox::take(const Entry& e) {
  auto it = std::find_if(all_.begin(), all_.end(), [&](const auto& p) { return p.get() == &e; });
  if (it == all_.end()) return nullptr;
  std::unique_ptr<Entry> out = std::move(*it);
  all_.erase(it);
  shown_.erase(std::remove(shown_.begin(), shown_.end(), out.get()), shown_.end());
  nextexamine_ = 0;
  nextmeasure_ = 0;
  return out;
}

// Nothing is read again: header data, mark and measured share come back with the entry, which must
// not be null.
void Inbox::giveback(std::unique_ptr<Entry> e) {
  Entry* p = e.get();
  names_[lowered(p->file.name)] = p->file.name;
  all_.push_back(std::move(e));
  if (p->fax) place(p);
}

void Inbox::markread(const std::string& path) {
  for (Entry* e : shown_)
    if (e->path == path) {
      e->isnew = false;
      // Already read: put would write the whole marks file again for nothing.
      if (e->mark.read) return;
      e->mark.read = true;
      book_.put(e->file, e->mark);
    }
}

void Inbox::setnote(const Entry& e, const std::string& note) {
  for (Entry* p : shown_)
    if (p == &e) {
      p->mark.note = note;
      book_.put(p->file, p->mark);
    }
}

// Columns: mark (N new, * unread, blank read), date, file name, sender,
// pages, damaged share, size, the note.
std::string rowtext(const Entry& e, std::size_t width) {
  // N wins over the read mark. The fixed columns and their blanks take 72, and the note gets what
  // is left of `width`.
  std::string mark = e.isnew ? "N" : e.mark.read ? " " : "*";
  std::string damaged = e.damaged < 0 ? "..." : std::to_string(e.damaged) + "%";
  std::string row = mark + " " + column(e.date, 15) + " " + column(e.file.name, 12) + " " + column(e.sender, 20) + " " +
                    rightcolumn(std::to_string(e.pages), 5) + " " + rightcolumn(damaged, 4) + " " +
                    rightcolumn(sizetext(e.file.size), 8) + " " + e.mark.note;
  return column(row, width);
}

std::string trimmed(std::string s) {
  // For a text of blanks only, npos + 1 is 0 and the whole text goes.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The widths must match those in rowtext; the two blanks stand over the mark and its gap.
std::string headertext(std::size_t width) {
  std::string row = std::string("  ") + column("Received", 15) + " " + column("File", 12) + " " + column("From", 20) + " " +
                    rightcolumn("Pages", 5) + " " + rightcolumn("Bad", 4) + " " + rightcolumn("Size", 8) + " Note";
  return column(row, width);
}

}  // namespace ranfold::desk
