// Reading back what the viewer sent to a terminal: the viewer run in a
// pseudo-terminal of a chosen size, and the sixel and kitty pictures of its
// output put together again as pixels.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ranfold::tty_test {

struct PtyRun {
  std::string output;  // every byte the program wrote
  int status = -1;     // exit status, -1 when it did not exit normally
};

// Runs build/bin/ranfold with `args` in a pseudo-terminal of `cols` x `rows`
// cells and `width` x `height` pixels, with `env` ("NAME=value") added.
// `answer` sees the output so far and gives what the terminal replies.
PtyRun run_in_pty(const std::vector<std::string>& env, const std::vector<std::string>& args, int cols, int rows,
                  int width, int height, const std::function<std::string(const std::string&)>& answer);

// A screen of pixels: -1 never drawn, 0 white, 1 black.
struct Canvas {
  int width = 0, height = 0;
  std::vector<int> px;
  Canvas(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h, -1) {}
  int at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, int v) {
    if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<std::size_t>(y) * width + x] = v;
  }
};

// Draws every sixel image (DCS ... q ... ST) of `output` at the cell the
// cursor was moved to before it (CSI row;col H), cells of `cellw` x `cellh`.
// Colours of a light level above half are white.
void draw_sixels(const std::string& output, int cellw, int cellh, Canvas& c);
// The same for kitty images (APC G ... ST, RGB, zlib, in pieces).
void draw_kitty(const std::string& output, int cellw, int cellh, Canvas& c);

// One sixel image drawn with its top left corner at x, y.
void draw_sixel(const std::string& dcs, int x, int y, Canvas& c);

}  // namespace ranfold::tty_test
