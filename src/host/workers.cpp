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

bool read_all(int fd, char* p, std::size_t n) {
  while (n > 0) {
    ssize_t k = ::read(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// The worker: takes job numbers from its orders until they close, and hands
// back each result with its length in front, so that the parent can tell a
// whole one from a cut one.
[[noreturn]] void work(const JobFn& job, int orders, int results) {
  std::uint64_t index = 0;
  while (read_all(orders, reinterpret_cast<char*>(&index), 8)) {
    std::string result = job(static_cast<std::size_t>(index));
    std::uint64_t n = result.size();
    if (!write_all(results, reinterpret_cast<const char*>(&n), 8) || !write_all(results, result.data(), result.size()))
      ::_exit(1);
  }
  ::_exit(0);
}

struct Worker {
  pid_t pid = -1;
  int orders = -1;   // job numbers to the worker
  int results = -1;  // results from it
  bool busy = false;
  std::size_t index = 0;
  std::string bytes;
};

bool start(Worker& w, const JobFn& job, const Handlers& h, const std::vector<Worker>& others) {
  int o[2], r[2];
  if (::pipe(o) != 0) return false;
  if (::pipe(r) != 0) {
    ::close(o[0]);
    ::close(o[1]);
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {o[0], o[1], r[0], r[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // The other workers' pipes are theirs alone: a worker that kept them
    // open would keep them from seeing their orders end.
    for (const Worker& x : others) {
      ::close(x.orders);
      ::close(x.results);
    }
    ::close(o[1]);
    ::close(r[0]);
    h.restore();
    work(job, o[0], r[1]);
  }
  ::close(o[0]);
  ::close(r[1]);
  w = Worker{pid, o[1], r[0], false, 0, {}};
  return true;
}

bool order(Worker& w, std::size_t index) {
  std::uint64_t i = index;
  if (!write_all(w.orders, reinterpret_cast<const char*>(&i), 8)) return false;
  w.busy = true;
  w.index = index;
  w.bytes.clear();
  return true;
}

// A whole result at the front of what the worker sent.
bool take_result(Worker& w, std::string& result) {
  if (w.bytes.size() < 8) return false;
  std::uint64_t n = 0;
  std::memcpy(&n, w.bytes.data(), 8);
  if (w.bytes.size() - 8 < n) return false;
  result = w.bytes.substr(8, static_cast<std::size_t>(n));
  w.bytes.erase(0, static_cast<std::size_t>(8 + n));
  return true;
}

void end_worker(Worker& w) {
  if (w.orders >= 0) ::close(w.orders);
  if (w.results >= 0) ::close(w.results);
  while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  w.orders = w.results = -1;
}

// Reads what the workers have written. A whole result is reported and its
// worker is idle again; a worker whose pipe closed is gone, and the job it
// had, if any, is reported with what arrived.
void collect(std::vector<Worker>& pool, const FinishedFn& finished) {
  std::vector<pollfd> fds;
  for (const Worker& w : pool) fds.push_back({w.results, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), 100) <= 0) return;
  for (std::size_t i = pool.size(); i-- > 0;) {
    if (fds[i].revents == 0) continue;
    Worker& w = pool[i];
    char buf[65536];
    ssize_t k = ::read(w.results, buf, sizeof buf);
    if (k < 0 && errno == EINTR) continue;
    if (k > 0) {
      w.bytes.append(buf, static_cast<std::size_t>(k));
      std::string result;
      if (w.busy && take_result(w, result)) {
        w.busy = false;
        finished(w.index, result, true);
      }
      continue;
    }
    bool busy = w.busy;
    std::size_t index = w.index;
    std::string partial = w.bytes.size() > 8 ? w.bytes.substr(8) : std::string();
    end_worker(w);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    if (busy) finished(index, partial, false);
  }
}

[[noreturn]] void stop_all(std::vector<Worker>& pool, const Handlers& h) {
  int sig = interrupted;
  for (Worker& w : pool) ::kill(w.pid, SIGTERM);
  for (Worker& w : pool) end_worker(w);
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
  std::vector<Worker> pool;
  std::size_t next = 0;
  while (next < count || !pool.empty()) {
    if (interrupted) stop_all(pool, h);
    // As many workers as there are jobs to give them, up to the limit.
    std::size_t idle_workers = 0;
    for (const Worker& w : pool) idle_workers += w.busy ? 0 : 1;
    while (next < count && pool.size() < workers && idle_workers < count - next) {
      Worker w;
      if (!start(w, job, h, pool)) break;
      pool.push_back(std::move(w));
      ++idle_workers;
    }
    if (pool.empty()) {
      // No process to be had: the job runs here, as one at a time would.
      finished(next, job(next), true);
      ++next;
      continue;
    }
    for (Worker& w : pool) {
      if (w.busy || w.orders < 0) continue;
      if (next < count) {
        if (order(w, next)) ++next;
      } else {
        // Nothing more to do: the closed orders end the worker.
        ::close(w.orders);
        w.orders = -1;
      }
    }
    collect(pool, finished);
    if (idle) idle();
  }
  h.restore();
  if (interrupted) stop_all(pool, h);
}

}  // namespace ranfold::host
