/*
 * Turns directory entries into FolderFile records, watches a folder through a non-blocking inotify
 * descriptor, and derives the user's folders from the environment. list_folder and folder_file
 * fill their records by the same helper, so a record taken later compares field by field with a
 * listed one. The watch yields bare names, without folder or stat data, so a caller looks them up
 * again.
 */
#include "host/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/file.h"

namespace ranfold::host {
namespace {

// stat follows symbolic links, so device and inode are the target's; a dangling link or an entry
// gone since readdir gives false and leaves `out` untouched.
bool fill(const std::string& path, const std::string& name, FolderFile& out) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
  out.name = name;
  out.dev = static_cast<unsigned long long>(s.st_dev);
  out.ino = static_cast<unsigned long long>(s.st_ino);
  out.size = static_cast<unsigned long long>(s.st_size);
  out.mtime = static_cast<long long>(s.st_mtim.tv_sec);
  return true;
}

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Appends in readdir's order, unsorted, and keeps what `out` already held.
bool list_folder(const std::string& folder, std::vector<FolderFile>& out) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    FolderFile f;
    if (fill(folder + "/" + e->d_name, e->d_name, f)) out.push_back(std::move(f));
  }
  ::closedir(d);
  return true;
}

std::vector<std::string> list_subfolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    struct stat s {};
    if (e->d_name[0] != '.' && ::stat((folder + "/" + e->d_name).c_str(), &s) == 0 && S_ISDIR(s.st_mode))
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool folder_file(const std::string& path, FolderFile& out) { return fill(path, base_name(path), out); }

FolderWatch::FolderWatch(const std::string& folder) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  // Closing after a write, not creation, is what counts, so a half-written file is not announced;
  // a temporary file renamed into place comes as IN_MOVED_TO.
  if (::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> FolderWatch::arrived() {
  std::vector<std::string> names;
  if (fd_ < 0) return names;
  alignas(inotify_event) char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // An empty queue ends the loop here, as read then fails with EAGAIN instead of blocking.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      if (ev->len > 0 && ev->name[0] != '.') names.emplace_back(ev->name);
      // Records vary in length: a 16-byte header with len 16 puts the next one 32 bytes on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  return names;
}

bool create_new_file(const std::string& path, const std::string& text) {
  // O_EXCL makes the test for the name and its creation one step.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close stands before && so that the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value counts as unset.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.local/share";
}

std::string iso_time(long long t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

long long time_now() { return static_cast<long long>(std::time(nullptr)); }

std::string state_folder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    base = std::string(home) + "/.local/state";
  }
  return base + "/ranfold";
}

}  // namespace ranfold::host
