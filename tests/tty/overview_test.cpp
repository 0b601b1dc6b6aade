// The page overview in a terminal with kitty graphics: among the pictures
// the viewer sends is the overview as the snapshot of the same moment holds
// it, every picture of its grid drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "common.h"
#include "screens.h"

namespace ranfold::tty_test {
namespace {

constexpr int COLS = 100, ROWS = 40, CELLW = 10, CELLH = 20;

// A terminal that answers the device attributes and the kitty query.
std::string kittyterminal(const std::string& out, bool& answered) {
  if (answered || out.find("\x1b[c") == std::string::npos) return "";
  answered = true;
  std::string reply = out.find("\x1b_Gi=31,") != std::string::npos ? "\x1b_Gi=31;OK\x1b\\" : "";
  return reply + "\x1b[?62;22c";
}

struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
};
Grey readpgm(const fs::path& p) {
  Grey g;
  std::ifstream in(p, std::ios::binary);
  std::string magic;
  int most = 0;
  in >> magic >> g.width >> g.height >> most;
  in.get();
  if (magic != "P5" || most != 255) return Grey{};
  g.px.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.px.data()), static_cast<std::streamsize>(g.px.size()));
  return g;
}

// The pixels where the canvas is not the snapshot, black below half light.
long mismatches(const Canvas& c, const Grey& shot) {
  long wrong = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      wrong += c.at(x, y) != (shot.px[static_cast<std::size_t>(y) * shot.width + x] < 128 ? 1 : 0) ? 1 : 0;
  return wrong;
}

TEST(TerminalOverview, ThePicturesSentShowTheOverviewAsTheSnapshot) {
  TempDir dir;
  auto answered = std::make_shared<bool>(false);
  PtyRun run = run_in_pty({"RANFOLD_VIDEO=tty", "RANFOLD_VIEW=page", "TERM=xterm-256color",
                           "RANFOLD_KEYS=O await snap:" + (dir / "grid.pgm").string()},
                          {sample(dir).string()}, COLS, ROWS, COLS * CELLW, ROWS * CELLH,
                          [answered](const std::string& out) { return kittyterminal(out, *answered); });
  EXPECT_EQ(run.status, 0);
  Grey shot = readpgm(dir / "grid.pgm");
  ASSERT_GT(shot.width, 0);
  // The frames sent one after the other; after the overview the page view
  // comes back as the script's end leaves it.
  long best = -1;
  for (std::size_t at = run.output.find("\x1b_Ga=T"); at != std::string::npos; at = run.output.find("\x1b_Ga=T", at + 1)) {
    std::size_t next = run.output.find("\x1b_Ga=T", at + 1);
    Canvas c(COLS * CELLW, ROWS * CELLH);
    draw_kitty(run.output.substr(0, next), CELLW, CELLH, c);
    long wrong = mismatches(c, shot);
    if (best < 0 || wrong < best) best = wrong;
  }
  EXPECT_EQ(best, 0) << "no picture sent is the overview";
}

}  // namespace
}  // namespace ranfold::tty_test
