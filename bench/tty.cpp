// Cost of the terminal's pictures: a whole VGA frame of fax rows (640x464)
// scaled to a 100x40 terminal and turned into braille rows, into one sixel
// image at whole size, and into kitty strips of 20 rows; with the bytes each
// sends. Over a slow line the bytes count more than the time.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/tty/picture.h"
#include "timing.h"

using namespace ranfold::host;

namespace {

// Rows of a typed page: white paper with lines of dark strokes.
std::vector<ranfold::Byte> page(int rows) {
  std::vector<ranfold::Byte> f(static_cast<std::size_t>(rows) * 80, 0xFF);
  std::mt19937 rng(7);
  for (int y = 0; y < rows; ++y) {
    if (y % 24 >= 14) continue;
    for (int x = 4; x < 76; ++x) f[static_cast<std::size_t>(y) * 80 + x] = static_cast<ranfold::Byte>(rng() | rng());
  }
  return f;
}

}  // namespace

int main() {
  const int W = 640, H = 464;
  std::vector<ranfold::Byte> frame = page(H);
  std::size_t bytes = 0;

  Scaled small;
  small.set(W, H, 200, 145);  // braille dots of 100 columns, 37 rows
  Pixels dots;
  dots.resize(200, 145);
  std::vector<std::uint32_t> row;
  double braille = microseconds(50, [&] {
    small.render(frame.data(), 0, 144, dots);
    for (int t = 0; t < 37; ++t) cell_row(CellKind::BRAILLE, dots, t, 100, row);
  });
  std::printf("braille 100x37 cells: %.0f us a frame (scaling included), ~%d bytes\n", braille, 37 * 100 * 3);

  Scaled whole;
  whole.set(W, H, W, H);
  Pixels px;
  px.resize(W, H);
  whole.render(frame.data(), 0, H - 1, px);
  double sixel = microseconds(50, [&] { bytes = sixel_image(px, 0, 468).size(); });
  std::printf("sixel 640x468: %.0f us, %zu bytes\n", sixel, bytes);
  double kitty = microseconds(20, [&] {
    bytes = 0;
    for (int top = 0; top < H; top += 20) bytes += kitty_image(px, top, std::min(H, top + 20), 1).size();
  });
  std::printf("kitty 24 strips of 20 rows: %.0f us, %zu bytes\n", kitty, bytes);
  double strip = microseconds(200, [&] { bytes = sixel_image(px, 200, 24).size(); });
  std::printf("sixel strip of one 20-row text row: %.0f us, %zu bytes\n", strip, bytes);
  return 0;
}
