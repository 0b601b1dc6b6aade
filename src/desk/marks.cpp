#include "desk/marks.h"

#include <fstream>
#include <sstream>

#include "host/file.h"

namespace ranfold::desk {
namespace {

// A note is one line of the file: its line breaks and tabs become blanks.
std::string oneline(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

}  // namespace

std::string identity(const host::FolderFile& f) {
  std::ostringstream k;
  k << f.dev << ':' << f.ino << ':' << f.size << ':' << f.mtime;
  return k.str();
}

// Lines "sort<TAB>N" and "IDENTITY<TAB>R<TAB>NOTE" (R is 1 for read).
MarkBook::MarkBook(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    auto t1 = line.find('\t');
    if (t1 == std::string::npos) continue;
    std::string key = line.substr(0, t1);
    if (key == "sort") {
      sortby_ = std::atoi(line.c_str() + t1 + 1);
      continue;
    }
    auto t2 = line.find('\t', t1 + 1);
    Mark m;
    m.read = line.compare(t1 + 1, 1, "1") == 0;
    if (t2 != std::string::npos) m.note = line.substr(t2 + 1);
    marks_[key] = m;
  }
}

Mark MarkBook::get(const host::FolderFile& f) const {
  auto it = marks_.find(identity(f));
  return it != marks_.end() ? it->second : Mark{};
}

void MarkBook::put(const host::FolderFile& f, const Mark& m) {
  Mark clean{m.read, oneline(m.note)};
  if (!clean.read && clean.note.empty())
    marks_.erase(identity(f));
  else
    marks_[identity(f)] = clean;
  save();
}

void MarkBook::setsortby(int s) {
  sortby_ = s;
  save();
}

// Written whole beside its final name and renamed, so a crash leaves the
// old marks or the new, never half of them.
void MarkBook::save() const {
  if (path_.empty()) return;
  // The state folder is made by the first mark, not by every look at a folder.
  auto slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0) host::make_directory(path_.substr(0, slash).c_str());
  std::string tmp = path_ + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "sort\t" << sortby_ << '\n';
    for (const auto& [key, m] : marks_) out << key << '\t' << (m.read ? '1' : '0') << '\t' << m.note << '\n';
    if (!out) return;
  }
  host::rename(tmp.c_str(), path_.c_str());
}

}  // namespace ranfold::desk
