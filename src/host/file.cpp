// POSIX in place of the DOS file services.
#include "host/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

namespace ranfold::host {
namespace {

// Error number of our own for files that are neither regular nor missing:
// a FIFO or a device would block or never end, so the viewer refuses them.
constexpr int ENOTREGULAR = 10000;
// And for files that 32-bit positions cannot cover: no fax is that large,
// and reading one would wrap round to its start again and again.
constexpr int ETOOLARGE = 10001;
constexpr long long LARGEST = 0xFFFFFFFFLL;

// The last error of each thread, as errno is: a document decoded on a
// thread of its own meets its errors apart from the viewer's.
thread_local int lasterr = 0;

bool is_sep(char c) { return c == '/' || c == '\\'; }

void copy_part(char* dst, int room, const char* src, std::size_t n) {
  if (dst == nullptr) return;
  if (n > static_cast<std::size_t>(room - 1)) n = room - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// Finds a directory entry that matches `want` without regard to case.
bool match_entry(const std::string& dir, const std::string& want, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, want.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

// Resolves each component of a path that does not exist as written, taking
// backslashes as separators too; the command line upper-cases the fax name,
// so FAX.TIF must find fax.tif.
std::string resolve_case(const char* path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string out = (!p.empty() && p[0] == '/') ? "/" : "";
  std::size_t i = out.size();
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string comp = p.substr(i, j - i);
    if (!comp.empty()) {
      std::string cand = out + comp;
      struct stat st;
      std::string found;
      if (stat(cand.c_str(), &st) != 0 && match_entry(out, comp, found)) cand = out + found;
      out = cand;
      if (j < p.size()) out += '/';
    }
    i = j + 1;
  }
  return out;
}

int open_regular(const char* path) {
  // O_NONBLOCK so that a FIFO cannot hang the open; cleared again below.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > LARGEST) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? ETOOLARGE : ENOTREGULAR;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A fresh anonymous file for every mount, so a file still open from the
// last one is never changed under its reader.
int memory_copy(const void* data, unsigned long size) {
  int fd = ::memfd_create("ranfold-memory-file", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const char* p = static_cast<const char*>(data);
  unsigned long put = 0;
  while (put < size) {
    ssize_t r = ::write(fd, p + put, size - put);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ::close(fd);
      return -1;
    }
    put += static_cast<unsigned long>(r);
  }
  return fd;
}

std::map<std::string, int>& mounted() {
  static std::map<std::string, int> files;
  return files;
}

// Opened anew through /proc, so each open has its own position as a file
// opened from disk would.
int open_mounted(int fd) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

bool mount_memory_file(const char* path, const void* data, unsigned long size) {
  int fd = memory_copy(data, size);
  if (fd < 0) return false;
  auto [it, added] = mounted().emplace(path, fd);
  if (!added) {
    ::close(it->second);
    it->second = fd;
  }
  return true;
}

File open_memory(const void* data, unsigned long size) {
  int fd = memory_copy(data, size);
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    lasterr = errno;
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

void unmount_memory_files() {
  for (auto& [path, fd] : mounted()) ::close(fd);
  mounted().clear();
}

File open_read(const char* path, int /*share*/) {
  if (auto it = mounted().find(path); it != mounted().end()) {
    int fd = open_mounted(it->second);
    if (fd < 0) lasterr = errno;
    return fd;
  }
  int fd = open_regular(path);
  if (fd < 0 && errno == ENOENT) {
    int e = errno;
    std::string alt = resolve_case(path);
    if (alt != path) fd = open_regular(alt.c_str());
    if (fd < 0 && errno == ENOENT) errno = e;
  }
  if (fd < 0) lasterr = errno;
  return fd;
}

// A picture is written beside the fax file, under the fax file's upper-cased
// name, so its directories may exist only in another case (a desktop passes
// /home/user/faxes/...). They are looked up as open_read does; the file's
// own name stays as given, so no other file is taken for it.
static std::string resolve_dirs(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr || slash == path) return path;
  std::string dir(path, static_cast<std::size_t>(slash - path));
  return resolve_case(dir.c_str()) + slash;
}

File create_rw(const char* path) {
  constexpr int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = ::open(path, flags, 0666);
  if (fd < 0 && errno == ENOENT) {
    int e = errno;
    std::string alt = resolve_dirs(path);
    if (alt != path) fd = ::open(alt.c_str(), flags, 0666);
    if (fd < 0 && errno == ENOENT) errno = e;
  }
  if (fd < 0) lasterr = errno;
  return fd;
}

long read(File f, void* buf, unsigned n) {
  unsigned got = 0;
  while (got < n) {
    ssize_t r = ::read(f, static_cast<char*>(buf) + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      lasterr = errno;
      return got > 0 ? static_cast<long>(got) : -1;
    }
    if (r == 0) break;
    got += static_cast<unsigned>(r);
  }
  return static_cast<long>(got);
}

// A write that stores fewer bytes than asked is a failed write: Linux reports
// a full disk first as a short count, and the data would be lost unnoticed.
long write(File f, const void* buf, unsigned n) {
  unsigned put = 0;
  while (put < n) {
    ssize_t r = ::write(f, static_cast<const char*>(buf) + put, n - put);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      lasterr = r < 0 ? errno : ENOSPC;
      errno = lasterr;
      return -1;
    }
    put += static_cast<unsigned>(r);
  }
  return static_cast<long>(put);
}

long lseek(File f, DWord pos) {
  off_t r = ::lseek(f, static_cast<off_t>(pos), SEEK_SET);
  if (r < 0) lasterr = errno;
  return static_cast<long>(r);
}

long tell(File f) {
  off_t r = ::lseek(f, 0, SEEK_CUR);
  if (r < 0) lasterr = errno;
  return static_cast<long>(r);
}

namespace {

// The first byte of `n` that is not 0, or n; whole pages are compared with
// a page of zeros, which the library does at memory speed.
std::size_t firstnonzero(const unsigned char* p, std::size_t n) {
  static const unsigned char zeros[4096] = {};
  std::size_t i = 0;
  while (n - i >= sizeof zeros && std::memcmp(p + i, zeros, sizeof zeros) == 0) i += sizeof zeros;
  while (i < n && p[i] == 0) ++i;
  return i;
}

// Where data follows `pos` in the file: holes read as zeros and need no
// reading. A file system that cannot tell has its data everywhere.
off_t nextdata(File f, off_t pos, off_t limit) {
  off_t d = ::lseek(f, pos, SEEK_DATA);
  if (d >= 0) return d < limit ? d : limit;
  return errno == ENXIO ? limit : pos;
}

}  // namespace

DWord skip_zeros(File f, DWord from, DWord limit) {
  constexpr std::size_t PIECE = 1 << 20;
  static std::string buf(PIECE, '\0');
  off_t pos = from;
  while (pos < limit) {
    pos = nextdata(f, pos, limit);
    if (pos >= limit) break;
    std::size_t want = std::min<std::size_t>(PIECE, static_cast<std::size_t>(limit - pos));
    ssize_t n = ::pread(f, buf.data(), want, pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return static_cast<DWord>(pos);  // the reader meets the end or the fault itself
    std::size_t at = firstnonzero(reinterpret_cast<const unsigned char*>(buf.data()), static_cast<std::size_t>(n));
    if (at < static_cast<std::size_t>(n)) return static_cast<DWord>(pos + static_cast<off_t>(at));
    pos += n;
  }
  return limit;
}

int close(File f) { return f >= 0 ? ::close(f) : -1; }

long filelength(File f) {
  struct stat st;
  if (fstat(f, &st) != 0) {
    lasterr = errno;
    return -1;
  }
  if (st.st_size > LARGEST) return LARGEST;
  return static_cast<long>(st.st_size);
}

int getftime(File f, DWord* packed) {
  struct stat st;
  if (fstat(f, &st) != 0) {
    lasterr = errno;
    return -1;
  }
  std::tm tm{};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  // The packed form holds 1980 to 2107; a time outside is held at the nearest
  // end as a whole: holding the year alone would give a day the file never had.
  int year = tm.tm_year - 80;
  if (year < 0 || year > 127) {
    bool early = year < 0;
    year = early ? 0 : 127;
    tm.tm_mon = early ? 0 : 11;
    tm.tm_mday = early ? 1 : 31;
    tm.tm_hour = early ? 0 : 23;
    tm.tm_min = tm.tm_sec = early ? 0 : 59;
  }
  DWord time = (tm.tm_sec / 2) | (tm.tm_min << 5) | (tm.tm_hour << 11);
  DWord date = tm.tm_mday | ((tm.tm_mon + 1) << 5) | (year << 9);
  *packed = time | (date << 16);
  return 0;
}

int error_number() { return lasterr; }
void set_error_number(int e) { lasterr = e; }

const char* strerror(int e) {
  if (e == ENOTREGULAR) return "Not a regular file";
  if (e == ETOOLARGE) return "File of 4 gigabytes or more, larger than any fax";
  return ::strerror(e);
}

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
  int flags = 0;
  const char* p = path;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    copy_part(drive, MAXDRIVE, p, 2);
    flags |= DRIVE;
    p += 2;
  } else {
    copy_part(drive, MAXDRIVE, p, 0);
  }
  const char* base = p;
  for (const char* q = p; *q; ++q)
    if (is_sep(*q)) base = q + 1;
  copy_part(dir, MAXDIR, p, base - p);
  if (base > p) flags |= DIRECTORY;
  const char* dot = std::strrchr(base, '.');
  // "." and ".." are names of directories, not extensions.
  if (std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) dot = nullptr;
  std::size_t nlen = dot ? static_cast<std::size_t>(dot - base) : std::strlen(base);
  copy_part(name, MAXFILE, base, nlen);
  if (nlen > 0) flags |= FILENAME;
  if (dot) {
    copy_part(ext, MAXEXT, dot, std::strlen(dot));
    flags |= EXTENSION;
  } else {
    copy_part(ext, MAXEXT, "", 0);
  }
  return flags;
}

void fnmerge(char* path, const char* drive, const char* dir, const char* name,
             const char* ext) {
  std::string s;
  if (drive) s += drive;
  if (dir && *dir) {
    s += dir;
    if (!is_sep(s.back())) s += '/';
  }
  if (name) s += name;
  if (ext && *ext) {
    if (*ext != '.') s += '.';
    s += ext;
  }
  copy_part(path, MAXPATH, s.data(), s.size());
}

const char* program_path() {
  static char buf[MAXPATH] = "";
  if (buf[0] == '\0') {
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = '\0';
  }
  return buf;
}

// Found as open_read finds them, directories and name in any case: every
// file create_rw could open under a name counts, and a picture is never
// made a twin of the fax file that differs only in case.
static bool stat_any_case(const char* p, struct stat* st) {
  if (stat(p, st) == 0) return true;
  std::string alt = resolve_case(p);
  return alt != p && stat(alt.c_str(), st) == 0;
}

void found_path(const char* path, char* found) {
  struct stat st;
  std::string p = path;
  if (stat(path, &st) != 0) {
    std::string alt = resolve_case(path);
    if (stat(alt.c_str(), &st) == 0) p = alt;
  }
  copy_part(found, MAXPATH, p.data(), p.size());
}

bool is_special(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

bool exists_any_case(const char* path) {
  struct stat st;
  return stat_any_case(path, &st);
}

std::vector<std::string> directory_names(const char* dir, std::size_t most) {
  std::vector<std::string> names;
  DIR* d = opendir(dir == nullptr || *dir == '\0' ? "." : dir);
  if (d == nullptr) return names;
  while (names.size() < most) {
    dirent* e = readdir(d);
    if (e == nullptr) break;
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

bool same_file(const char* a, const char* b) {
  struct stat sa, sb;
  if (!stat_any_case(a, &sa) || !stat_any_case(b, &sb)) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace ranfold::host

// ---- Complete files under their final names ----------------------------

#include <csignal>

namespace ranfold::host {
namespace {

char interrupted_file[MAXPATH] = "";
volatile std::sig_atomic_t have_interrupted_file = 0;

extern "C" void on_interrupt(int sig) {
  if (have_interrupted_file) ::unlink(interrupted_file);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void catch_interrupts() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// The interrupts held back while a temporary file and the name the handler
// removes change together: no signal finds the one without the other.
class HeldInterrupts {
 public:
  HeldInterrupts() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&s, sig);
    sigprocmask(SIG_BLOCK, &s, &old_);
  }
  ~HeldInterrupts() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  sigset_t old_;
};

void name_for_interrupt(const char* path) {
  catch_interrupts();
  have_interrupted_file = 0;
  if (path == nullptr) return;
  std::size_t n = std::strlen(path);
  if (n >= sizeof interrupted_file) return;
  std::memcpy(interrupted_file, path, n + 1);
  have_interrupted_file = 1;
}

}  // namespace

namespace {

// A new file under a hidden unique name beside `final`, its name in tmpname.
File open_temp(const char* final, char* tmpname) {
  std::string f(final);
  std::size_t slash = f.rfind('/');
  std::string dir = slash == std::string::npos ? "" : f.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? f : f.substr(slash + 1);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = dir + "." + base + "." + std::to_string(getpid()) + "-" +
                       std::to_string(++counter) + ".part";
    if (name.size() >= static_cast<std::size_t>(MAXPATH)) {
      lasterr = ENAMETOOLONG;
      return -1;
    }
    HeldInterrupts held;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::memcpy(tmpname, name.c_str(), name.size() + 1);
      name_for_interrupt(tmpname);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  lasterr = errno;
  return -1;
}

}  // namespace

File create_temp_beside(const char* final, char* tmpname) {
  // A file-size limit must fail the write, as a full disk does, and not
  // end the program with the temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupt that came between making the file and naming it for
  // removal would leave it behind: the interrupts wait until both are done.
  sigset_t held, before;
  sigemptyset(&held);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  File fd = open_temp(final, tmpname);
  if (fd >= 0) remove_on_interrupt(tmpname);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return fd;
}

int rename(const char* from, const char* to) {
  if (::rename(from, to) == 0) return 0;
  lasterr = errno;
  return -1;
}

int remove(const char* path) {
  if (::unlink(path) == 0) return 0;
  lasterr = errno;
  return -1;
}

void remove_on_interrupt(const char* path) {
  HeldInterrupts held;
  name_for_interrupt(path);
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool is_directory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int make_directory(const char* path) {
  std::string p(path);
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i < p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      lasterr = errno;
      return -1;
    }
  }
  if (is_directory(path)) return 0;
  lasterr = ENOTDIR;
  return -1;
}

bool dangling_link(const char* path, char* part, char* target) {
  std::string p(path);
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i < p.size() && p[i] != '/') continue;
    std::string at = p.substr(0, i);
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode) || ::stat(at.c_str(), &st) == 0 || errno != ENOENT) continue;
    char to[MAXPATH];
    ssize_t n = ::readlink(at.c_str(), to, sizeof to - 1);
    if (n < 0) return false;
    copy_part(part, MAXPATH, at.data(), at.size());
    copy_part(target, MAXPATH, to, static_cast<std::size_t>(n));
    return true;
  }
  return false;
}

bool file_identity(const char* path, unsigned long long* dev, unsigned long long* ino) {
  struct stat st;
  if (::stat(path, &st) != 0) return false;
  *dev = static_cast<unsigned long long>(st.st_dev);
  *ino = static_cast<unsigned long long>(st.st_ino);
  return true;
}

}  // namespace ranfold::host

namespace ranfold::host {
namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string env_text(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// The folder user-dirs.dirs gives for XDG_<kind>_DIR: a line
// XDG_PICTURES_DIR="$HOME/Pictures", an absolute path or one under $HOME.
std::string listed_folder(const std::string& home, const char* kind) {
  std::string config = env_text("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
  if (f == nullptr) return "";
  std::string key = std::string("XDG_") + kind + "_DIR=\"";
  std::string found;
  char line[MAXPATH];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string l(line);
    if (l.rfind(key, 0) != 0) continue;
    std::size_t end = l.find('"', key.size());
    if (end == std::string::npos) continue;
    std::string v = l.substr(key.size(), end - key.size());
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') found = v;
  }
  std::fclose(f);
  return found;
}

}  // namespace

std::string user_folder(const char* kind) {
  std::string home = env_text("HOME");
  if (home.empty() || home[0] != '/') return "";
  if (std::strcmp(kind, "HOME") == 0) return is_folder(home) ? home : "";
  std::string listed = listed_folder(home, kind);
  // user-dirs sets a folder it gives up on to the home folder itself.
  if (is_folder(listed) && listed != home && listed != home + "/") return listed;
  std::string plain = std::strcmp(kind, "PICTURES") == 0 ? "/Pictures" : std::strcmp(kind, "DOCUMENTS") == 0 ? "/Documents" : "";
  return !plain.empty() && is_folder(home + plain) ? home + plain : "";
}

std::vector<std::string> folder_files(const char* path) {
  std::vector<std::string> names;
  DIR* d = opendir(path);
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string p = std::string(path) + "/" + e->d_name;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(p);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ranfold::host
