// What the user marked on each fax (read, a note) and the list's order,
// kept in one file of the user's state folder, never beside the faxes. A
// fax is known by its file's identity: device, inode, size and time, so a
// renamed fax keeps its marks and a fax written anew under an old name
// does not inherit them.
#pragma once
#include <map>
#include <string>

#include "host/folder.h"

namespace ranfold::desk {

struct Mark {
  bool read = false;
  std::string note;
};

class MarkBook {
 public:
  explicit MarkBook(std::string path);
  Mark get(const host::FolderFile& f) const;
  void put(const host::FolderFile& f, const Mark& m);
  int sortby() const { return sortby_; }
  void setsortby(int s);

 private:
  void save() const;
  std::string path_;
  std::map<std::string, Mark> marks_;
  int sortby_ = 0;
};

std::string identity(const host::FolderFile& f);

}  // namespace ranfold::desk
