// Container reader and page table.
#pragma once
#include "host/types.h"

namespace ranfold {

struct PageRec {
  DWord pagepos;   // first byte of the coded data; 0 = not found yet
  DWord pageend;   // just past the coded data; 0 = the file's end
  Word lines;      // announced, then decoded, line count; 0 = none
  char* datetime;  // owned text or null
  char* faxid;     // owned text or null
  Byte high;       // fine resolution
  Byte pagenum;    // 0 = not numbered yet
  // How the page's data is to be read, where its container says so (TIFF):
  Byte msbfirst = 0;  // the first bit of each byte is its most significant one
  Byte invert = 0;    // black and white are exchanged (a set bit is black)
  Byte exact = 0;     // the data ends at pageend: nothing after it is decoded
  Word width = SCANPIXELS;  // pixels a whole line has
  Word xres = 0;            // pixels per inch across, when the file says; 0 = 204
};

constexpr int MAXPTAB = 101;  // entry 0, 99 pages at most, the look-ahead entry
constexpr int MAXFAXPAGES = 99;

extern PageRec ptab[MAXPTAB];
extern Word page;
extern Word maxpages;

void addpage(Word page, const PageRec& npage);
void delptabrec(Word i);
void delpage(Word& page);
void finptab();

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

// Null when the file cannot be opened (notfax tells when it is a directory).
const char* readhead(const char* fn, Bool full);
const char* ft2str(DWord packed);
char* fid2str(const char* field, Word width);

}  // namespace ranfold
