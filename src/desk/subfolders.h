// The subfolders of a fax folder, each with the number of faxes in it,
// counted by their content a few files at a time, away from the keys.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "container/faxhead.h"

namespace ranfold::desk {

struct Subfolder {
  std::string name;
  int faxes = -1;  // -1 until counted
};

class Subfolders {
 public:
  Subfolders(std::string folder, const ReadOptions& opts);
  // Reads the folder's subfolders again; the counts start anew.
  void reread();
  // Counts up to `n` more files: how many it looked at.
  int count(int n);
  bool counted() const { return at_ >= all_.size(); }
  // The subfolder's count is taken again (a fax moved in or out).
  void recount(const std::string& name);
  const std::vector<Subfolder>& all() const { return all_; }

 private:
  std::string folder_;
  ReadOptions opts_;
  std::vector<Subfolder> all_;
  std::size_t at_ = 0;             // the subfolder being counted
  std::vector<std::string> files_;  // its files still to look at
  bool listed_ = false;             // its files are in files_
  int found_ = 0;
};

// Whether the file is a fax by its content.
bool isfax(const std::string& path, const ReadOptions& opts);

}  // namespace ranfold::desk
