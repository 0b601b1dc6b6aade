// The letters that tell apart the pieces of a cut page.
#pragma once

namespace ranfold {

// Room for the letters of any piece a page table can hold, terminator included.
constexpr int PIECELETTERS = 8;

// The letters of piece k (from 1) of a cut page: A to Z, then AA, AB, ...
// AZ, BA, ... ZZ, AAA, as columns of a spreadsheet are named, so that a
// label stays a number followed by capital letters however many pieces
// there are. `out` has room for PIECELETTERS characters.
void pieceletters(unsigned k, char* out);

}  // namespace ranfold
