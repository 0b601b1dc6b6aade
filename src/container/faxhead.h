// Container reader and page table.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "host/types.h"
#include "system/workbuf.h"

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
  DWord lines;     // announced, then decoded, line count; 0 = none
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
  Word yres = 0;            // lines per inch down, when the file says; 0 = 98 or 196 by `high`
  // A TIFF page's Compression (0 for a page of another container) and
  // Orientation (1 to 8, how its stored rows are meant to be seen: 1 as
  // stored, left to right from the top).
  Word compression = 0;
  Byte orientation = 1;
  // The fax coding of a TIFF page that libtiff read for the decoder (one in
  // tiles), which the decoder then reads as MH; CODEUNKNOWN for every other.
  Byte storedcoding = CODEUNKNOWN;
  // The directory does not give the bit order: the decoder takes the one
  // under which the first lines decode (Fax::nofax).
  Byte fillguess = 0;
  Byte coding = CODEMH;  // a Coding
  // Lines decoded and not kept in front of the page's first line: a piece of
  // a cut two-dimensional page starts where the page starts, since its lines
  // are coded against the ones before.
  DWord skip = 0;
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
  // A scratch entry that belongs to no page, for an index past MAXPTAB.
  PageRec outside_{};
};

// The kinds of container, and their names with the resolution ("ZFax/h").
enum FaxType : Word { UNKNOWN = 0, ZFAX = 1, QFAX = 2, SFAX = 3, KFAX = 4, TIFF = 5 };
// Characters: arrays rather than pointers keep the table in read-only data.
constexpr int FAXTYPENAMESIZE = 10;
extern const char faxtypename[12][FAXTYPENAMESIZE];

// The most lines the decoder hands over for one page: a page longer than
// that goes on in a new entry of the table (MAXPAGELINES, set by readhead;
// the tests make it smaller). Pieces of the length the user asks for are
// cut from the whole page by the page walk, not here.
constexpr Word MAXPAGELINES = 65520;
constexpr Word NOTFAXTEXT = 110;  // "%s is not a fax file (%s)"
constexpr Word NOCODINGTEXT = 118;

// While the headers are read, the work buffer starts with the file's first
// HEADSIZE bytes, of which the file really filled headlen.
constexpr int HEADSIZE = 1024;
// The first `width` characters of a sender or date field, TEXTMAX at most,
// control bytes shown as '?', trailing blanks cut; an owned text, or null
// when nothing is left.
constexpr int TEXTMAX = 20;

// How the user asked bare streams to be read: the bit order (and whether it
// was chosen, so that the other order is not tried), the coding, or
// CODEUNKNOWN to recognise it from the data, and the width of a line in
// pixels, or 0 to find it from the data.
struct ReadOptions {
  Bool revbitord = FALSE;   // the bytes hold their first bit in bit 7
  Bool bitorderdef = FALSE;
  Byte codingdef = CODEUNKNOWN;
  Word widthdef = 0;
};

// A directory of a TIFF file that gave no page: its number in the file (1 for
// the first) and the language-file text that says why.
struct LeftOut {
  Word page;
  Word reason;      // a message taking the page's number, then `why`
  std::string why;  // libtiff's own reason, where it read the page
};

// What the reader noticed of the file as a whole, where no page holds it (a
// chain of TIFF directories that loops or is cut off): a language-file text
// and the number it names.
struct FileNote {
  Word text;
  DWord arg;
};

// Everything the container readers know of one open file: the file, its
// kind, its page table and the pages left out, with the work buffer the
// headers are read through. Nothing in it is shared with another FaxFile.
struct FaxFile {
  explicit FaxFile(const ReadOptions& o = {});
  ~FaxFile();
  FaxFile(const FaxFile&) = delete;
  FaxFile& operator=(const FaxFile&) = delete;

  ReadOptions opts;
  std::vector<Byte> workbuf = std::vector<Byte>(FAXBUFSIZE);
  Byte* faxbuf = workbuf.data();  // FAXBUFSIZE bytes, never moved
  File faxfile = -1;
  DWord faxsize = 0;
  // The kind of the open file, and the language-file text that says why it
  // is no fax when its first bytes or its pages already tell (0 when they do
  // not): a picture, a document, text, an empty file, a directory, a TIFF
  // file without a black-and-white page. The decoder judges a bare stream
  // further (Fax::nofax).
  FaxType faxkind = UNKNOWN;
  Word notfax = 0;
  Word headlen = 0;
  // The most lines the decoder hands over for one page (MAXPAGELINES).
  Word maxscanread = 0;
  PageTable ptab;
  Word page = 1;
  Word maxpages = 0;
  // The directories that gave no page, in the order of the file.
  std::vector<LeftOut> leftpages;
  Word leftout = 0;
  // The notes of the file, in the order found.
  std::vector<FileNote> filenotes;
  char timestr[22] = "";
  // The labels of the status line and the pictures, overwritten by the next
  // call.
  char namepage[16] = "";
  char lenpage[12] = "";

  // Opens the file and lists every page its headers reveal; returns the
  // container's type label, or null when the file cannot be opened (notfax
  // tells when it is a directory).
  const char* readhead(const char* fn);
  // The same for a copy of `size` bytes in memory, read as a file named
  // `name` that has no file time.
  const char* readmemory(const Byte* data, std::size_t size, const char* name);
  // Closes the fax file and empties the page table.
  void closefax();

  void addpage(Word page, const PageRec& npage);
  void delptabrec(Word i);
  void delpage(Word& page);
  void finptab();
  // The text of `field` in the nearest entry at or below `page` down to
  // entry `lowest` (entry 0 holds the file's own), or null when none has one.
  const char* nearesttext(Word page, char* PageRec::*field, Word lowest);
  // The page's name in the fax ("7", "7B" for the second piece of a cut
  // page), in namepage; the length of `lines` lines of a fine or a normal
  // page, in lenpage.
  const char* pagename(Word page);
  const char* pagelen(Word lines, Bool fine);
  // The same in `perinch` lines per inch (0: by `fine`).
  const char* pagelenat(Word lines, Word perinch, Bool fine);
  // The date of a DOS file time, in timestr.
  const char* ft2str(DWord packed);

 private:
  const char* readopened(const char* path, bool filetime);
};

// The share of damaged lines in percent, 100 for a page without lines.
Word pagebad(Word lines, Word badlines);

char* fid2str(const char* field, Word width);

// Little-endian numbers in the file's bytes.
inline Word getword(const Byte* p) { return static_cast<Word>(p[0] | p[1] << 8); }
inline DWord getdword(const Byte* p) {
  return static_cast<DWord>(getword(p)) | static_cast<DWord>(getword(p + 2)) << 16;
}

// Writes "%d-%b-%y %H:%M" with English month names into `out` (at least
// TEXTMAX bytes), whatever the locale; a month outside 1 to 12 shows as "???".
void datetext(char* out, int day, int month, int year, int hour, int minute);

}  // namespace ranfold
