// The sixel picture as a real terminal shows it: the viewer in xterm as a
// VT340 under Xvfb, its screen dumped and compared with the headless
// snapshot of the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common.h"

namespace ranfold::tty_test {
namespace {

constexpr int STATUSROWS = 16;
// The longest wait for the screen to show the frame.
constexpr auto PATIENCE = std::chrono::seconds(90);

struct Shot {
  int width = 0, height = 0;
  std::vector<int> black;  // 1 where the pixel is dark
  int at(int x, int y) const { return black[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM (P6, 8 bits) as dark and light pixels.
Shot read_ppm(const fs::path& p) {
  Shot s;
  std::string d = slurp(p);
  std::istringstream in(d);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  if (magic != "P6" || w <= 0 || h <= 0 || max != 255) return s;
  in.get();
  std::size_t at = static_cast<std::size_t>(in.tellg());
  if (d.size() < at + static_cast<std::size_t>(w) * h * 3) return s;
  s.width = w;
  s.height = h;
  s.black.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < s.black.size(); ++i) {
    int sum = static_cast<unsigned char>(d[at + i * 3]) + static_cast<unsigned char>(d[at + i * 3 + 1]) +
              static_cast<unsigned char>(d[at + i * 3 + 2]);
    s.black[i] = sum < 3 * 128 ? 1 : 0;
  }
  return s;
}

bool tools_present() {
  return std::system("command -v xterm >/dev/null && command -v Xvfb >/dev/null && command -v xwd >/dev/null && "
                     "command -v xwdtopnm >/dev/null") == 0;
}

// Pixels of the fax rows spread over the frame, black and white alike, to
// find the picture on the screen before comparing all of it.
std::vector<std::pair<int, int>> probes(const Bitmap& f) {
  std::vector<std::pair<int, int>> black, white;
  for (int y = STATUSROWS; y < f.height; y += 7)
    for (int x = 0; x < f.width; x += 5) (f.black(x, y) ? black : white).push_back({x, y - STATUSROWS});
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < black.size() && out.size() < 200; i += 1 + black.size() / 200) out.push_back(black[i]);
  for (std::size_t i = 0; i < white.size() && out.size() < 400; i += 1 + white.size() / 200) out.push_back(white[i]);
  return out;
}

// Where the frame's fax rows are on the screen, and how many of their
// pixels differ there; x is -1 when they are nowhere.
struct Placed {
  int x = -1, y = -1;
  int wrong = -1;
};

Placed place(const Bitmap& frame, const Shot& shot) {
  Placed p;
  auto pts = probes(frame);
  for (int oy = 0; oy + frame.height - STATUSROWS <= shot.height && p.x < 0; ++oy) {
    for (int ox = 0; ox + frame.width <= shot.width; ++ox) {
      bool same = true;
      for (auto [x, y] : pts) {
        if (shot.at(ox + x, oy + y) != frame.black(x, y + STATUSROWS)) {
          same = false;
          break;
        }
      }
      if (same) {
        p = {ox, oy, 0};
        break;
      }
    }
  }
  if (p.x < 0) return p;
  for (int y = 0; y < frame.height - STATUSROWS; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (shot.at(p.x + x, p.y + y) != frame.black(x, y + STATUSROWS)) ++p.wrong;
  return p;
}

// The terminal draws the picture while the screen is dumped again and
// again; the dumps are looked at until one shows the whole frame.
TEST(TerminalXterm, SixelPictureOnTheScreenIsTheFrame) {
  if (!tools_present()) GTEST_SKIP() << "xterm, Xvfb or the X dump tools are missing";
  TempDir dir;
  fs::path fax = sample(dir);
  std::string cmd = "sh " RANFOLD_SOURCE_DIR "/tests/tty/xterm.sh " RANFOLD_BIN_DIR "/ranfold '" + fax.string() + "' '" +
                    dir.path() + "'";
  FILE* script = popen(cmd.c_str(), "r");
  ASSERT_NE(script, nullptr);
  Bitmap frame;
  Shot shot;
  Placed placed;
  auto until = std::chrono::steady_clock::now() + PATIENCE;
  while (placed.wrong != 0 && std::chrono::steady_clock::now() < until) {
    if (frame.height == 0) frame = fixture::readpbm(dir.path("frame.pbm"));  // no rows until whole
    shot = read_ppm(dir / "shot.ppm");
    if (frame.height > 0 && shot.width > 0) placed = place(frame, shot);
    if (placed.wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::ofstream(dir / "enough").put('\n');
  EXPECT_EQ(pclose(script), 0);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  ASSERT_GT(shot.width, 640);
  ASSERT_GT(probes(frame).size(), 300u);
  ASSERT_GE(placed.x, 0) << "the page is not on the screen";
  EXPECT_EQ(placed.wrong, 0);
}

}  // namespace
}  // namespace ranfold::tty_test
