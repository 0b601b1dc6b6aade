// The files of a folder as the file system lists them, and a watch on the
// folder that tells which files were written into it or moved there.
#pragma once
#include <string>
#include <vector>

namespace ranfold::host {

// One regular file of a folder: its name and what tells it apart from any
// other file and from itself after a change (device, inode, size, time).
struct FolderFile {
  std::string name;
  unsigned long long dev = 0, ino = 0, size = 0;
  long long mtime = 0;  // seconds since 1970
};
// The regular files of `folder` (symbolic links followed), hidden ones left
// out; false when the folder cannot be read.
bool list_folder(const std::string& folder, std::vector<FolderFile>& out);
// The names of the folders in `folder` (hidden ones left out), sorted.
std::vector<std::string> list_subfolders(const std::string& folder);
// The file `path` as list_folder gives it; false when it is no regular file.
bool folder_file(const std::string& path, FolderFile& out);

// A watch on one folder: files closed after writing and files moved in. A
// watch that could not be set tells nothing (ok() is false) and the folder
// is shown as it was listed.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool ok() const { return fd_ >= 0; }
  // The names that came since the last call, without waiting.
  std::vector<std::string> arrived();

 private:
  int fd_ = -1;
};

// Writes a new file with `text`, failing when the name is taken: the way
// to reserve a name that another program may want at the same moment.
bool create_new_file(const std::string& path, const std::string& text);
// The user's data folder: $XDG_DATA_HOME, or ~/.local/share; empty when
// there is none.
std::string data_home();
// The local time of `t` as the freedesktop formats write it:
// "YYYY-MM-DDThh:mm:ss".
std::string iso_time(long long t);
long long time_now();

// The user's state folder for this program: $XDG_STATE_HOME/ranfold, or
// ~/.local/state/ranfold (not made here); empty when there is no home.
std::string state_folder();

}  // namespace ranfold::host
