// Container reader and page table.
#pragma once
#include <cstddef>
#include <deque>

#include "host/types.h"

namespace ranfold {

struct PageRec {
  DWord pagepos;   // first byte of the coded data; 0 = not found yet
  DWord pageend;   // just past the coded data; 0 = the file's end
  Word lines;      // announced, then decoded, line count; 0 = none
  char* datetime;  // owned text or null
  char* faxid;     // owned text or null
  Byte high;       // fine resolution
  Word pagenum;    // 0 = not numbered yet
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

const char* readhead(const char* fn, Bool full);
const char* ft2str(DWord packed);
char* fid2str(const char* field, Word width);

}  // namespace ranfold
