// The directory walk of TIFF-F and Korvel files. Every number read from the
// file is checked against the buffer and the file before it is used: the walk
// ends at the table's 99 pages, at a directory seen before, and at anything
// that cannot be read in full. Both byte orders are read, every value at the
// width its field type gives, and each page by its own directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "container/faxtiff.h"
#include "host/file.h"
#include "host/tiffpage.h"
#include "system/workbuf.h"

namespace ranfold {

namespace {

constexpr Word TBYTE = 1;    // field types whose values are not 32 bits wide
constexpr Word TASCII = 2;
constexpr Word TSHORT = 3;
constexpr Word TRATIONAL = 5;
constexpr Word TSBYTE = 6;
constexpr Word TUNDEFINED = 7;
constexpr Word TSSHORT = 8;
constexpr DWord SCRATCHSIZE = FAXBUFSIZE - SCRATCH;
constexpr DWord MAXSTRIPS = 65536;
constexpr unsigned long long GATHERSPARE = 16ull << 20;
// Pages keep the numbers of their directories, and the entry after the last
// page takes the next one: the walk ends where page numbers run out.
constexpr Word MAXDIRS = 254;  // more strips than any page of 65,535 lines needs

// Compression values of the directory, and the T4Options bit of two
// dimensions.
constexpr DWord NOCOMPRESSION = 1;
constexpr DWord CCITTRLE = 2;
constexpr DWord CCITTG3 = 3;
constexpr DWord CCITTG4 = 4;
constexpr DWord T4TWODIM = 1;
// The byte order, the signature and the first directory's position.
constexpr DWord TIFFHEADER = 8;

// The entries of one directory that the reader uses; when a tag occurs twice
// the later entry wins.
struct DirRecs {
  const IfdRec* stripoffsets = nullptr;
  const IfdRec* stripbytecounts = nullptr;
  const IfdRec* imagewidth = nullptr;
  const IfdRec* imagelength = nullptr;
  const IfdRec* xresolution = nullptr;
  const IfdRec* yresolution = nullptr;
  const IfdRec* resolutionunit = nullptr;
  const IfdRec* documentname = nullptr;
  const IfdRec* datetime = nullptr;
  const IfdRec* compression = nullptr;
  const IfdRec* t4options = nullptr;
  const IfdRec* bitspersample = nullptr;
  const IfdRec* samplesperpixel = nullptr;
  const IfdRec* photometric = nullptr;
  const IfdRec* fillorder = nullptr;
};

struct Walk {
  char* oldfaxid;
  char* olddatetime;
  // The mailer's own container keeps its file-wide rules: FillOrder and
  // Photometric of the last directory that has them hold for every page,
  // and a FillOrder left out is not the TIFF default.
  bool korvel;
  Bool fillorder = FALSE;
  Bool photometric = FALSE;
  Bool fine = FALSE;
  // Pages whose data must be gathered into one piece, or recoded by libtiff.
  bool gather = false;
  std::vector<std::vector<Byte>> data;  // by page entry, when gathered
  unsigned long long budget;            // bytes the gathered pages may still take
};

// One strip of a page, cut to the file.
struct Strip {
  DWord pos;
  DWord len;
};

// What a page's directory makes of it.

enum class Form { FAX, RECODE, NOTBILEVEL };

// The walk of one file's directories, over its own table, buffer and file.
struct Tiff {
  FaxFile& f;
  Byte* faxbuf;
  File& faxfile;
  DWord& faxsize;
  PageTable& ptab;
  Word& maxpages;
  Word& headlen;
  // The numbers of the file are in its own byte order: "II" little-endian,
  // "MM" big-endian.
  bool motorola = false;

  explicit Tiff(FaxFile& d)
      : f(d), faxbuf(d.faxbuf), faxfile(d.faxfile), faxsize(d.faxsize), ptab(d.ptab), maxpages(d.maxpages),
        headlen(d.headlen) {}

  Word get16(const Byte* p) {
    return motorola ? static_cast<Word>(p[0] << 8 | p[1]) : static_cast<Word>(p[0] | p[1] << 8);
  }
  DWord get32(const Byte* p) {
    return motorola ? static_cast<DWord>(get16(p)) << 16 | get16(p + 2)
                    : static_cast<DWord>(get16(p)) | static_cast<DWord>(get16(p + 2)) << 16;
  }



  IfdRec entryat(const Byte* p) {
    return IfdRec{get16(p), get16(p + 2), get32(p + 4), get32(p + 8)};
  }

  // The value field as the bytes it holds in the file.
  void fieldbytes(const IfdRec& r, Byte out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<Byte>(r.value >> (motorola ? 24 - 8 * i : 8 * i));
  }

  unsigned valuesize(const IfdRec& r) {
    if (r.type == TSHORT || r.type == TSSHORT) return 2;
    if (r.type == TBYTE || r.type == TASCII || r.type == TSBYTE || r.type == TUNDEFINED) return 1;
    if (r.type == TRATIONAL) return 8;
    return 4;
  }

  // Value `i` of an entry: inside the entry when all values fit in 4 bytes,
  // else read from the file. Of a RATIONAL, the numerator.
  bool valueat(const IfdRec& r, DWord i, DWord& out) {
    unsigned size = valuesize(r);
    unsigned long long total = static_cast<unsigned long long>(r.count) * size;
    unsigned long long off = static_cast<unsigned long long>(i) * size;
    if (i >= r.count) return false;
    const Byte* p;
    Byte inlined[4];
    if (total <= 4) {
      fieldbytes(r, inlined);
      p = inlined + off;
    } else {
      unsigned long long pos = r.value + off;
      if (pos > 0xFFFFFFFFULL) return false;
      p = rec2val(static_cast<DWord>(pos), size == 8 ? 4 : size);
      if (p == nullptr) return false;
    }
    out = size >= 4 ? get32(p) : size == 2 ? get16(p) : p[0];
    return true;
  }

  bool firstvalue(const IfdRec* r, DWord& out) { return r && valueat(*r, 0, out); }

  DWord valueor(const IfdRec* r, DWord none) {
    DWord v = none;
    return firstvalue(r, v) ? v : none;
  }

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
  static void reformatdate(char* text) {
    int year, month, day, hour, minute, second;
    if (std::sscanf(text, "%d:%d:%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 6) return;
    bool valid = year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
                 hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
    if (valid) datetext(text, day, month, year, hour, minute);
  }


  // The page's strips in the order listed, each exactly its byte count long
  // (but never past the end of the file); none without byte counts.
  std::vector<Strip> strips(const DirRecs& d) {
    std::vector<Strip> s;
    if (!d.stripoffsets || !d.stripbytecounts) return s;
    DWord n = d.stripoffsets->count < d.stripbytecounts->count ? d.stripoffsets->count : d.stripbytecounts->count;
    if (n > MAXSTRIPS) n = MAXSTRIPS;
    for (DWord i = 0; i < n; ++i) {
      DWord pos = 0, len = 0;
      if (!valueat(*d.stripoffsets, i, pos) || !valueat(*d.stripbytecounts, i, len)) break;
      if (pos > faxsize) pos = faxsize;
      if (len > faxsize - pos) len = faxsize - pos;
      s.push_back({pos, len});
    }
    return s;
  }

  // Strips that follow one another in the file are one run of bytes: the page
  // is read where it lies. Otherwise its bytes are gathered (see gatherpages).
  bool onerun(const std::vector<Strip>& s) {
    for (std::size_t i = 1; i < s.size(); ++i)
      if (s[i].pos != s[i - 1].pos + s[i - 1].len) return false;
    return true;
  }

  // The strips' bytes, one after another. A page is never longer than the
  // file, and all the gathered pages together stay within `budget`, which
  // they use up: strips listed again and again cannot make the copy grow
  // beyond any measure. What is cut off gives damaged lines or none.
  std::vector<Byte> readstrips(const std::vector<Strip>& s, unsigned long long& budget) {
    std::vector<Byte> out;
    for (const Strip& st : s) {
      std::size_t at = out.size();
      if (at + st.len > faxsize || at + st.len > budget) break;
      out.resize(at + st.len);
      if (st.len == 0) continue;
      long got = host::lseek(faxfile, st.pos) < 0 ? -1 : host::read(faxfile, out.data() + at, st.len);
      out.resize(at + (got > 0 ? static_cast<std::size_t>(got) : 0));
    }
    budget -= out.size();
    return out;
  }

  // Without byte counts the end stays open (0): the decoder then stops at the
  // page's end-of-page code, not at a guess taken from the page before.
  void setstrips(PageRec& pg, const DirRecs& d, Walk& w, Word entry) {
    DWord first = 0;
    if (!firstvalue(d.stripoffsets, first)) return;
    pg.pagepos = first > faxsize ? faxsize : first;
    std::vector<Strip> s = strips(d);
    if (s.empty()) return;
    pg.exact = 1;
    if (onerun(s)) {
      pg.pagepos = s.front().pos;
      pg.pageend = s.back().pos + s.back().len;
      return;
    }
    w.gather = true;
    w.data[entry] = readstrips(s, w.budget);
  }

  // Fine when over 100 lines per inch or 40 per centimetre; the unit counts
  // wherever it stands in the directory, and the value is the true ratio.
  bool finepage(const DirRecs& d) {
    if (!d.yresolution || d.yresolution->count == 0) return false;
    const Byte* p = rec2val(d.yresolution->value, 8);
    if (p == nullptr) return false;
    unsigned long long num = get32(p);
    unsigned long long den = get32(p + 4);
    if (den == 0) den = 1;
    DWord unit = valueor(d.resolutionunit, 2);
    unsigned long long limit = unit == 2 ? 100 : 40;
    return num > limit * den;
  }

  // A resolution as a ratio of two LONGs, in pixels per inch; 0 when unknown.
  DWord perinch(const IfdRec* r, const DirRecs& d) {
    if (!r || r->count == 0) return 0;
    const Byte* p = rec2val(r->value, 8);
    if (p == nullptr) return 0;
    unsigned long long num = get32(p), den = get32(p + 4);
    if (den == 0) return 0;
    if (valueor(d.resolutionunit, 2) == 3) num = num * 254 / 100;
    unsigned long long v = (num + den / 2) / den;
    return v > 0xFFFF ? 0 : static_cast<DWord>(v);
  }

  // The page's width: ImageWidth, up to the widest line read. Across, the
  // resolution counts where it is not the fax standard's (about 204 or 200).
  void setwidth(PageRec& pg, const DirRecs& d) {
    DWord w = valueor(d.imagewidth, SCANPIXELS);
    pg.width = static_cast<Word>(w == 0 ? SCANPIXELS : w > MAXSCANPIXELS ? MAXSCANPIXELS : w);
    DWord x = perinch(d.xresolution, d);
    pg.xres = static_cast<Word>(x >= 250 ? x : 0);
  }

  // Compression 2 is one-dimensional coding without EOLs, 3 coding with EOLs
  // (two-dimensional when bit 0 of the Group 3 options is set), 4 MMR.
  Byte pagecoding(const DirRecs& d) {
    DWord compression = valueor(d.compression, CCITTG3);
    if (compression == CCITTRLE) return CODEMHNOEOL;
    if (compression == CCITTG4) return CODEMMR;
    return (valueor(d.t4options, 0) & T4TWODIM) ? CODEMR : CODEMH;
  }

  void settexts(PageRec& pg, const DirRecs& d, Walk& w) {
    if (d.documentname) pg.faxid = rec2str(*d.documentname, w.oldfaxid);
    if (d.datetime) pg.datetime = rec2time(*d.datetime, w.olddatetime);
  }

  void collect(const IfdRec& r, DirRecs& d) {
    switch (r.tag) {
      case IFDstripoffsets: d.stripoffsets = &r; break;
      case IFDstripbytecounts: d.stripbytecounts = &r; break;
      case IFDimagewidth: d.imagewidth = &r; break;
      case IFDimagelength: d.imagelength = &r; break;
      case IFDxresolution: d.xresolution = &r; break;
      case IFDyresolution: d.yresolution = &r; break;
      case IFDresolutionunit: d.resolutionunit = &r; break;
      case IFDdocumentname: d.documentname = &r; break;
      case IFDdatetime: d.datetime = &r; break;
      case IFDCompression: d.compression = &r; break;
      case IFDgroup3options: d.t4options = &r; break;
      case IFDbitspersample: d.bitspersample = &r; break;
      case IFDsamplesperpixel: d.samplesperpixel = &r; break;
      case IFDphotometricinterpretation: d.photometric = &r; break;
      case IFDfillorder: d.fillorder = &r; break;
      default: break;
    }
  }

  // Reads the directory at `pos` into its area; false when it is not all there.
  bool readdir(DWord pos, Word& count) {
    if (host::lseek(faxfile, pos) < 0) return false;
    long got = host::read(faxfile, faxbuf + IFDAREA, IFDSIZE);
    if (got < 2) return false;
    count = get16(faxbuf + IFDAREA);
    return got >= 2 + 12L * count + 4;
  }


  // A directory without Compression is taken for coded fax data, as fax
  // software has always read it. The codings the decoder reads go to it;
  // libtiff reads the other compressions.
  Form formof(const DirRecs& d) {
    if (valueor(d.bitspersample, 1) != 1 || valueor(d.samplesperpixel, 1) != 1) return Form::NOTBILEVEL;
    if (valueor(d.photometric, 0) > 1) return Form::NOTBILEVEL;
    if (!d.compression) return Form::FAX;
    DWord c = valueor(d.compression, NOCOMPRESSION);
    if (c == CCITTRLE || c == CCITTG3 || c == CCITTG4) return Form::FAX;
    return Form::RECODE;
  }

  // The page's own way of storing bits and colours; the mailer's container
  // keeps them for the whole file (see filebits).
  void setbits(PageRec& pg, const DirRecs& d, Walk& w) {
    if (w.korvel) {
      DWord v = 0;
      if (firstvalue(d.fillorder, v)) w.fillorder = v == 1 ? TRUE : FALSE;
      if (firstvalue(d.photometric, v)) w.photometric = v == 1 ? TRUE : FALSE;
      return;
    }
    pg.msbfirst = valueor(d.fillorder, 1) == 1 ? 1 : 0;
    pg.invert = valueor(d.photometric, 0) == 1 ? 1 : 0;
  }

  // libtiff reads the page and it is coded again in one dimension; its bytes
  // go with the gathered pages. A page libtiff cannot read, or one whose
  // coding would take more than the gathered pages may, is left out.
  bool recode(PageRec& pg, Walk& w, Word entry, Word dirindex) {
    host::RecodedPage r;
    std::string why;
    if (!host::tiff_recode(faxfile, dirindex, pg.width, r, why)) return false;
    if (r.coded.size() > w.budget) return false;
    w.budget -= r.coded.size();
    w.gather = true;
    w.data[entry] = std::move(r.coded);
    pg.exact = 1;
    pg.msbfirst = 0;
    pg.invert = 0;
    pg.lines = static_cast<DWord>(r.rows);
    return true;
  }

  void leaveout(Word dirindex, Word reason) {
    if (f.leftout >= MAXFAXPAGES) return;
    f.leftpages.push_back({static_cast<Word>(dirindex + 1), reason});
    ++f.leftout;
  }

  // The bytes a page is read from when they lie in one run in the file: to
  // its end, or only its first byte while its end is open.
  static bool sharebytes(const PageRec& a, const PageRec& b) {
    auto end = [](const PageRec& p) { return p.pageend != 0 ? p.pageend : p.pagepos + 1ull; };
    return a.pagepos < end(b) && b.pagepos < end(a) && a.pagepos < end(a) && b.pagepos < end(b);
  }

  // A directory whose strips start inside the file's header, or lie over the
  // data of a page before it, is no page of its own: decoding it would read
  // the same bytes again, once for every directory that lists them. Pages
  // read from a copy (gathered or recoded) lie in no run of the file. (A
  // directory without strip offsets is a page whose start is not known; the
  // decoder looks for it behind the page before.)
  bool liesover(const PageRec& pg, const Walk& w, Word entry) {
    if (!w.data[entry].empty()) return false;
    if (pg.pagepos < TIFFHEADER) return true;
    for (Word i = 1; i < entry; ++i)
      if (w.data[i].empty() && sharebytes(ptab[i], pg)) return true;
    return false;
  }

  // One directory gives one page, or none when the page is no fax; returns
  // the position of the next directory.
  DWord readpage(PageRec& pg, Word count, Walk& w, Word dirindex, bool& taken) {
    const Byte* base = faxbuf + IFDAREA + 2;
    IfdRec recs[(IFDSIZE - 6) / 12];
    DirRecs d;
    for (Word i = 0; i < count; ++i) {
      recs[i] = entryat(base + 12 * i);
      collect(recs[i], d);
    }
    DWord next = get32(base + 12 * count);
    Word entry = static_cast<Word>(maxpages + 1);
    Form form = formof(d);
    taken = false;
    if (form == Form::NOTBILEVEL && !w.korvel) {
      leaveout(dirindex, NOTBILEVELTEXT);
      return next;
    }
    setbits(pg, d, w);
    if (!w.korvel) setwidth(pg, d);
    DWord lines = 0;
    if (firstvalue(d.imagelength, lines)) pg.lines = lines;
    if (form == Form::RECODE && !w.korvel) {
      if (!recode(pg, w, entry, dirindex)) {
        pg = PageRec{};
        leaveout(dirindex, UNREADABLETEXT);
        return next;
      }
    } else {
      setstrips(pg, d, w, entry);
      if (d.stripoffsets && liesover(pg, w, entry)) {
        pg = PageRec{};
        leaveout(dirindex, OVERLAPTEXT);
        return next;
      }
    }
    pg.high = finepage(d) ? 1 : 0;
    pg.coding = form == Form::RECODE ? Byte{CODEMH} : pagecoding(d);
    pg.pagenum = static_cast<Byte>(dirindex + 1);
    if (pg.high) w.fine = TRUE;
    settexts(pg, d, w);
    taken = true;
    return next;
  }

  // The text of an ASCII entry, put into form by `reform` when there is one,
  // unless it is the text in force; a new text becomes the text in force.
  char* newtext(const IfdRec& rec, char*& inforce, void (*reform)(char*)) {
    bool readable = false;
    char* text = asciitext(rec, readable);
    if (!readable) return nullptr;
    if (text && reform) reform(text);
    if (text && inforce && std::strcmp(text, inforce) == 0) {
      std::free(text);
      return nullptr;
    }
    inforce = text;
    return text;
  }

  static bool seenbefore(const std::vector<DWord>& seen, DWord pos) {
    for (DWord s : seen)
      if (s == pos) return true;
    return false;
  }

  // Pages whose bytes do not lie in one run in the file, and pages recoded
  // from other compressions, are read from a copy in memory that holds every
  // page's data one after another; the table then points into that copy.
  void gatherpages(Walk& w) {
    std::vector<Byte> all;
    for (Word i = 1; i <= maxpages; ++i) {
      PageRec& pg = ptab[i];
      if (w.data[i].empty() && pg.pageend > pg.pagepos) {
        std::vector<Strip> one{{pg.pagepos, pg.pageend - pg.pagepos}};
        w.data[i] = readstrips(one, w.budget);
      } else if (w.data[i].empty() && pg.pageend == 0) {
        std::vector<Strip> rest{{pg.pagepos, faxsize - pg.pagepos}};
        w.data[i] = readstrips(rest, w.budget);
      }
      pg.pagepos = static_cast<DWord>(all.size());
      all.insert(all.end(), w.data[i].begin(), w.data[i].end());
      pg.pageend = static_cast<DWord>(all.size());
      pg.exact = 1;
    }
    File copy = host::open_memory(all.data(), all.size());
    if (copy < 0) {
      maxpages = 0;
      return;
    }
    host::close(faxfile);
    faxfile = copy;
    faxsize = static_cast<DWord>(all.size());
  }


  // The mailer's container says once for the whole file how its bits and
  // colours are stored (the last directory that tells wins); every page of
  // the file, the look-ahead entry too, is read so.
  void filebits(const Walk& w) {
    for (Word i = 1; i <= maxpages + 1; ++i) {
      ptab[i].msbfirst = w.fillorder ? 1 : 0;
      ptab[i].invert = w.photometric ? 1 : 0;
    }
  }

  const Byte* rec2val(DWord pos, DWord count) {
    if (static_cast<unsigned long long>(pos) + count <= headlen) return faxbuf + pos;
    if (count > SCRATCHSIZE) return nullptr;
    if (host::lseek(faxfile, pos) < 0) return nullptr;
    if (host::read(faxfile, faxbuf + SCRATCH, count) != static_cast<long>(count)) return nullptr;
    return faxbuf + SCRATCH;
  }
  char* rec2str(const IfdRec& rec, char*& oldfaxid) { return newtext(rec, oldfaxid, nullptr); }
  char* rec2time(const IfdRec& rec, char*& olddatetime) { return newtext(rec, olddatetime, reformatdate); }
};
}  // namespace

const Byte* rec2val(FaxFile& f, DWord pos, DWord count) { return Tiff(f).rec2val(pos, count); }

char* rec2str(FaxFile& f, const IfdRec& rec, char*& oldfaxid) { return Tiff(f).rec2str(rec, oldfaxid); }

char* rec2time(FaxFile& f, const IfdRec& rec, char*& olddatetime) { return Tiff(f).rec2time(rec, olddatetime); }

Bool readtiff(FaxFile& f, DWord ifdpos, FaxType kind, Bool bigendian) {
  Tiff t(f);
  PageTable& ptab = f.ptab;
  Word& maxpages = f.maxpages;
  maxpages = 0;
  f.leftpages.clear();
  f.leftout = 0;
  t.motorola = bigendian != 0;
  // Twice the file and then some: every page's strips once, with room to spare.
  Walk w{ptab[0].faxid, ptab[0].datetime, kind == KFAX, FALSE, FALSE, FALSE, false,
         std::vector<std::vector<Byte>>(MAXPTAB), 2ull * f.faxsize + GATHERSPARE};
  std::vector<DWord> seen;
  Word dirindex = 0;
  while (ifdpos != 0 && maxpages < MAXFAXPAGES && dirindex < MAXDIRS && !Tiff::seenbefore(seen, ifdpos)) {
    Word count = 0;
    if (!t.readdir(ifdpos, count)) break;
    seen.push_back(ifdpos);
    bool taken = false;
    ifdpos = t.readpage(ptab[maxpages + 1], count, w, dirindex, taken);
    if (taken) ++maxpages;
    ++dirindex;
  }
  // The look-ahead entry follows the last page's number.
  ptab[maxpages + 1].pagenum = static_cast<Byte>(maxpages == 0 ? 1 : ptab[maxpages].pagenum + 1);
  if (w.gather) t.gatherpages(w);
  if (w.korvel) t.filebits(w);
  return w.fine;
}

}  // namespace ranfold
