// Bit reader, line decoder and page decoder.
#pragma once
#include "container/faxhead.h"
#include "host/types.h"

namespace ranfold {

extern Byte* faxptr;
extern Byte* faxend;
extern Word bytesread;
extern DWord blockpos;
extern DWord faxpos;
extern DWord pageend;
extern Bool endoffile;
extern Bool endofpage;
extern Bool notfoundRTC;
extern Word curbyte;
extern Word bufbit;
// The line being decoded: lines of pages up to SCANPIXELS wide take its
// first SCANBYTES bytes, wider ones (width + 7) / 8.
extern Byte scanlinebuf[MAXSCANBYTES];
extern Bool blankline;
// The lines of the page handed to writescan so far, and the damaged ones
// among them.
extern Word decoded;
extern Word badlines;
// d1decode walks the code trees bit by bit, the definition of decoding,
// instead of taking several bits at a time (for checking the one against the
// other).
extern Bool serialdecode;

// For a page whose data starts at faxpos; the caller then sets pageend and
// moves the file to faxpos. No byte is read yet: faxptr stays at the buffer
// start and the first bit comes from readblock.
void readinit();
// How the page's bytes are read, after readinit: `msbfirst` when the first
// bit of each byte is its most significant one (the bit-order option turns
// that round once more), `exact` when nothing after pageend belongs to the
// page: the data then ends there as at the end of the file, only without the
// complaint that the end-of-page code is missing.
void readform(Bool msbfirst, Bool exact);
// The width of the page's lines (1 to MAXSCANPIXELS): a line of this many
// pixels is whole. readinit sets SCANPIXELS.
void setlinewidth(Word pixels);
Word linewidth();
// The bytes of scanlinebuf a line fills: SCANBYTES at the least.
Word linebytes();
// Called when the read position reaches faxend: refills the buffer when it is
// used up, else hands out the next byte past the page end. Returns the byte.
Word readblock();
// The next line into scanlinebuf: 1728 for a good line, 0 for an empty one,
// any other value for a damaged one (at most 0xFFFF, so an overlong line
// never reads as a short or good one).
Word d1decode();
// Reads up to and including the next EOL wherever it lies, even inside what
// would be a code; brings faxpos up to date.
void skiptoeol();
// Between lines, where nothing but 0 bits follow the last bit taken: passes
// over those zero bytes in one go, up to the first byte that is not 0 or
// `limit`, keeping the last two to be read. However many zeros there were,
// the next line reads as the same fill and EOL (or as the same end of the
// data), so only the time changes.
void skipzeros(DWord limit);

enum DRes : Word { ESC = 0, NOSCAN = 1, OK = 2, INSPAGE = 3, ADDPAGE = 4, SPLITPAGE = 5 };
using WriteScan = Bool (*)(ScanRef scan, Bool bad);
using StatusFn = void (*)();

// Decodes the page of cpage, updating it, and fills npage with what follows.
DRes decodeblock(WriteScan writescan, StatusFn status, PageRec& cpage, PageRec& npage);
// The language-file text that says why the open file is no fax, 0 when it
// may be one: the container's reason, or, for a file of no known container,
// that the start of its data gives no whole line in either bit order.
Word nofax();
// Decodes page `page` of ptab and brings the table up to date; page may
// change when the page gave no line and was removed.
DRes decode(WriteScan writescan, StatusFn status, Word& page);

// The one warning the user sees for a page decoded with result `res` into
// `lines` lines where `expected` were announced (0 for none), in order of
// precedence: its message number (0 for none) and the number it shows.
struct PageWarning {
  int msg;
  unsigned arg;
};
constexpr int SPLITTEXT = 14;  // "The page is too long and was split into parts"
PageWarning pagewarning(DRes res, Word expected, Word lines);

}  // namespace ranfold
