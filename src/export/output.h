// Writing pictures safely: each goes to a temporary file beside its final
// name and is renamed when it is complete, so an interrupted run leaves no
// half-written picture; no input file and no picture written earlier in the
// same run is ever replaced. Other runs writing into the same directory at
// the same time are no concern of this one: their pictures are neither
// inputs nor this run's own.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/types.h"

namespace ranfold::exporter {

class Outputs {
 public:
  void add_input(const std::string& path);
  // The directory the pictures go to, made with its parents when the first
  // picture is written there; empty: beside each fax file, which exists.
  void set_outdir(const std::string& dir) { outdir_ = dir; }
  // Whether `name` may be written; otherwise the reason.
  bool may_write(const std::string& name, std::string& problem) const;
  // The whole file at once.
  bool commit(const std::string& name, const Byte* bytes, std::size_t size, std::string& problem);
  bool commit(const std::string& name, const std::vector<Byte>& bytes, std::string& problem) {
    return commit(name, bytes.data(), bytes.size(), problem);
  }

  // A file written piece by piece through its handle: begin gives the
  // handle of the temporary file (-1 on failure), end closes it (unless the
  // writer did, then f is -1) and renames it into place when `complete`, or
  // removes it.
  File begin(const std::string& name, std::string& problem);
  bool end(File f, bool complete, std::string& problem);

 private:
  using Id = std::pair<unsigned long long, unsigned long long>;
  // A picture of this run is known by its directory and its name in it: a
  // file's own inode number is freed and given out again when another run
  // renames a picture over an older one, a directory's stays while it is
  // there.
  using Place = std::pair<Id, std::string>;
  bool identity(const std::string& path, Id& id) const;
  bool place(const std::string& path, Place& p) const;
  std::string outdir_;
  std::string final_;
  std::string temp_;
  std::set<Id> inputs_;
  std::set<Place> written_;
  std::set<std::string> written_names_;
};

// The system's text for the last failed host call.
std::string system_reason();

}  // namespace ranfold::exporter
