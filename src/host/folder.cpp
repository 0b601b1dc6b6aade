#include "host/folder.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/file.h"

namespace ranfold::host {
namespace {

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

bool folder_file(const std::string& path, FolderFile& out) { return fill(path, base_name(path), out); }

FolderWatch::FolderWatch(const std::string& folder) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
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
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      if (ev->len > 0 && ev->name[0] != '.') names.emplace_back(ev->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  return names;
}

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
  std::string folder = base + "/ranfold";
  return make_directory(folder.c_str()) == 0 ? folder : "";
}

}  // namespace ranfold::host
