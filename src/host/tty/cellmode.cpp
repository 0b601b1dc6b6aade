/*
 * Weighs braille against half blocks by the scale each allows the picture; the font's Unicode map
 * tells the caller beforehand which can be drawn.
 */
#include "host/tty/cellmode.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace ranfold::host {
namespace {

// The share of the picture's pixels a mode keeps: its scale, at most 1.
double kept(CellKind k, int cols, int rows, int srcw, int srch) {
  double across = static_cast<double>(cols * cell_width(k)) / srcw;
  double down = static_cast<double>(std::max(1, rows - 1) * cell_height(k)) / srch;
  // The cap turns scales of 1.5 and 1.2 both into 1.0, a tie that legible_cells gives to half
  // blocks.
  return std::min({1.0, across, down});
}

}  // namespace

bool terminal_draws(const std::uint32_t* chars, int count) {
  // With room for no entries the kernel fails with ENOMEM but still fills in entry_ct, so that
  // error is let through.
  unimapdesc map = {};
  // The first call tells how many entries the map has.
  if (ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return true;
  std::vector<unipair> pairs(map.entry_ct);
  map.entries = pairs.data();
  if (pairs.empty() || ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0) return true;
  // The second call sets entry_ct again; entries past it were not filled.
  pairs.resize(map.entry_ct);
  for (int i = 0; i < count; ++i) {
    bool found = std::any_of(pairs.begin(), pairs.end(), [&](const unipair& p) { return p.unicode == chars[i]; });
    if (!found) return false;
  }
  return true;
}

CellKind legible_cells(int cols, int rows, int srcw, int srch, bool braille, bool blocks) {
  double b = braille ? kept(CellKind::BRAILLE, cols, rows, srcw, srch) : 0;
  double h = blocks ? kept(CellKind::BLOCKS, cols, rows, srcw, srch) : 0;
  return b > h ? CellKind::BRAILLE : CellKind::BLOCKS;
}

}  // namespace ranfold::host
