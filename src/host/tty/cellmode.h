// Which characters draw the page in a terminal without pictures (private to
// src/host).
#pragma once
#include <cstdint>

#include "host/tty/picture.h"

namespace ranfold::host {

// Whether the terminal has a glyph for each of these characters. Only the
// Linux console tells (its font's Unicode map); any other terminal is taken
// to draw them, as terminal emulators fall back to fonts that do.
bool terminal_draws(const std::uint32_t* chars, int count);

// Of the character modes the terminal draws, the one that keeps the most of
// a picture of srcw x srch pixels legible in `cols` x `rows` cells (the
// first row is the status row): the largest share of its pixels, up to the
// whole. Where two keep all, or none can be drawn, half blocks, whose ink is
// solid where braille's is dots.
CellKind legible_cells(int cols, int rows, int srcw, int srch, bool braille, bool blocks);

}  // namespace ranfold::host
