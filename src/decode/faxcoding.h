// Line decoders of every coding a fax page may have beside plain
// one-dimensional coding with EOLs: MR (T.4 two-dimensional, a tag bit after
// each EOL), MMR (T.6: no EOLs, the first reference line all white, the end
// of the page an EOFB or the end of its data) and one-dimensional coding
// without EOLs, each row starting on a byte boundary (TIFF's "CCITT RLE").
//
// They read the page through the bit reader of faxread.h, like d1decode, and
// decode a line of `columns` pixels into the caller's buffer: (columns + 7)
// / 8 bytes, leftmost pixel in the most significant bit, a set bit white, the
// bits past the last pixel set. Each returns the line's length in pixels:
// `columns` for a whole line, 0 for an empty one (an EOL with no codes before
// it), anything else for a damaged one; linebad says whether the line is
// damaged, which a line of the right length can be too.
#pragma once
#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {


// The widest line the decoders take.
constexpr Word MAXCOLUMNS = 8192;

// The line last decoded is damaged: its own codes are wrong (invalid codes,
// changes past the line's end, a length other than columns, the end of the
// data inside it), or it was decoded against a reference line that was.
extern Bool linebad;
// The line last decoded was coded in two dimensions.
extern Bool line2d;
// MMR and rows without EOLs: the page's data holds no further line (an EOFB,
// the end of the data, or a line the end of the data cut). Further calls
// return 0 and read nothing.
extern Bool codingend;

// MMR: the line of the page (counted from 1) from which on every line is
// damaged; 0 when none is. Set by the page decoder.
extern Word damagestart;
// The page warning that names that line.
constexpr Word DAMAGEDFROMTEXT = 130;
// The warning of a page whose start the pages before it do not give.
constexpr Word UNPLACEDTEXT = 131;
// The warning of a two-dimensional page too long to be cut into pieces
// further; it names the line it ends after.
constexpr Word OVERLONGTEXT = 132;

// For a page of `columns` pixels (1 to MAXCOLUMNS) coded as `c`: the first
// reference line all white, the first line coded in one dimension. Called
// after readinit. `aligned`: MMR whose every line starts on a byte boundary.
void lineinit(Coding c, Word columns, bool aligned = false);
// The coding and width lineinit was given.
Coding linecoding();
Word linecolumns();

// MR: the line in the coding the tag bit after the previous EOL gave, up to
// and including its EOL and the tag bit after it. A two-dimensional line
// after a damaged line counts as damaged until the next one-dimensional line.
Word mrdecode(Byte* line);
// MMR: the next line; from the first damaged line on, every line is damaged.
// Reads nothing past the page's end (pageend).
Word mmrdecode(Byte* line);
// One-dimensional rows without EOLs. Reads nothing past the page's end.
Word rledecode(Byte* line);
// Whichever of the three lineinit was given (MH: d1decode, 1728 pixels).
Word linedecode(Byte* line);

}  // namespace ranfold
