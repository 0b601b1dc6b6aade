// The options the whole viewer reads: the fax file name and the settings of
// the command line, which the key commands may change later. Each option
// changes only through its setter, so one search finds every place that
// changes it; the file name is filled in by the command line alone.
#pragma once
#include "host/file.h"
#include "host/types.h"

namespace ranfold {

// The fax file name: the first argument as typed, with the default
// extension, and once the file is open the name as it was found. The host
// has no DOS path limit, so it holds a full Linux path.
extern char fn[host::MAXPATH];
extern Bool revbitord;   // the bytes hold their first bit in bit 7
extern Bool bitorderdef;  // revbitord was chosen by the user: a bare stream is not read the other way
extern Byte codingdef;    // the coding the user chose for a bare stream; CODEUNKNOWN (0xFF): recognised
extern Bool inverse;     // black and white swapped
extern Bool skipline;    // every other line is shown: the page is fine
extern Bool skipdef;     // skipline was chosen by the user, not by the page
extern Word displaybad;  // damaged lines: 0 pattern, 1 as decoded, N repeat
extern Word dispbaddef;  // the repeat distance the key command returns to
extern Bool silence;
extern Bool showinfo;
extern Word maxpagelen;   // millimetres, 0 for no limit
extern Word maxscanline;  // lines the store holds

void setrevbitord(Bool on);
void setbitorderdef(Bool on);
void setcodingdef(Byte coding);
void setinverse(Bool on);
void setskipline(Bool on);
void setskipdef(Bool on);
void setdisplaybad(Word mode);
void setdispbaddef(Word mode);
void setsilence(Bool on);
void setshowinfo(Bool on);
void setmaxpagelen(Word mm);
void setmaxscanline(Word n);

// All the options but the file name, to be put back as they were.
struct OptionRecord {
  Bool revbitord, bitorderdef;
  Byte codingdef;
  Bool inverse, skipline, skipdef;
  Word displaybad, dispbaddef;
  Bool silence, showinfo;
  Word maxpagelen, maxscanline;
};
OptionRecord saveoptions();
void restoreoptions(const OptionRecord& r);

// Millimetres of page into scan lines at 196 lines per inch for a fine page,
// 98 for a standard one, rounded to the nearest line. A length past what 16
// bits count is the longest there is: the remainder of a wrap would cut every
// page after a line or two.
Word mmtolines(Word mm, Bool fine);

}  // namespace ranfold
