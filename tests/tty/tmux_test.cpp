// The real viewer in tmux, as a user at a terminal without a display has
// it: keys typed with send-keys, the screen read with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

#include "common.h"

namespace ranfold::tty_test {
namespace {

constexpr auto PATIENCE = std::chrono::seconds(60);

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool have_tmux() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

// A tmux server of its own with one pane of `cols` x `rows` that runs the
// viewer on the sample between two "stty -a", and stays open afterwards.
class Pane {
 public:
  // An interactive shell in `dir`, with job control, instead.
  struct Shell {};
  Pane(const TempDir& dir, Shell) : dir(dir) {
    name_socket();
    tmux("-f /dev/null new-session -d -x 100 -y 40 -c " + quote(dir.path()) +
         " 'env -u DISPLAY -u WAYLAND_DISPLAY -u RANFOLD_KEYS -u RANFOLD_VIDEO -u RANFOLD_TTY PS1=\"ready> \" bash --norc --noprofile -i'");
  }
  // The viewer on `target` (the sample when empty).
  Pane(const TempDir& dir, const std::string& env, int cols = 100, int rows = 40, const std::string& target = "") : dir(dir) {
    name_socket();
    std::string viewer = std::string(RANFOLD_BIN_DIR) + "/ranfold";
    // The shell outlives a Ctrl+C of the viewer, as an interactive one does.
    std::string script = "trap : INT; ulimit -c 0; cd " + quote(dir.path()) + "; stty -a > before; " +
                         "env -u DISPLAY -u WAYLAND_DISPLAY -u RANFOLD_KEYS -u RANFOLD_VIDEO -u RANFOLD_TTY " + env + " sh -c 'echo $$ > pid; exec \"$0\" \"$1\"' " +
                         quote(viewer) + " " + quote(target.empty() ? sample(dir).string() : target) + "; echo \"exit $?\"; stty -a > after; exec sleep 600";
    tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " + quote(script));
  }
  ~Pane() { tmux("kill-server"); }

  void name_socket() {
    static std::atomic<int> count{0};
    socket = "ranfold-tty-" + std::to_string(getpid()) + "-" + std::to_string(count++);
  }

  std::string tmux(const std::string& args) const { return run("env -u TMUX tmux -L " + socket + " " + args + " 2>/dev/null"); }
  std::string screen() const { return tmux("capture-pane -p"); }
  std::string line(int n) const {
    std::istringstream in(screen());
    std::string l;
    for (int i = 0; i <= n && std::getline(in, l); ++i) {
    }
    return l;
  }
  void keys(const std::string& k) const { tmux("send-keys " + k); }
  std::string format(const std::string& f) const { return tmux("display-message -p " + quote(f)); }

  bool wait(const std::function<bool()>& ok) const {
    auto until = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < until) {
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool status_shows(const std::string& text) const {
    return wait([&] { return line(0).find(text) != std::string::npos; });
  }
  bool screen_shows(const std::string& text) const {
    return wait([&] { return screen().find(text) != std::string::npos; });
  }
  bool exited() const { return screen_shows("exit 0") && wait([&] { return fs::exists(dir / "after") && !slurp(dir / "after").empty(); }); }
  int viewer_pid() const { return std::atoi(slurp(dir / "pid").c_str()); }

  const TempDir& dir;
  std::string socket;
};

// The terminal as the shell had it: mode, screen, cursor. A pane that
// changed size shows its new size.
std::string without_size(const std::string& stty) { return stty.substr(stty.find('\n') + 1); }

void expect_restored(const Pane& p, bool resized = false) {
  std::string before = slurp(p.dir / "before"), after = slurp(p.dir / "after");
  ASSERT_FALSE(before.empty());
  if (resized) {
    before = without_size(before);
    after = without_size(after);
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(p.format("#{alternate_on}"), "0\n");
  EXPECT_EQ(p.format("#{cursor_flag}"), "1\n");
}

TEST(TerminalViewer, StatusRowPagesAndLeaving) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  Pane p(dir, "");  // no RANFOLD_VIDEO, no display, a terminal: the terminal is the screen
  ASSERT_TRUE(p.status_shows("p.1/2")) << p.screen();
  EXPECT_NE(p.line(0).find("LETTER.ZFX"), std::string::npos);
  EXPECT_NE(p.line(0).find("Fine"), std::string::npos);
  p.keys("+");
  EXPECT_TRUE(p.status_shows("p.2/2")) << p.screen();
  p.keys("-");
  EXPECT_TRUE(p.status_shows("p.1/2")) << p.screen();
  p.keys("C-End");
  EXPECT_TRUE(p.status_shows("p.2/2")) << p.screen();
  p.keys("C-Home");
  EXPECT_TRUE(p.status_shows("p.1/2")) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.exited()) << p.screen();
  expect_restored(p);
  // Back on the text screen, the banner stays where the shell had it.
  EXPECT_NE(p.screen().find("Ranfold"), std::string::npos);
  EXPECT_EQ(p.screen().find("p.1/2"), std::string::npos);
}

// The terminal tells the scale in per cent of the page's width, as the
// window's page view does: half of it, its width in 640 pixels, all of it.
TEST(TerminalViewer, ZoomShowsInTheStatusRowInPerCent) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  Pane p(dir, "RANFOLD_VIDEO=tty RANFOLD_TTY=blocks", 90, 30);
  ASSERT_TRUE(p.status_shows(" 50% ")) << p.screen();
  p.keys("5");
  EXPECT_TRUE(p.status_shows(" 37% ")) << p.screen();
  p.keys("5");
  EXPECT_TRUE(p.status_shows(" 100% ")) << p.screen();
  p.keys("f");
  EXPECT_TRUE(p.status_shows(" 100% 180")) << p.screen();
  p.keys("F10");
  ASSERT_TRUE(p.exited()) << p.screen();
  expect_restored(p);
}

TEST(TerminalViewer, HelpScreenRowsAreText) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  Pane p(dir, "");
  ASSERT_TRUE(p.status_shows("p.1/2")) << p.screen();
  p.keys("F1");
  ASSERT_TRUE(p.screen_shows("Keys of the viewer")) << p.screen();
  // Each help row on a row of its own, in order, from its column.
  std::vector<std::string> want = {"Keys of the viewer", "Esc  Q  X  Alt+Q  Alt+X  F10", "+  Ctrl+PgDn",
                                   "mirror left to right", "this help"};
  std::istringstream in(p.screen());
  std::string l;
  std::size_t next = 0;
  int row = 0, first_row = -1;
  while (std::getline(in, l) && next < want.size()) {
    if (l.find(want[next]) != std::string::npos) {
      if (next == 0) first_row = row;
      ++next;
    }
    ++row;
  }
  EXPECT_EQ(next, want.size()) << p.screen();
  EXPECT_EQ(first_row, 1);
  p.keys("Space");
  EXPECT_TRUE(p.wait([&] { return p.screen().find("Keys of the viewer") == std::string::npos; })) << p.screen();
  EXPECT_TRUE(p.status_shows("p.1/2"));
  p.keys("q");
  ASSERT_TRUE(p.exited()) << p.screen();
  expect_restored(p);
}

// A folder given to the viewer in a terminal: the list of its faxes as
// text rows, filtered, opened and left; a subfolder opened and left.
TEST(TerminalViewer, FolderListIsText) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  fs::path box = fs::path(dir.path()) / "box";
  fs::create_directories(box / "old");
  for (const char* name : {"MEMO.GR3", "NOISY.SFX"}) fs::copy_file(sample(dir, name), box / name);
  fs::copy_file(sample(dir, "FORM.QFX"), box / "old" / "FORM.QFX");
  Pane p(dir, "RANFOLD_VIDEO=tty XDG_STATE_HOME=" + quote((fs::path(dir.path()) / "state").string()), 100, 30, box.string());
  // The title, the folders, the column names and a row for each fax, each
  // on a row of its own.
  ASSERT_TRUE(p.screen_shows(box.string() + ": 2 faxes")) << p.screen();
  ASSERT_TRUE(p.screen_shows("old (1)")) << p.screen();
  std::string screen = p.screen();
  auto rowof = [&](const std::string& text) {
    std::istringstream in(p.screen());
    std::string l;
    for (int row = 0; std::getline(in, l); ++row)
      if (l.find(text) != std::string::npos) return row;
    return -1;
  };
  int title = rowof(": 2 faxes");
  EXPECT_EQ(rowof("Folders:"), title + 1) << screen;
  EXPECT_EQ(rowof("Received"), title + 2) << screen;
  EXPECT_EQ(rowof("MEMO.GR3") == title + 3 || rowof("MEMO.GR3") == title + 4, true) << screen;
  EXPECT_NE(rowof("+49 30 8890 1234"), -1) << screen;
  // The filter narrows the list to the noisy fax; Enter keeps it and
  // Enter opens the fax (of two pages; the other has three).
  p.keys("/");
  ASSERT_TRUE(p.screen_shows("Filter: _")) << p.screen();
  p.keys("n o i");
  ASSERT_TRUE(p.wait([&] { return rowof("Filter: noi_") >= 0 && rowof("MEMO.GR3") < 0; })) << p.screen();
  EXPECT_NE(rowof("NOISY.SFX"), -1);
  p.keys("Enter");
  ASSERT_TRUE(p.screen_shows("with \"noi\"")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.wait([&] { return rowof("p.1/2") >= 0; })) << p.screen();
  // Esc goes back to the list, still filtered; Esc clears the filter.
  p.keys("Escape");
  ASSERT_TRUE(p.screen_shows("with \"noi\"")) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.screen_shows(": 2 faxes, by")) << p.screen();
  // Tab to the folders, Enter opens "old", BackSpace comes back.
  p.keys("Tab");
  ASSERT_TRUE(p.screen_shows(">old (1)")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.screen_shows((box / "old").string() + ": 1 fax,")) << p.screen();
  EXPECT_NE(rowof("FORM.QFX"), -1);
  p.keys("BSpace");
  ASSERT_TRUE(p.screen_shows(box.string() + ": 2 faxes")) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.exited()) << p.screen();
  expect_restored(p);
}

// Each way out that a signal takes puts the terminal back, a crash's too.
TEST(TerminalViewer, SignalsLeaveTheTerminalRestored) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    TempDir dir;
    Pane p(dir, "RANFOLD_VIDEO=tty");
    ASSERT_TRUE(p.status_shows("p.1/2")) << p.screen();
    if (sig == SIGINT) {
      p.keys("C-c");
    } else {
      ASSERT_GT(p.viewer_pid(), 0);
      kill(p.viewer_pid(), sig);
    }
    ASSERT_TRUE(p.screen_shows("exit ")) << sig << "\n" << p.screen();
    ASSERT_TRUE(p.wait([&] { return !slurp(dir / "after").empty(); }));
    EXPECT_EQ(p.screen().find("exit 0"), std::string::npos) << sig;  // the signal ended it
    expect_restored(p);
  }
}

// Ctrl+Z gives the shell its terminal back as it was; "fg" brings the
// viewer back, drawn anew, and it goes on taking keys.
TEST(TerminalViewer, StoppedAndContinued) {
  if (!have_tmux() || std::system("command -v bash > /dev/null") != 0) GTEST_SKIP() << "no tmux or bash";
  TempDir dir;
  Pane p(dir, Pane::Shell{});
  ASSERT_TRUE(p.screen_shows("ready>")) << p.screen();
  p.keys("'stty -a > before' Enter");
  p.keys(quote(std::string(RANFOLD_BIN_DIR) + "/ranfold " + sample(dir).string()) + " Enter");
  ASSERT_TRUE(p.status_shows("p.1/2")) << p.screen();
  p.keys("C-z");
  ASSERT_TRUE(p.screen_shows("Stopped")) << p.screen();
  EXPECT_EQ(p.format("#{alternate_on}"), "0\n");
  p.keys("'stty -a > during' Enter");
  ASSERT_TRUE(p.wait([&] { return !slurp(dir / "during").empty(); }));
  EXPECT_EQ(slurp(dir / "before"), slurp(dir / "during"));
  p.keys("fg Enter");
  ASSERT_TRUE(p.status_shows("p.1/2")) << p.screen();
  p.keys("+");
  EXPECT_TRUE(p.status_shows("p.2/2")) << p.screen();
  p.keys("q");
  ASSERT_TRUE(p.wait([&] { return p.format("#{alternate_on}") == "0\n" && p.line(0).find("p.2/2") == std::string::npos; }));
  p.keys("'stty -a > after' Enter");
  ASSERT_TRUE(p.wait([&] { return !slurp(dir / "after").empty(); }));
  expect_restored(p);
}

TEST(TerminalViewer, ResizedPaneIsDrawnAnew) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  TempDir dir;
  Pane p(dir, "RANFOLD_VIDEO=tty", 60, 20);
  ASSERT_TRUE(p.status_shows("% bad")) << p.screen();  // the page number is beyond column 60
  p.tmux("resize-window -x 120 -y 45");
  // The status row now has room for all its 80 columns, centred.
  EXPECT_TRUE(p.wait([&] { return p.line(0).find("p.1/2") != std::string::npos && p.line(0).rfind(std::string(20, ' ') + "LETTER", 0) == 0; }))
      << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.exited()) << p.screen();
  expect_restored(p, true);
}

}  // namespace
}  // namespace ranfold::tty_test
