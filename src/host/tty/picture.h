// The fax rows of the frame as a terminal can show them (private to
// src/host): scaled to a size, then as sixel or kitty graphics, or as
// braille or block characters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

// A two-colour picture, one byte a pixel, 1 black.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Byte> black;
  void resize(int w, int h) {
    width = w;
    height = h;
    black.assign(static_cast<std::size_t>(w) * h, 0);
  }
  bool at(int x, int y) const { return black[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A frame's rows (80 bytes each, a set bit white) scaled to `width` x
// `height`. Each pixel of the picture covers a box of the frame's pixels
// and is black when at least a third of them are: thin strokes of a page
// survive a reduction.
class Scaled {
 public:
  void set(int srcwidth, int srcheight, int width, int height);
  int width() const { return w; }
  int height() const { return h; }
  // Of the picture's pixel rows, the first and the last that frame rows
  // `first` to `last` (counted from the picture's own first row) reach.
  int first_row(int first) const;
  int last_row(int last) const;
  // `rows` is the frame's row that the picture starts with.
  bool black(const Byte* rows, int x, int y) const;
  // Pixel rows `first` to `last` of the picture into `into` (of this size).
  void render(const Byte* rows, int first, int last, Pixels& into) const;

 private:
  int w = 0, h = 0;
  std::vector<int> x0, x1, y0, y1;
};

// DEC sixel, two colours, for picture rows `top` to `top` + `count` - 1
// (`count` a multiple of 6). Rows past the picture stay as they were.
std::string sixel_image(const Pixels& p, int top, int count);

// The kitty graphics protocol: picture rows `top` to `bottom` - 1 as image
// `id`, placed at the cursor, which stays where it is.
std::string kitty_image(const Pixels& p, int top, int bottom, int id);

// A grey picture (one byte a pixel, 0 black) whole, in 16 grey levels as
// DEC sixel, or as image `id` of the kitty graphics protocol.
std::string sixel_grey(const Byte* grey, int width, int height);
std::string kitty_grey(const Byte* grey, int width, int height, int id);

// One text row of characters, the picture's cells from column `left` of
// the picture: braille (2x4 dots a cell) or half blocks (1x2); black dots
// are the character's ink. Cells beyond the picture are blanks.
enum class CellKind { BRAILLE, BLOCKS };
int cell_width(CellKind k);   // pixels across a cell
int cell_height(CellKind k);  // pixel rows of a cell
void cell_row(CellKind k, const Pixels& p, int row, int cells, std::vector<std::uint32_t>& out);

}  // namespace ranfold::host
