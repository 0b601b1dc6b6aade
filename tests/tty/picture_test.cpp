// The terminal's picture formats from pixels built here: scaling keeps thin
// strokes, braille and half blocks put each pixel on its dot, and a sixel
// image read back is the picture it was made from.
#include <gtest/gtest.h>

#include "host/tty/picture.h"
#include "screens.h"

namespace ranfold::host {
namespace {

// Frame rows of 80 bytes, a set bit white: all white but for the black
// pixels listed.
std::vector<Byte> frame_with(int rows, const std::vector<std::pair<int, int>>& black) {
  std::vector<Byte> f(static_cast<std::size_t>(rows) * 80, 0xFF);
  for (auto [x, y] : black) f[static_cast<std::size_t>(y) * 80 + x / 8] &= static_cast<Byte>(~(0x80 >> (x % 8)));
  return f;
}

struct ScaleCase {
  const char* what;
  int w, h;                               // scaled size of a 640x12 frame
  std::vector<std::pair<int, int>> dark;  // black frame pixels
  int x, y;                               // a pixel of the scaled picture
  bool black;
};

const ScaleCase scales[] = {
    {"whole size keeps a pixel", 640, 12, {{5, 3}}, 5, 3, true},
    {"whole size keeps white", 640, 12, {{5, 3}}, 6, 3, false},
    {"doubled: both copies", 1280, 24, {{5, 3}}, 11, 7, true},
    {"halved: one of four is white", 320, 6, {{4, 2}}, 2, 1, false},
    {"halved: two of four are black", 320, 6, {{4, 2}, {5, 2}}, 2, 1, true},
    {"a third: 3 of 9 black keeps a stroke", 213, 4, {{0, 0}, {0, 1}, {0, 2}}, 0, 0, true},
    {"a third: 2 of 9 black is paper", 213, 4, {{0, 0}, {0, 1}}, 0, 0, false},
};

TEST(TerminalPicture, ScalingKeepsStrokes) {
  for (const ScaleCase& c : scales) {
    std::vector<Byte> f = frame_with(12, c.dark);
    Scaled s;
    s.set(640, 12, c.w, c.h);
    EXPECT_EQ(s.black(f.data(), c.x, c.y), c.black) << c.what;
  }
}

TEST(TerminalPicture, ChangedFrameRowsReachTheirScaledRows) {
  Scaled s;
  s.set(640, 464, 200, 145);
  for (int row : {0, 1, 100, 463}) {
    int a = s.first_row(row), b = s.last_row(row);
    ASSERT_LE(a, b) << row;
    // Every scaled row that covers the frame row is in the range, and no other.
    for (int y = 0; y < 145; ++y) {
      bool covers = y * 464 / 145 <= row && row < std::max((y + 1) * 464 / 145, y * 464 / 145 + 1);
      EXPECT_EQ(covers, y >= a && y <= b) << row << " " << y;
    }
  }
}

struct CellCase {
  const char* what;
  CellKind kind;
  std::vector<std::pair<int, int>> dark;  // black pixels of a 4x4 picture
  std::vector<std::uint32_t> row0;        // the characters of the first cell row
};

const CellCase cellcases[] = {
    {"empty braille cells are blanks", CellKind::BRAILLE, {}, {U' ', U' '}},
    {"braille dot 1", CellKind::BRAILLE, {{0, 0}}, {0x2801, U' '}},
    {"braille dot 8", CellKind::BRAILLE, {{1, 3}}, {0x2880, U' '}},
    {"braille dots 7 and 4, second cell", CellKind::BRAILLE, {{2, 3}, {3, 0}}, {U' ', 0x2848}},
    {"full braille cell", CellKind::BRAILLE, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}, {0x28FF, U' '}},
    {"upper half block", CellKind::BLOCKS, {{1, 0}}, {U' ', 0x2580, U' ', U' '}},
    {"lower half block", CellKind::BLOCKS, {{2, 1}}, {U' ', U' ', 0x2584, U' '}},
    {"full block", CellKind::BLOCKS, {{3, 0}, {3, 1}}, {U' ', U' ', U' ', 0x2588}},
};

TEST(TerminalPicture, CellsPutEachPixelOnItsDot) {
  for (const CellCase& c : cellcases) {
    Pixels p;
    p.resize(4, 4);
    for (auto [x, y] : c.dark) p.black[static_cast<std::size_t>(y) * 4 + x] = 1;
    std::vector<std::uint32_t> out;
    cell_row(c.kind, p, 0, static_cast<int>(c.row0.size()), out);
    EXPECT_EQ(out, c.row0) << c.what;
  }
}

TEST(TerminalPicture, SixelReadBackIsThePicture) {
  // Runs of all lengths, both colours, a height that is not a multiple of 6.
  Pixels p;
  p.resize(97, 23);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.black[static_cast<std::size_t>(y) * p.width + x] = ((x / (1 + y % 7)) + y) % 3 == 0;
  std::string image = sixel_image(p, 0, 24);
  tty_test::Canvas c(100, 30);
  tty_test::draw_sixel(image, 0, 0, c);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      int want = x < p.width && y < p.height ? p.at(x, y) : -1;  // rows past the picture stay as they were
      ASSERT_EQ(c.at(x, y), want) << x << "," << y;
    }
}

}  // namespace
}  // namespace ranfold::host

#include "host/tty/cellmode.h"

namespace ranfold::host {
namespace {

// Without pictures: braille keeps four times the pixels of half blocks in
// the same cells, so it wins until both keep the whole screen; then, and
// where neither can be drawn, the solid half blocks. A font without braille
// (the Linux console's) leaves half blocks.
TEST(CellMode, TheOneThatKeepsMostOfThePage) {
  constexpr int W = 640, H = 464;  // the fax rows of the VGA screen
  const struct {
    int cols, rows;
    bool braille, blocks;
    CellKind want;
  } cases[] = {
      {80, 24, true, true, CellKind::BRAILLE},     // 160x92 dots against 80x46
      {80, 24, false, true, CellKind::BLOCKS},     // no braille in the font
      {80, 24, true, false, CellKind::BRAILLE},
      {80, 24, false, false, CellKind::BLOCKS},
      {400, 300, true, true, CellKind::BRAILLE},   // braille whole, blocks at 62 %
      {640, 233, true, true, CellKind::BLOCKS},    // both whole: solid ink
      {639, 233, true, true, CellKind::BRAILLE},   // blocks one column short
      {640, 232, true, true, CellKind::BRAILLE},   // blocks one row short
      {1, 2, true, true, CellKind::BRAILLE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(legible_cells(c.cols, c.rows, W, H, c.braille, c.blocks), c.want)
        << c.cols << "x" << c.rows << " braille " << c.braille << " blocks " << c.blocks;
}

// A terminal that is no Linux console is taken to draw every character.
TEST(CellMode, TerminalEmulatorsDrawEverything) {
  const std::uint32_t braille[] = {0x2800, 0x28FF};
  EXPECT_TRUE(terminal_draws(braille, 2));
}

}  // namespace
}  // namespace ranfold::host
