#include "host/program.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace ranfold::host {
namespace {

// The bytes in a file of memory, read from its start: the program reads it
// as it pleases, and nothing here blocks on a program that stops reading.
int memory_input(const void* data, std::size_t size) {
  int fd = memfd_create("ranfold-input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const char* p = static_cast<const char*>(data);
  for (std::size_t left = size; left > 0;) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string lowered_word(std::string s) {
  std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Waits for the program; its exit status, or -1 with the reason.
int waited(long pid, const std::string& name, std::string& problem) {
  int status = 0;
  while (waitpid(static_cast<pid_t>(pid), &status, 0) < 0)
    if (errno != EINTR) {
      problem = "cannot wait for " + name + ": " + std::strerror(errno);
      return -1;
    }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  problem = name + " was ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

constexpr std::size_t MOSTREAD = 64 * 1024;

// The last MOSTREAD bytes of the file, read from its start.
std::string tail_of(int fd) {
  std::string out;
  if (::lseek(fd, 0, SEEK_SET) != 0) return out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > 2 * MOSTREAD) out.erase(0, out.size() - MOSTREAD);
  }
  if (out.size() > MOSTREAD) out.erase(0, out.size() - MOSTREAD);
  return out;
}

// Starts the program of argv (found on PATH, no shell) with `in` as its
// standard input (/dev/null when -1) and `out` as its standard output and
// error (the caller's when -1); its process, or -1 with the reason.
pid_t spawn(const std::vector<std::string>& argv, int in, int out, std::string& problem) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0)
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
  }
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err == 0) return pid;
  problem = "cannot run " + argv[0] + ": " + std::strerror(err);
  return -1;
}

}  // namespace

int run_with_input(const std::vector<std::string>& argv, const void* data, std::size_t size,
                   std::string& problem) {
  if (argv.empty()) return -1;
  int fd = memory_input(data, size);
  if (fd < 0) {
    problem = std::string("cannot hand the data on: ") + std::strerror(errno);
    return -1;
  }
  pid_t pid = spawn(argv, fd, -1, problem);
  ::close(fd);
  return pid < 0 ? -1 : waited(pid, argv[0], problem);
}

long start_program(const std::vector<std::string>& argv, std::string& problem) {
  if (argv.empty()) return -1;
  return static_cast<long>(spawn(argv, -1, -1, problem));
}


int run_reading(const std::vector<std::string>& argv, std::string& output, std::string& problem) {
  output.clear();
  if (argv.empty()) return -1;
  // A file of memory rather than a pipe: nothing here blocks on a program
  // that writes much, and it is read once the program has ended.
  int fd = memfd_create("ranfold-output", MFD_CLOEXEC);
  if (fd < 0) {
    problem = std::string("cannot keep the output: ") + std::strerror(errno);
    return -1;
  }
  pid_t pid = spawn(argv, -1, fd, problem);
  if (pid < 0) {
    ::close(fd);
    return -1;
  }
  int status = waited(pid, argv[0], problem);
  output = tail_of(fd);
  ::close(fd);
  return status;
}

std::string private_folder(const std::string& prefix, std::string& problem) {
  std::string base;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v == '/' && ::access(v, W_OK | X_OK) == 0) {
      base = v;
      break;
    }
  }
  if (base.empty()) base = "/tmp";
  std::string path = base + "/" + prefix + "-XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a name no one had.
  if (::mkdtemp(path.data()) == nullptr) {
    problem = "cannot make a folder in " + base + ": " + std::strerror(errno);
    return "";
  }
  return path;
}

bool program_ended(long pid) {
  int status = 0;
  pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  return r != 0 && !(r < 0 && errno == EINTR);
}

std::string paper_name() {
  if (const char* env = std::getenv("PAPERSIZE"); env != nullptr && *env != '\0') return lowered_word(env);
  std::ifstream f("/etc/papersize");
  std::string line;
  while (std::getline(f, line)) {
    line = lowered_word(line);
    if (!line.empty() && line[0] != '#') return line;
  }
  // The paper of the user's locale, in millimetres (glibc's LC_PAPER),
  // without changing the locale of the program.
  locale_t loc = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "";
  unsigned width = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
  freelocale(loc);
  if (width == 216) return "letter";
  if (width == 210) return "a4";
  return "";
}

}  // namespace ranfold::host
