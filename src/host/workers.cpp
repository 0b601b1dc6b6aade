#include "host/workers.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ranfold::host {
namespace {

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t interrupted = 0;

extern "C" void on_signal(int sig) { interrupted = sig; }

// The program's own handlers while no workers run, to be put back.
struct Handlers {
  struct sigaction old[3];
  void catch_all() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &sa, &old[i]);
  }
  void restore() const {
    for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &old[i], nullptr);
  }
};

bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// The worker: its result, with its length in front so that the parent can
// tell a whole one from a cut one.
[[noreturn]] void work(const JobFn& job, std::size_t index, int fd) {
  std::string result = job(index);
  std::uint64_t n = result.size();
  char len[8];
  std::memcpy(len, &n, 8);
  bool ok = write_all(fd, len, 8) && write_all(fd, result.data(), result.size());
  ::_exit(ok ? 0 : 1);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::size_t index = 0;
  std::string bytes;
};

bool whole(const Worker& w, int status, std::string& result) {
  std::uint64_t n = 0;
  if (w.bytes.size() >= 8) std::memcpy(&n, w.bytes.data(), 8);
  result = w.bytes.size() >= 8 ? w.bytes.substr(8) : std::string();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && w.bytes.size() >= 8 && n == result.size();
}

bool start(Worker& w, std::size_t index, const JobFn& job, const Handlers& h) {
  int p[2];
  if (::pipe(p) != 0) return false;
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(p[0]);
    ::close(p[1]);
    return false;
  }
  if (pid == 0) {
    ::close(p[0]);
    h.restore();
    work(job, index, p[1]);
  }
  ::close(p[1]);
  w = Worker{pid, p[0], index, {}};
  return true;
}

// Reads what the workers have written; a worker whose pipe has closed is
// waited for and its job reported.
void collect(std::vector<Worker>& busy, const FinishedFn& finished) {
  std::vector<pollfd> fds;
  for (const Worker& w : busy) fds.push_back({w.fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), 100) <= 0) return;
  for (std::size_t i = busy.size(); i-- > 0;) {
    if (fds[i].revents == 0) continue;
    Worker& w = busy[i];
    char buf[65536];
    ssize_t k = ::read(w.fd, buf, sizeof buf);
    if (k > 0) {
      w.bytes.append(buf, static_cast<std::size_t>(k));
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    ::close(w.fd);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string result;
    bool complete = whole(w, status, result);
    std::size_t index = w.index;
    busy.erase(busy.begin() + static_cast<std::ptrdiff_t>(i));
    finished(index, result, complete);
  }
}

[[noreturn]] void stop_all(std::vector<Worker>& busy, const Handlers& h) {
  int sig = interrupted;
  for (Worker& w : busy) ::kill(w.pid, SIGTERM);
  for (Worker& w : busy) {
    ::close(w.fd);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  h.restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace

unsigned processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

void run_workers(std::size_t count, unsigned workers, const JobFn& job, const FinishedFn& finished,
                 const IdleFn& idle) {
  if (workers == 0) workers = 1;
  Handlers h;
  interrupted = 0;
  h.catch_all();
  std::vector<Worker> busy;
  std::size_t next = 0;
  while (next < count || !busy.empty()) {
    if (interrupted) stop_all(busy, h);
    while (next < count && busy.size() < workers) {
      Worker w;
      if (!start(w, next, job, h)) {
        // No process to be had: the job runs here, as one at a time would.
        if (busy.empty()) {
          finished(next, job(next), true);
          ++next;
          continue;
        }
        break;
      }
      busy.push_back(std::move(w));
      ++next;
    }
    collect(busy, finished);
    if (idle) idle();
  }
  h.restore();
  if (interrupted) stop_all(busy, h);
}

}  // namespace ranfold::host
