// The terminal layer in a pseudo-terminal of its own: a new size that comes
// while the viewer is between two waits for input still ends the next wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "host/tty/terminal.h"

namespace ranfold::tty_test {
namespace {

// A run that never ends is killed after this long and fails.
constexpr auto PATIENCE = std::chrono::seconds(60);

// In the child: the signal comes before the wait begins, and the wait
// without an end must still return, with the redraw asked for.
[[noreturn]] void resized_before_the_wait() {
  if (!host::terminal_enter()) _exit(2);
  ::raise(SIGWINCH);
  char buf[64];
  int n = host::terminal_read(buf, sizeof buf, -1);
  bool redraw = host::terminal_redraw_wanted();
  host::terminal_leave();
  _exit(n == 0 && redraw ? 0 : 1);
}

TEST(Terminal, NewSizeBeforeTheWaitEndsIt) {
  winsize ws = {};
  ws.ws_col = 80;
  ws.ws_row = 24;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) resized_before_the_wait();
  auto until = std::chrono::steady_clock::now() + PATIENCE;
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < until) {
    // What the child writes is read, so that it never blocks on a full pty.
    pollfd p = {master, POLLIN, 0};
    char buf[4096];
    if (poll(&p, 1, 100) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      (void)n;  // EIO once the child has gone; its end is told by waitpid
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  ASSERT_TRUE(ended) << "the wait for input went on after the new size";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no redraw asked for, 2: no raw mode";
}

}  // namespace
}  // namespace ranfold::tty_test
