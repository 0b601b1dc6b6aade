// The viewer in a pseudo-terminal that answers as a terminal with sixel or
// kitty graphics, or with neither: the pictures it sends, put together
// again, are the frame's fax rows as the headless snapshot of the same
// moment holds them; and what did not change is not sent again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>

#include "common.h"
#include "screens.h"

namespace ranfold::tty_test {
namespace {

constexpr int COLS = 100, ROWS = 40, CELLW = 10, CELLH = 20;
constexpr int STATUSROWS = 16;  // pixel rows of the VGA status row

// A terminal that answers the device attributes with `attributes` and,
// when `kitty`, the kitty graphics query with OK.
std::function<std::string(const std::string&)> terminal(const std::string& attributes, bool kitty,
                                                         const std::string& more = "") {
  auto answered = std::make_shared<bool>(false);
  return [=](const std::string& out) -> std::string {
    if (*answered || out.find("\x1b[c") == std::string::npos) return "";
    *answered = true;
    std::string reply = kitty && out.find("\x1b_Gi=31,") != std::string::npos ? "\x1b_Gi=31;OK\x1b\\" : "";
    return reply + more + "\x1b[?" + attributes + "c";
  };
}

PtyRun view(const TempDir& dir, const std::string& keys, const std::function<std::string(const std::string&)>& answer,
            const std::string& force = "", const std::vector<std::string>& options = {},
            const std::string& view = "screen") {
  // The emulated screen, as these tests draw it; the page view has a test
  // of its own.
  std::vector<std::string> env = {"RANFOLD_VIDEO=tty", "RANFOLD_VIEW=" + view, "TERM=xterm-256color",
                                  "RANFOLD_KEYS=" + keys};
  if (!force.empty()) env.push_back("RANFOLD_TTY=" + force);
  std::vector<std::string> args = {sample(dir).string()};
  args.insert(args.end(), options.begin(), options.end());
  return run_in_pty(env, args, COLS, ROWS, COLS * CELLW, ROWS * CELLH, answer);
}

// The picture drawn at whole size below the status row and centred, pixel
// for pixel the snapshot's fax rows.
void expect_frame(const Canvas& c, const Bitmap& shot) {
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  int left = (COLS - 64) / 2 * CELLW, top = CELLH;
  int wrong = 0, missing = 0;
  for (int y = 0; y < shot.height - STATUSROWS; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      int got = c.at(left + x, top + y);
      if (got < 0) ++missing;
      else if (got != shot.black(x, y + STATUSROWS)) { if (++wrong < 5) ADD_FAILURE() << x << "," << y << " got " << got; }
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(wrong, 0);
  // Nothing drawn beside the picture or over the status row.
  int outside = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y) >= 0 && (x < left || x >= left + 640 || y < top || y >= top + 470)) { if (++outside < 5) ADD_FAILURE() << "out " << x << "," << y; }
  EXPECT_EQ(outside, 0);
}

TEST(TerminalGraphics, SixelPictureIsTheFrame) {
  TempDir dir;
  PtyRun run = view(dir, "snap:" + (dir / "a.pbm").string(), terminal("62;4;22", false));
  EXPECT_EQ(run.status, 0);
  Canvas c(COLS * CELLW, ROWS * CELLH);
  draw_sixels(run.output, CELLW, CELLH, c);
  expect_frame(c, fixture::readpbm(dir.path("a.pbm")));
}

TEST(TerminalGraphics, SixelAfterScrollingIsTheFrame) {
  TempDir dir;
  PtyRun run = view(dir, "3 3 Right snap:" + (dir / "a.pbm").string(), terminal("62;4;22", false));
  EXPECT_EQ(run.status, 0);
  Canvas c(COLS * CELLW, ROWS * CELLH);
  draw_sixels(run.output, CELLW, CELLH, c);
  expect_frame(c, fixture::readpbm(dir.path("a.pbm")));
}

TEST(TerminalGraphics, KittyPictureIsTheFrame) {
  TempDir dir;
  PtyRun run = view(dir, "5 snap:" + (dir / "a.pbm").string(), terminal("62;22", true));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("\x1bP"), std::string::npos) << "no sixel where kitty graphics answered";
  Canvas c(COLS * CELLW, ROWS * CELLH);
  draw_kitty(run.output, CELLW, CELLH, c);
  expect_frame(c, fixture::readpbm(dir.path("a.pbm")));
}

TEST(TerminalGraphics, SixelCanBeChosenWithoutAnAnswer) {
  TempDir dir;
  PtyRun run = view(dir, "snap:" + (dir / "a.pbm").string(), [](const std::string&) { return std::string(); }, "sixel");
  EXPECT_EQ(run.status, 0);
  Canvas c(COLS * CELLW, ROWS * CELLH);
  draw_sixels(run.output, CELLW, CELLH, c);
  expect_frame(c, fixture::readpbm(dir.path("a.pbm")));
}

// The extent of what was drawn.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box drawn(const Canvas& c) {
  Box b;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y) >= 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// A terminal with room for twice the page gets it doubled; one that can
// show smaller sixel images only gets the page made smaller to fit.
struct SizeCase {
  const char* what;
  int cols, rows;
  std::string more;  // further answers of the terminal
  int width, height;  // of the picture drawn
};

TEST(TerminalGraphics, SixelPictureFitsTheTerminal) {
  const SizeCase cases[] = {
      {"doubled", 160, 60, "", 1280, 928},
      {"limited to 320x240", 100, 40, "\x1b[?2;0;320;240S", 320, 232},
  };
  for (const SizeCase& s : cases) {
    TempDir dir;
    PtyRun run = run_in_pty({"RANFOLD_VIDEO=tty", "RANFOLD_VIEW=screen", "TERM=xterm", "RANFOLD_KEYS="}, {sample(dir).string()}, s.cols, s.rows,
                            s.cols * CELLW, s.rows * CELLH, terminal("62;4", false, s.more));
    EXPECT_EQ(run.status, 0) << s.what;
    Canvas c(s.cols * CELLW, s.rows * CELLH);
    draw_sixels(run.output, CELLW, CELLH, c);
    Box b = drawn(c);
    EXPECT_EQ(b.right - b.left + 1, s.width) << s.what;
    EXPECT_EQ(b.bottom - b.top + 1, s.height) << s.what;
    EXPECT_EQ(b.top, CELLH) << s.what;
  }
}

// The page view fills the terminal's pixels but for its last text row, never
// past what the terminal says it takes of a sixel picture, and within a safe
// 1000x1000 when it does not say.
TEST(TerminalGraphics, PageViewPictureFitsTheTerminal) {
  const SizeCase cases[] = {
      {"untold", 160, 60, "", std::min(160 * CELLW, 1000), std::min(59 * CELLH, 1000)},
      {"limited to 320x240", 100, 40, "\x1b[?2;0;320;240S", 320, 240},
  };
  for (const SizeCase& s : cases) {
    TempDir dir;
    PtyRun run = run_in_pty({"RANFOLD_VIDEO=tty", "RANFOLD_VIEW=page", "TERM=xterm", "RANFOLD_KEYS="}, {sample(dir).string()},
                            s.cols, s.rows, s.cols * CELLW, s.rows * CELLH, terminal("62;4", false, s.more));
    EXPECT_EQ(run.status, 0) << s.what;
    // What was drawn since the page view cleared the screen.
    std::size_t cleared = run.output.rfind("\x1b[2J");
    ASSERT_NE(cleared, std::string::npos) << s.what;
    Canvas c(s.cols * CELLW, s.rows * CELLH);
    draw_sixels(run.output.substr(cleared), CELLW, CELLH, c);
    Box b = drawn(c);
    EXPECT_EQ(b.right - b.left + 1, s.width) << s.what;
    EXPECT_EQ(b.bottom - b.top + 1, s.height) << s.what;
    EXPECT_EQ(b.top, 0) << s.what;
  }
}

// With kitty graphics the page view is one picture of the terminal's pixels
// but for the last text row, drawn from the top left corner.
TEST(TerminalGraphics, KittyPageViewFillsTheTerminal) {
  TempDir dir;
  PtyRun run = view(dir, "", terminal("62;22", true), "", {}, "page");
  EXPECT_EQ(run.status, 0);
  std::size_t cleared = run.output.rfind("\x1b[2J");
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_EQ(run.output.find("\x1bP", cleared), std::string::npos) << "no sixel where kitty graphics answered";
  Canvas c(COLS * CELLW, ROWS * CELLH);
  draw_kitty(run.output.substr(cleared), CELLW, CELLH, c);
  Box b = drawn(c);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right + 1, COLS * CELLW);
  EXPECT_EQ(b.bottom + 1, (ROWS - 1) * CELLH);
}

// B changes only the status row on a page without damaged lines: after the
// new word there, no picture is sent.
struct Unchanged {
  const char* what;
  const char* attributes;
  bool kitty;
  const char* picture;  // what starts a piece of picture in the output
};
const Unchanged unchanged[] = {
    {"sixel", "62;4", false, "\x1bP"},
    {"kitty", "62", true, "\x1b_Ga=T"},
    {"braille", "62", false, "\xe2\xa0"},  // U+2800 to U+283F lead in with these bytes
};

TEST(TerminalGraphics, OnlyWhatChangedIsSentAgain) {
  for (const Unchanged& u : unchanged) {
    TempDir dir;
    PtyRun run = view(dir, "B", terminal(u.attributes, u.kitty));
    EXPECT_EQ(run.status, 0) << u.what;
    std::size_t word = run.output.find("as is");
    ASSERT_NE(word, std::string::npos) << u.what;
    std::size_t last = run.output.rfind(u.picture);
    ASSERT_NE(last, std::string::npos) << u.what;
    EXPECT_LT(last, word) << u.what;
  }
}

// "-" on the first page beeps: the terminal's bell, unless silenced.
TEST(TerminalGraphics, TheSpeakerIsTheBell) {
  for (bool silent : {false, true}) {
    TempDir dir;
    PtyRun run = view(dir, "- - -", terminal("62", false), "", silent ? std::vector<std::string>{"/SIL"} : std::vector<std::string>{});
    EXPECT_EQ(run.status, 0);
    std::size_t bells = std::count(run.output.begin(), run.output.end(), '\a');
    EXPECT_EQ(bells, silent ? 0u : 3u) << (silent ? "/SIL" : "sound");
  }
}

// In a terminal without pictures there is no page view: F2, the page view's
// keys and the file keys of a single file have nothing to do and, as keys
// without a command, sound no bell; "-" on the first page still does.
TEST(TerminalGraphics, KeysWithoutACommandHereRingNoBell) {
  TempDir dir;
  PtyRun run = view(dir, "F2 W E T . , C K ] [ Alt+PgDn Space Ctrl+= F11 F2 -", terminal("1;2", false));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\a'), 1);
}

TEST(TerminalGraphics, WithoutGraphicsTheStatusRowIsText) {
  TempDir dir;
  PtyRun run = view(dir, "B", terminal("1;2", false));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("\x1bP"), std::string::npos);
  EXPECT_NE(run.output.find("LETTER.ZFX"), std::string::npos);
  EXPECT_NE(run.output.find("p.1/2"), std::string::npos);
}

// Where the page is made of characters, the status row says once how to see
// the real page; until the first key, then the status line is back. With
// pictures it says nothing.
TEST(TerminalGraphics, CharactersAreToldOnce) {
  const std::string told = "Page in characters: a sixel or kitty terminal, or a window, shows the real page";
  const struct {
    const char* attributes;
    std::size_t times;
  } cases[] = {{"62", 1}, {"62;4", 0}};
  for (const auto& c : cases) {
    TempDir dir;
    PtyRun run = view(dir, "+ - + B", terminal(c.attributes, false));
    EXPECT_EQ(run.status, 0);
    std::size_t n = 0;
    for (std::size_t at = run.output.find(told); at != std::string::npos; at = run.output.find(told, at + 1)) ++n;
    EXPECT_EQ(n, c.times) << c.attributes;
    EXPECT_NE(run.output.rfind("p.2/2"), std::string::npos) << c.attributes;
    if (n > 0) {
      EXPECT_LT(run.output.find(told), run.output.rfind("p.2/2")) << "the status line comes back";
    }
  }
}

}  // namespace
}  // namespace ranfold::tty_test

namespace ranfold::tty_test {
namespace {

// Asked for the terminal with none there (a pipe, as in scripts), the
// viewer says so and fails: there is nowhere to show the page.
TEST(TerminalGraphics, NoTerminalIsNowhereToShow) {
  TempDir dir;
  std::string cmd = "RANFOLD_VIDEO=tty " RANFOLD_BIN_DIR "/ranfold '" + sample(dir).string() + "' < /dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
  EXPECT_NE(out.find("RANFOLD_VIDEO=tty, but standard input and output are no terminal"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos) << "no alternate screen on a pipe";
}

}  // namespace
}  // namespace ranfold::tty_test
