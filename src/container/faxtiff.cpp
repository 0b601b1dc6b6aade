// The directory walk of TIFF-F and Korvel files. Every number read from the
// file is checked against the buffer and the file before it is used: the walk
// ends at the table's 99 pages, at a directory seen before, and at anything
// that cannot be read in full.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "container/faxtiff.h"
#include "host/file.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {

namespace {

constexpr int TEXTMAX = 20;  // at most this many characters of a text are kept
constexpr Word TSHORT = 3;   // field types whose values are not 32 bits wide
constexpr Word TBYTE = 1;
constexpr Word TASCII = 2;
constexpr DWord SCRATCHSIZE = FAXBUFSIZE - SCRATCH;

// The entries of one directory that the reader uses; when a tag occurs twice
// the later entry wins.
struct DirRecs {
  const IfdRec* stripoffsets = nullptr;
  const IfdRec* stripbytecounts = nullptr;
  const IfdRec* imagelength = nullptr;
  const IfdRec* yresolution = nullptr;
  const IfdRec* resolutionunit = nullptr;
  const IfdRec* documentname = nullptr;
  const IfdRec* datetime = nullptr;
  bool fillorder = false;
};

struct Walk {
  char* oldfaxid;
  char* olddatetime;
  // TIFF writers leave out a FillOrder of 1, the TIFF default; the mailer's
  // own container is read as it always was.
  bool tiffdefault;
  Bool fillorder = FALSE;
  Bool photometric = FALSE;
  Bool fine = FALSE;
};

IfdRec entryat(const Byte* p) {
  return IfdRec{getword(p), getword(p + 2), getdword(p + 4), getdword(p + 8)};
}

// The value field as the bytes it holds in the file.
void fieldbytes(const IfdRec& r, Byte out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<Byte>(r.value >> (8 * i));
}

unsigned valuesize(const IfdRec& r) {
  if (r.type == TSHORT) return 2;
  if (r.type == TBYTE || r.type == TASCII) return 1;
  return 4;
}

// Value `i` of an entry: inside the entry when all values fit in 4 bytes,
// else read from the file. A SHORT or BYTE value sits in the low bytes.
bool valueat(const IfdRec& r, DWord i, DWord& out) {
  unsigned size = valuesize(r);
  unsigned long long total = static_cast<unsigned long long>(r.count) * size;
  unsigned long long off = static_cast<unsigned long long>(i) * size;
  const Byte* p;
  Byte inlined[4];
  if (total <= 4) {
    fieldbytes(r, inlined);
    p = inlined + off;
  } else {
    unsigned long long pos = r.value + off;
    if (pos > 0xFFFFFFFFULL) return false;
    p = rec2val(static_cast<DWord>(pos), size);
    if (p == nullptr) return false;
  }
  out = size == 4 ? getdword(p) : size == 2 ? getword(p) : p[0];
  return true;
}

bool firstvalue(const IfdRec* r, DWord& out) { return r && r->count > 0 && valueat(*r, 0, out); }

// The characters of an ASCII entry: a value of 4 bytes or fewer stands in the
// entry itself, as TIFF stores it. Only the characters kept are read.
char* asciitext(const IfdRec& r, bool& readable) {
  Word n = static_cast<Word>(r.count > TEXTMAX ? TEXTMAX : r.count);
  readable = true;
  if (n == 0) return nullptr;
  if (r.count <= 4) {
    Byte inlined[4];
    fieldbytes(r, inlined);
    return fid2str(reinterpret_cast<const char*>(inlined), n);
  }
  const Byte* p = rec2val(r.value, n);
  readable = p != nullptr;
  return p ? fid2str(reinterpret_cast<const char*>(p), n) : nullptr;
}

// "1997:03:05 14:30:00" becomes "05-Mar-97 14:30"; a text that is no such
// date, or names an impossible one, stays as it was written.
void reformatdate(char* text) {
  int year, month, day, hour, minute, second;
  if (std::sscanf(text, "%d:%d:%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 6) return;
  bool valid = year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
               hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
  if (valid) datetext(text, day, month, year, hour, minute);
}

// The page's strips run from the first offset to the end of the last strip;
// a page of several strips written one after another decodes as one stream.
// Without byte counts the end stays open (0): the decoder then stops at the
// page's end-of-page code, not at a guess taken from the page before.
void setstrips(PageRec& pg, const DirRecs& d) {
  DWord first = 0;
  if (!firstvalue(d.stripoffsets, first)) return;
  pg.pagepos = first > faxsize ? faxsize : first;
  DWord n = d.stripoffsets->count;
  DWord last = first;
  DWord bytes = 0;
  if (!d.stripbytecounts || d.stripbytecounts->count == 0) return;
  if (n > 1 && !valueat(*d.stripoffsets, n - 1, last)) return;
  DWord bn = d.stripbytecounts->count;
  if (!valueat(*d.stripbytecounts, bn - 1, bytes)) return;
  unsigned long long end = static_cast<unsigned long long>(last < first ? first : last) + bytes;
  pg.pageend = end > faxsize ? faxsize : static_cast<DWord>(end);
}

// Fine when over 100 lines per inch or 40 per centimetre; the unit counts
// wherever it stands in the directory, and the value is the true ratio.
bool finepage(const DirRecs& d) {
  if (!d.yresolution || d.yresolution->count == 0) return false;
  const Byte* p = rec2val(d.yresolution->value, 8);
  if (p == nullptr) return false;
  unsigned long long num = getdword(p);
  unsigned long long den = getdword(p + 4);
  if (den == 0) den = 1;
  DWord unit = 2;
  firstvalue(d.resolutionunit, unit);
  unsigned long long limit = unit == 2 ? 100 : 40;
  return num > limit * den;
}

void settexts(PageRec& pg, const DirRecs& d, Walk& w) {
  if (d.documentname) pg.faxid = rec2str(*d.documentname, w.oldfaxid);
  if (d.datetime) pg.datetime = rec2time(*d.datetime, w.olddatetime);
}

void collect(const IfdRec& r, DirRecs& d, Walk& w) {
  DWord v = 0;
  switch (r.tag) {
    case IFDstripoffsets: d.stripoffsets = &r; break;
    case IFDstripbytecounts: d.stripbytecounts = &r; break;
    case IFDimagelength: d.imagelength = &r; break;
    case IFDyresolution: d.yresolution = &r; break;
    case IFDresolutionunit: d.resolutionunit = &r; break;
    case IFDdocumentname: d.documentname = &r; break;
    case IFDdatetime: d.datetime = &r; break;
    case IFDphotometricinterpretation:
      w.photometric = (firstvalue(&r, v) && v == 1) ? TRUE : FALSE;
      break;
    case IFDfillorder:
      d.fillorder = true;
      w.fillorder = (firstvalue(&r, v) && v == 1) ? TRUE : FALSE;
      break;
    default: break;
  }
}

// Reads the directory at `pos` into its area; false when it is not all there.
bool readdir(DWord pos, Word& count) {
  if (host::lseek(faxfile, pos) < 0) return false;
  long got = host::read(faxfile, faxbuf + IFDAREA, IFDSIZE);
  if (got < 2) return false;
  count = getword(faxbuf + IFDAREA);
  return got >= 2 + 12L * count + 4;
}

// One directory gives one page; returns the position of the next directory.
DWord readpage(PageRec& pg, Word count, Walk& w) {
  const Byte* base = faxbuf + IFDAREA + 2;
  IfdRec recs[(IFDSIZE - 6) / 12];
  DirRecs d;
  for (Word i = 0; i < count; ++i) {
    recs[i] = entryat(base + 12 * i);
    collect(recs[i], d, w);
  }
  DWord next = getdword(base + 12 * count);
  if (!d.fillorder && w.tiffdefault) w.fillorder = TRUE;
  setstrips(pg, d);
  DWord lines = 0;
  if (firstvalue(d.imagelength, lines)) pg.lines = lines > 0xFFFF ? 0xFFFF : static_cast<Word>(lines);
  pg.high = finepage(d) ? 1 : 0;
  if (pg.high) w.fine = TRUE;
  settexts(pg, d, w);
  return next;
}

bool seenbefore(const DWord* seen, int n, DWord pos) {
  for (int i = 0; i < n; ++i)
    if (seen[i] == pos) return true;
  return false;
}

}  // namespace

const Byte* rec2val(DWord pos, DWord count) {
  if (static_cast<unsigned long long>(pos) + count <= headlen) return faxbuf + pos;
  if (count > SCRATCHSIZE) return nullptr;
  if (host::lseek(faxfile, pos) < 0) return nullptr;
  if (host::read(faxfile, faxbuf + SCRATCH, count) != static_cast<long>(count)) return nullptr;
  return faxbuf + SCRATCH;
}

char* rec2str(const IfdRec& rec, char*& oldfaxid) {
  bool readable = false;
  char* text = asciitext(rec, readable);
  if (!readable) return nullptr;
  if (text && oldfaxid && std::strcmp(text, oldfaxid) == 0) {
    std::free(text);
    return nullptr;
  }
  oldfaxid = text;
  return text;
}

char* rec2time(const IfdRec& rec, char*& olddatetime) {
  bool readable = false;
  char* text = asciitext(rec, readable);
  if (!readable) return nullptr;
  if (text) reformatdate(text);
  if (text && olddatetime && std::strcmp(text, olddatetime) == 0) {
    std::free(text);
    return nullptr;
  }
  olddatetime = text;
  return text;
}

Bool readtiff(DWord ifdpos, FaxType kind) {
  maxpages = 0;
  Walk w{ptab[0].faxid, ptab[0].datetime, kind == TIFF};
  DWord seen[MAXFAXPAGES];
  while (ifdpos != 0 && maxpages < MAXFAXPAGES && !seenbefore(seen, maxpages, ifdpos)) {
    Word count = 0;
    if (!readdir(ifdpos, count)) break;
    seen[maxpages] = ifdpos;
    ifdpos = readpage(ptab[maxpages + 1], count, w);
    ++maxpages;
  }
  if (w.fillorder) revbitord = revbitord ? FALSE : TRUE;
  if (w.photometric) inverse = inverse ? FALSE : TRUE;
  return w.fine;
}

}  // namespace ranfold
