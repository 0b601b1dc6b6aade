/*
 * Counts the faxes in each subfolder in small steps. count works on all_[at_], lists its files
 * once into files_ and takes them off the end, so a call can stop midway and the next one resume.
 * recount and reread drop that partial state.
 */
#include "desk/subfolders.h"

#include "decode/fax.h"
#include "host/folder.h"

namespace ranfold::desk {

bool isfax(const std::string& path, const ReadOptions& opts) {
  Fax doc(opts);
  doc.breakoff = nullptr;
  bool fax = doc.readhead(path.c_str()) != nullptr && doc.nofax() == 0;
  doc.closefax();
  return fax;
}

Subfolders::Subfolders(std::string folder, const ReadOptions& opts) : folder_(std::move(folder)), opts_(opts) { reread(); }

void Subfolders::reread() {
  all_.clear();
  for (std::string& name : host::list_subfolders(folder_)) all_.push_back(Subfolder{std::move(name), -1});
  at_ = 0;
  listed_ = false;
}

int Subfolders::count(int n) {
  int done = 0;
  while (done < n && at_ < all_.size()) {
    Subfolder& sub = all_[at_];
    std::string path = folder_ + "/" + sub.name;
    // An empty subfolder gets its 0 without using up any of n.
    if (!listed_) {
      std::vector<host::FolderFile> files;
      host::list_folder(path, files);
      files_.clear();
      for (const host::FolderFile& f : files) files_.push_back(f.name);
      listed_ = true;
      found_ = 0;
    }
    for (; done < n && !files_.empty(); ++done) {
      if (isfax(path + "/" + files_.back(), opts_)) ++found_;
      files_.pop_back();
    }
    if (files_.empty()) {
      sub.faxes = found_;
      listed_ = false;
      // The next one not yet counted.
      while (at_ < all_.size() && all_[at_].faxes >= 0) ++at_;
    }
  }
  return done;
}

void Subfolders::recount(const std::string& name) {
  for (std::size_t i = 0; i < all_.size(); ++i) {
    if (all_[i].name != name) continue;
    if (i == at_) listed_ = false;
    all_[i].faxes = -1;
    // Counting steps back to i. Those between that are already counted keep their numbers and are
    // skipped by the loop in count.
    if (i < at_) {
      // The one being counted is counted again from its start afterwards.
      if (at_ < all_.size()) all_[at_].faxes = -1;
      listed_ = false;
      at_ = i;
    }
  }
}

}  // namespace ranfold::desk
