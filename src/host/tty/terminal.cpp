// The terminal's mode and its restoration. Everything a signal handler
// needs is kept ready in plain static storage, so that the handler only
// calls write, tcsetattr and the signal functions.
#include "host/tty/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ranfold::host {
namespace {

// Alternate screen, window title saved, cursor hidden, no wrap at the right
// margin, keys with modifiers reported where they have no code of their own
// (xterm's modifyOtherKeys 1: Ctrl+= and Ctrl+0 of the zoom), screen
// cleared; and the way back in the opposite order.
constexpr char ENTER[] = "\x1b[?1049h\x1b[22;0t\x1b[?25l\x1b[?7l\x1b[>4;1m\x1b[0m\x1b[2J";
constexpr char LEAVE[] = "\x1b[0m\x1b[>4m\x1b[?7h\x1b[?25h\x1b[23;0t\x1b[?1049l";

// Each place here pairs with the same place in term.before, which is sized from this list.
constexpr int FATAL[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t redraw = 0;
  // A byte is written here with each redraw wanted, so that a signal that
  // comes just before the wait for input still ends that wait.
  int wake[2] = {-1, -1};
  bool exit_hook = false;
  termios saved = {};
  termios raw = {};
  struct sigaction before[std::size(FATAL)] = {};
  struct sigaction before_winch = {};
  struct sigaction before_tstp = {};
  struct sigaction before_cont = {};
} term;

// Carries on after partial writes and interruptions, and waits up to 100 ms at a time while the
// terminal takes nothing. On any other error the rest is dropped without a report.
void put(const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd p = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Safe in a signal handler.
void restore_now() {
  if (!term.active) return;
  // Cleared before the writing, so that a signal arriving midway does not send LEAVE a second
  // time.
  term.active = 0;
  put(LEAVE, sizeof LEAVE - 1);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &term.saved);
}

// Safe in a signal handler.
void want_redraw() {
  term.redraw = 1;
  if (term.wake[1] < 0) return;
  int saved_errno = errno;
  char b = 1;
  ssize_t w = ::write(term.wake[1], &b, 1);  // a full pipe already wakes the wait
  (void)w;
  errno = saved_errno;
}

void reenter_now() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &term.raw);
  put(ENTER, sizeof ENTER - 1);
  term.active = 1;
  want_redraw();
}

// The terminal first, then the signal does what it would have done.
void on_fatal(int sig) {
  // The signal is blocked while its handler runs, so the raise below takes effect, with the
  // default action, once this returns.
  restore_now();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_winch(int) { want_redraw(); }

// Ctrl+Z: the shell gets its terminal back while the viewer is stopped.
void on_stop(int) {
  int saved_errno = errno;
  // Kept because restore_now clears the flag.
  bool was = term.active;
  restore_now();
  ::signal(SIGTSTP, SIG_DFL);
  // SIGTSTP is blocked inside its own handler. Still blocked, the raise would stay pending until
  // on_stop was installed again, and the process would not stop here.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Running again.
  struct sigaction sa = {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
  if (was) reenter_now();
  // The interrupted code may be about to test errno after a failed call.
  errno = saved_errno;
}

void on_continue(int) {
  if (term.active) want_redraw();
}

bool open_wake_pipe() {
  if (term.wake[0] >= 0) return true;
  return ::pipe2(term.wake, O_CLOEXEC | O_NONBLOCK) == 0;
}

void drain_wake_pipe() {
  char buf[64];
  while (::read(term.wake[0], buf, sizeof buf) > 0) {
  }
}

void at_exit() { restore_now(); }

void handle(int sig, void (*fn)(int), int flags, struct sigaction* old) {
  struct sigaction sa = {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, old);
}

void install_handlers() {
  for (std::size_t i = 0; i < std::size(FATAL); ++i) handle(FATAL[i], on_fatal, SA_RESETHAND, &term.before[i]);
  handle(SIGWINCH, on_winch, SA_RESTART, &term.before_winch);
  handle(SIGTSTP, on_stop, SA_RESTART, &term.before_tstp);
  handle(SIGCONT, on_continue, SA_RESTART, &term.before_cont);
}

void remove_handlers() {
  for (std::size_t i = 0; i < std::size(FATAL); ++i) ::sigaction(FATAL[i], &term.before[i], nullptr);
  ::sigaction(SIGWINCH, &term.before_winch, nullptr);
  ::sigaction(SIGTSTP, &term.before_tstp, nullptr);
  ::sigaction(SIGCONT, &term.before_cont, nullptr);
}

}  // namespace

bool terminal_usable() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  termios mode = {};
  if (::tcgetattr(STDIN_FILENO, &mode) != 0) return false;  // no mode to set: no keys could come
  const char* t = std::getenv("TERM");
  return t != nullptr && *t != '\0' && std::strcmp(t, "dumb") != 0;
}

bool terminal_enter() {
  if (term.active) return true;
  if (::tcgetattr(STDIN_FILENO, &term.saved) != 0) return false;
  if (!open_wake_pipe()) return false;
  term.raw = term.saved;
  term.raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  term.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  term.raw.c_cc[VMIN] = 0;
  term.raw.c_cc[VTIME] = 0;
  std::fflush(stdout);
  install_handlers();
  if (!term.exit_hook) {
    std::atexit(at_exit);
    term.exit_hook = true;
  }
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &term.raw) != 0) {
    remove_handlers();
    return false;
  }
  put(ENTER, sizeof ENTER - 1);
  term.active = 1;
  term.redraw = 0;
  return true;
}

void terminal_leave() {
  if (!term.active) return;
  std::fflush(stdout);
  restore_now();
  remove_handlers();
}

TerminalSize terminal_size() {
  TerminalSize s;
  winsize w = {};
  // A size of zero columns or rows counts as unknown, and the 80 by 24 defaults stand.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0) {
    s.cols = w.ws_col;
    s.rows = w.ws_row;
    s.width = w.ws_xpixel;
    s.height = w.ws_ypixel;
  }
  return s;
}

bool terminal_redraw_wanted() {
  if (!term.redraw) return false;
  // Cleared before the caller draws, so a resize during the drawing asks again.
  term.redraw = 0;
  return true;
}

void terminal_write(const std::string& bytes) { put(bytes.data(), bytes.size()); }

int terminal_read(char* buf, int room, int wait_ms) {
  pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {term.wake[0], POLLIN, 0}};
  int r = ::poll(p, term.wake[0] >= 0 ? 2 : 1, wait_ms);
  if (r <= 0) return 0;
  if (p[1].revents & POLLIN) drain_wake_pipe();
  if ((p[0].revents & POLLIN) == 0) return (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
  ssize_t n = ::read(STDIN_FILENO, buf, static_cast<std::size_t>(room));
  if (n < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
  return n == 0 ? -1 : static_cast<int>(n);
}

}  // namespace ranfold::host
