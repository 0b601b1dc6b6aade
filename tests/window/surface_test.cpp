// The window's surface presenter on SDL's dummy video driver, which keeps a
// window surface in memory: each page-view frame lands in the surface as
// its grey levels, and only the rows that changed since the frame before
// are sent to the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/sdl/surface.h"

namespace ranfold::host {
namespace {

class Surface : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 48;
  SDL_Window* win = nullptr;
  SurfacePresenter p;
  std::vector<Byte> frame = std::vector<Byte>(W * H, 255);

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    win = SDL_CreateWindow("surface", 0, 0, W, H, 0);
    ASSERT_NE(win, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (win != nullptr) SDL_DestroyWindow(win);
    SDL_Quit();
  }
  // The grey level of pixel (x, y) of the window's surface.
  int grey_at(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(win);
    Uint32 px = 0;
    std::memcpy(&px, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    EXPECT_TRUE(r == g && g == b);
    return r;
  }
  // The rows sent, as first and last of each run.
  std::vector<std::pair<int, int>> sent() const {
    std::vector<std::pair<int, int>> rows;
    for (const SDL_Rect& r : p.sent()) rows.push_back({r.y, r.y + r.h - 1});
    return rows;
  }
};

TEST_F(Surface, FramesLandAsTheirGreysAndOnlyChangedRowsAreSent) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) frame[y * W + x] = static_cast<Byte>((x * 4 + y) & 0xFF);
  p.page(win, frame.data(), W, H);
  using Rows = std::vector<std::pair<int, int>>;
  EXPECT_EQ(sent(), (Rows{{0, H - 1}})) << "the first frame goes whole";
  for (int y : {0, 7, H - 1})
    for (int x : {0, 13, W - 1}) EXPECT_EQ(grey_at(x, y), (x * 4 + y) & 0xFF) << x << "," << y;

  p.page(win, frame.data(), W, H);
  EXPECT_EQ(sent(), Rows{}) << "the same frame again sends nothing";

  frame[5 * W + 3] = 0;
  frame[6 * W + 60] = 0;
  frame[20 * W] = 0;
  frame[(H - 1) * W + W - 1] = 0;
  p.page(win, frame.data(), W, H);
  EXPECT_EQ(sent(), (Rows{{5, 6}, {20, 20}, {H - 1, H - 1}}));
  EXPECT_EQ(grey_at(60, 6), 0);
  EXPECT_EQ(grey_at(59, 6), (59 * 4 + 6) & 0xFF);

  p.forget();
  p.page(win, frame.data(), W, H);
  EXPECT_EQ(sent(), (Rows{{0, H - 1}})) << "after a resize the frame goes whole";
}

TEST_F(Surface, AFrameOfAnotherSizeGoesWholeAndIsCutToTheWindow) {
  p.page(win, frame.data(), W, H);
  std::vector<Byte> tall(static_cast<std::size_t>(W + 10) * (H + 10), 0);
  p.page(win, tall.data(), W + 10, H + 10);
  ASSERT_EQ(p.sent().size(), 1u);
  EXPECT_EQ(p.sent()[0].y, 0);
  EXPECT_EQ(p.sent()[0].h, H);
  EXPECT_EQ(p.sent()[0].w, W);
  EXPECT_EQ(grey_at(W - 1, H - 1), 0);
  int w = 0, h = 0;
  ASSERT_TRUE(p.page_size(win, &w, &h));
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
}

// The emulated screen between two page-view frames: the next page-view frame
// is written whole, as the screen has covered it.
TEST_F(Surface, TheScreenInBetweenMakesTheNextFrameWhole) {
  p.page(win, frame.data(), W, H);
  std::vector<Uint32> screen(640 * 480, 0xFF000000u);
  p.screen(win, screen.data(), 640, 480, 0, 479);
  EXPECT_EQ(grey_at(W / 2, H / 2), 0);
  p.page(win, frame.data(), W, H);
  using Rows = std::vector<std::pair<int, int>>;
  EXPECT_EQ(sent(), (Rows{{0, H - 1}}));
  EXPECT_EQ(grey_at(W / 2, H / 2), 255);
}

// The emulated screen stretched to the window's 4:3 picture: a changed row
// sends the picture's rows that show it, and only they change.
TEST_F(Surface, AChangedScreenRowSendsTheRowsThatShowIt) {
  constexpr int SW = 640, SH = 200;
  std::vector<Uint32> screen(SW * SH, 0xFF000000u);
  p.screen(win, screen.data(), SW, SH, 0, SH - 1);
  ASSERT_EQ(p.sent().size(), 1u);
  EXPECT_EQ(p.sent()[0].h, H) << "the first screen goes whole";
  // 64x48 is 4:3: the picture fills it; its row y shows screen row
  // (2y + 1) * 200 / 96, and row 24 shows the row changed.
  const int row = (2 * 24 + 1) * SH / (2 * H);
  for (int x = 0; x < SW; ++x) screen[row * SW + x] = 0xFFFFFFFFu;
  p.screen(win, screen.data(), SW, SH, row, row);
  std::vector<int> showing;
  for (int y = 0; y < H; ++y)
    if ((2 * y + 1) * SH / (2 * H) == row) showing.push_back(y);
  ASSERT_FALSE(showing.empty());
  ASSERT_EQ(p.sent().size(), 1u);
  EXPECT_EQ(p.sent()[0].y, showing.front());
  EXPECT_EQ(p.sent()[0].y + p.sent()[0].h - 1, showing.back());
  for (int y = 0; y < H; ++y) EXPECT_EQ(grey_at(W / 2, y), (2 * y + 1) * SH / (2 * H) == row ? 255 : 0) << y;
}

}  // namespace
}  // namespace ranfold::host
