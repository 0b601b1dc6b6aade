// Container reader and page table.
#pragma once
#include <cstddef>
#include <deque>

#include "host/types.h"

namespace ranfold {

// How a page is coded.
enum Coding : Byte {
  CODEMH = 0,       // one-dimensional, EOLs
  CODEMR = 1,       // one- and two-dimensional, EOLs with tag bits
  CODEMMR = 2,      // two-dimensional, no EOLs
  CODEMHNOEOL = 3,  // one-dimensional, no EOLs, each row byte-aligned
  CODEUNKNOWN = 0xFF,  // a bare stream: recognised from its data when decoded
};

struct PageRec {
  DWord pagepos;   // first byte of the coded data; 0 = not found yet
  DWord pageend;   // just past the coded data; 0 = the file's end
  Word lines;      // announced, then decoded, line count; 0 = none
  char* datetime;  // owned text or null
  char* faxid;     // owned text or null
  Byte high;       // fine resolution
  Word pagenum;    // 0 = not numbered yet
  // How the page's data is to be read, where its container says so (TIFF):
  Byte msbfirst = 0;  // the first bit of each byte is its most significant one
  Byte invert = 0;    // black and white are exchanged (a set bit is black)
  Byte exact = 0;     // the data ends at pageend: nothing after it is decoded
  Word width = SCANPIXELS;  // pixels a whole line has
  Word xres = 0;            // pixels per inch across, when the file says; 0 = 204
  Byte coding = CODEMH;  // a Coding
  // Lines decoded and not kept in front of the page's first line: a piece of
  // a cut two-dimensional page starts where the page starts, since its lines
  // are coded against the ones before.
  Word skip = 0;
};

// Entry 0, the pages and the look-ahead entry. Page indexes are 16-bit, so
// the table holds at most 65,534 pages.
constexpr int MAXPTAB = 65536;
constexpr int MAXFAXPAGES = MAXPTAB - 2;

// The page table grows as pages are found: an entry past its end is made,
// empty, when it is first used. Growing moves no entry, so a reference to
// one stays valid while the decoder adds pages.
class PageTable {
 public:
  PageRec& operator[](std::size_t i);
  std::size_t size() const { return rows_.size(); }
  std::deque<PageRec>::iterator begin() { return rows_.begin(); }
  std::deque<PageRec>::iterator end() { return rows_.end(); }
  // Empty entries only, as many as a file of a hundred pages takes; the
  // texts must have been freed (finptab).
  void clear();

 private:
  std::deque<PageRec> rows_ = std::deque<PageRec>(101);
};

extern PageTable ptab;
extern Word page;
extern Word maxpages;

void addpage(Word page, const PageRec& npage);
void delptabrec(Word i);
void delpage(Word& page);
void finptab();
// The text of `field` in the nearest entry at or below `page` down to entry
// `lowest` (entry 0 holds the file's own), or null when none has one.
const char* nearesttext(Word page, char* PageRec::*field, Word lowest);

// The labels of the status line and the pictures, overwritten by the next
// call: the page's name in the fax ("7", "7B" for the second piece of a cut
// page); the length of `lines` lines of a fine or a normal page; the share of
// damaged lines in percent, 100 for a page without lines.
extern char namepage[16];
extern char lenpage[12];
const char* pagename(Word page);
const char* pagelen(Word lines, Bool fine);
Word pagebad(Word lines, Word badlines);

enum FaxType : Word { UNKNOWN = 0, ZFAX = 1, QFAX = 2, SFAX = 3, KFAX = 4, TIFF = 5 };
extern const char* const faxtypename[12];

extern File faxfile;
extern DWord faxsize;
extern char timestr[22];
// The most lines the decoder hands over for one page: a page longer than
// that goes on in a new entry of the table (MAXPAGELINES, set by readhead;
// the tests make it smaller). Pieces of the length the user asks for are
// cut from the whole page by the page walk, not here.
constexpr Word MAXPAGELINES = 65520;
extern Word maxscanread;

// The kind of the open file, and the language-file text that says why it is
// no fax when its first bytes or its pages already tell (0 when they do not):
// a picture, a document, text, an empty file, a directory, a TIFF file
// without a black-and-white page. The decoder judges a bare stream further
// (nofax).
extern FaxType faxkind;
extern Word notfax;
constexpr Word NOTFAXTEXT = 110;  // "%s is not a fax file (%s)"
constexpr Word NOCODINGTEXT = 118;

// Opens the file and lists every page its headers reveal; returns the
// container's type label, or null when the file cannot be opened (notfax
// tells when it is a directory).
const char* readhead(const char* fn);
// Closes the fax file and empties the page table.
void closefax();
const char* ft2str(DWord packed);
// The first `width` characters of a sender or date field, TEXTMAX at most,
// control bytes shown as '?', trailing blanks cut; an owned text, or null
// when nothing is left.
constexpr int TEXTMAX = 20;
char* fid2str(const char* field, Word width);

// While the headers are read, the work buffer starts with the file's first
// HEADSIZE bytes, of which the file really filled headlen.
constexpr int HEADSIZE = 1024;
extern Word headlen;

// Little-endian numbers in the file's bytes.
inline Word getword(const Byte* p) { return static_cast<Word>(p[0] | p[1] << 8); }
inline DWord getdword(const Byte* p) {
  return static_cast<DWord>(getword(p)) | static_cast<DWord>(getword(p + 2)) << 16;
}

// Writes "%d-%b-%y %H:%M" with English month names into `out` (at least
// TEXTMAX bytes), whatever the locale; a month outside 1 to 12 shows as "???".
void datetext(char* out, int day, int month, int year, int hour, int minute);

}  // namespace ranfold
