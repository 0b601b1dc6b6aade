// The directory walk of TIFF-F and Korvel files. Every number read from the
// file is checked against the buffer and the file before it is used: the walk
// ends at the table's last page, at a directory seen before, and at anything
// that cannot be read in full, each told in a note of the file. Both byte
// orders are read, every value at the width its field type gives, and each
// page by its own directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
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
constexpr DWord MAXDIRS = MAXFAXPAGES;

// Compression values of the directory, and the T4Options bit of two
// dimensions.
constexpr DWord CCITTRLE = 2;
constexpr DWord CCITTG3 = 3;
constexpr DWord CCITTG4 = 4;
constexpr DWord JBIG = 34661;
constexpr DWord T4TWODIM = 1;
// The byte order, the signature and the first directory's position.
constexpr DWord TIFFHEADER = 8;

// The entries of one directory that the reader uses; when a tag occurs twice
// the first entry holds, as libtiff reads it.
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
  const IfdRec* orientation = nullptr;
  const IfdRec* tileoffsets = nullptr;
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
  // The runs of the file the pages taken are read from: first byte, end.
  std::map<DWord, unsigned long long> runs = {};

  // The data of a page entry; `data` grows as far as the entries asked for,
  // not to the longest page table, which most files are far from.
  std::vector<Byte>& datafor(Word entry) {
    if (data.size() <= entry) data.resize(static_cast<std::size_t>(entry) + 1);
    return data[entry];
  }
  bool hasdata(Word entry) const { return entry < data.size() && !data[entry].empty(); }
};

// One strip of a page, cut to the file.
struct Strip {
  DWord pos;
  DWord len;
};

// What a page's directory makes of it.

enum class Form { FAX, RECODE, NOTBILEVEL, JBIGPAGE, TOOWIDE };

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
  DWord dirpos = 0;  // where the directory being read lies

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
  // A strip whose byte count is 0 or not given runs, as libtiff reads it, up
  // to what follows it: the next strip, the directory of the page, the next
  // directory, or the end of the file, whichever comes first. One that
  // starts at its own directory holds nothing.
  DWord estimated(DWord pos, DWord nextstrip, DWord nextdir) {
    if (pos == dirpos) return 0;
    DWord end = faxsize;
    for (DWord mark : {nextstrip, dirpos, nextdir})
      if (mark > pos && mark < end) end = mark;
    return end - pos;
  }

  // A strip the end of the file cuts off sets `cut`, one whose length is
  // estimated `guessed`.
  std::vector<Strip> strips(const DirRecs& d, DWord nextdir, bool& cut, bool& guessed) {
    std::vector<Strip> s;
    cut = false;
    guessed = false;
    if (!d.stripoffsets) return s;
    DWord n = d.stripoffsets->count > MAXSTRIPS ? MAXSTRIPS : d.stripoffsets->count;
    for (DWord i = 0; i < n; ++i) {
      DWord pos = 0, len = 0, after = 0;
      if (!valueat(*d.stripoffsets, i, pos)) break;
      if (pos > faxsize) pos = faxsize;
      if (!d.stripbytecounts || !valueat(*d.stripbytecounts, i, len) || len == 0) {
        if (i + 1 >= n || !valueat(*d.stripoffsets, i + 1, after)) after = 0;
        len = estimated(pos, after, nextdir);
        guessed = true;
      }
      if (len > faxsize - pos) {
        len = faxsize - pos;
        cut = true;
      }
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

  // A page the end of the file cuts off is not exact: its data ends where
  // the file does, and the decoder says that its end-of-page code is missing.
  // Returns whether the page's end is a guess (see strips).
  bool setstrips(PageRec& pg, const DirRecs& d, Walk& w, Word entry, DWord nextdir) {
    DWord first = 0;
    if (!firstvalue(d.stripoffsets, first)) return false;
    pg.pagepos = first > faxsize ? faxsize : first;
    bool cut = false, guessed = false;
    std::vector<Strip> s = strips(d, nextdir, cut, guessed);
    if (s.empty()) return guessed;
    pg.exact = cut ? 0 : 1;
    if (onerun(s)) {
      pg.pagepos = s.front().pos;
      pg.pageend = s.back().pos + s.back().len;
      return guessed;
    }
    w.gather = true;
    w.datafor(entry) = readstrips(s, w.budget);
    return guessed;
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
    pg.width = static_cast<Word>(w == 0 ? SCANPIXELS : w);
    DWord x = perinch(d.xresolution, d);
    pg.xres = static_cast<Word>(x >= 250 ? x : 0);
    DWord y = perinch(d.yresolution, d);
    pg.yres = static_cast<Word>(y >= 250 ? y : 0);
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

  static void keep(const IfdRec*& field, const IfdRec& r) {
    if (field == nullptr) field = &r;
  }

  void collect(const IfdRec& r, DirRecs& d) {
    switch (r.tag) {
      case IFDstripoffsets: keep(d.stripoffsets, r); break;
      case IFDstripbytecounts: keep(d.stripbytecounts, r); break;
      case IFDimagewidth: keep(d.imagewidth, r); break;
      case IFDimagelength: keep(d.imagelength, r); break;
      case IFDxresolution: keep(d.xresolution, r); break;
      case IFDyresolution: keep(d.yresolution, r); break;
      case IFDresolutionunit: keep(d.resolutionunit, r); break;
      case IFDdocumentname: keep(d.documentname, r); break;
      case IFDdatetime: keep(d.datetime, r); break;
      case IFDCompression: keep(d.compression, r); break;
      case IFDgroup3options: keep(d.t4options, r); break;
      case IFDbitspersample: keep(d.bitspersample, r); break;
      case IFDsamplesperpixel: keep(d.samplesperpixel, r); break;
      case IFDphotometricinterpretation: keep(d.photometric, r); break;
      case IFDfillorder: keep(d.fillorder, r); break;
      case IFDorientation: keep(d.orientation, r); break;
      case IFDtileoffsets: keep(d.tileoffsets, r); break;
      default: break;
    }
  }

  // Reads the directory at `pos` into its area; false when it is not all there.
  // A directory whose entries are whole but whose link to the next one is
  // cut off by the end of the file is the file's last: its link reads 0 and
  // `linkcut` says so.
  bool readdir(DWord pos, Word& count, bool& linkcut) {
    linkcut = false;
    dirpos = pos;
    if (host::lseek(faxfile, pos) < 0) return false;
    long got = host::read(faxfile, faxbuf + IFDAREA, IFDSIZE);
    if (got < 2) return false;
    count = get16(faxbuf + IFDAREA);
    long entries = 2 + 12L * count;
    if (got >= entries + 4) return true;
    if (entries > IFDSIZE - 4 || got < entries) return false;
    std::memset(faxbuf + IFDAREA + entries, 0, 4);
    linkcut = true;
    return true;
  }


  // A directory without Compression is taken for coded fax data, as fax
  // software has always read it. The codings the decoder reads go to it;
  // libtiff reads the other compressions.
  Form formof(const DirRecs& d, bool tiles = true) {
    if (valueor(d.bitspersample, 1) != 1 || valueor(d.samplesperpixel, 1) != 1) return Form::NOTBILEVEL;
    if (valueor(d.photometric, 0) > 1) return Form::NOTBILEVEL;
    if (valueor(d.imagewidth, SCANPIXELS) > MAXSCANPIXELS) return Form::TOOWIDE;
    DWord c = valueor(d.compression, CCITTG3);
    if (c == JBIG) return Form::JBIGPAGE;
    // Tiles are coded each by itself: libtiff puts them together.
    if (tiles && d.tileoffsets && !d.stripoffsets) return Form::RECODE;
    if (!d.compression) return Form::FAX;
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
    pg.fillguess = d.fillorder ? 0 : 1;
    pg.invert = valueor(d.photometric, 0) == 1 ? 1 : 0;
  }

  // libtiff reads the page and it is coded again in one dimension; its bytes
  // go with the gathered pages. A page libtiff cannot read (`why` says what
  // it said), or one whose coding would take more than the gathered pages
  // may, is left out.
  bool recode(PageRec& pg, Walk& w, Word entry, DWord dirindex, std::string& why) {
    host::RecodedPage r;
    if (!host::tiff_recode(faxfile, dirindex, pg.width, r, why)) return false;
    why.clear();
    if (r.coded.size() > w.budget) return false;
    w.budget -= r.coded.size();
    w.gather = true;
    w.datafor(entry) = std::move(r.coded);
    pg.exact = 1;
    pg.msbfirst = 0;
    pg.fillguess = 0;
    pg.invert = 0;
    pg.lines = static_cast<DWord>(r.rows);
    return true;
  }

  // libtiff's reason is told as it comes, but with no control character: it
  // may quote the file.
  void leaveout(DWord dirindex, Word reason, const std::string& why = "") {
    if (f.leftout >= MAXFAXPAGES) return;
    std::string told = why;
    for (char& c : told)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    while (!told.empty() && (told.back() == '.' || told.back() == ' ')) told.pop_back();
    Word message = told.empty() || reason != UNREADABLETEXT ? reason : UNREADABLEWHYTEXT;
    f.leftpages.push_back({static_cast<Word>(dirindex + 1), message, told});
    ++f.leftout;
  }

  // The bytes a page is read from when they lie in one run in the file: to
  // its end, or only its first byte while its end is open.
  static unsigned long long runend(const PageRec& p) { return p.pageend != 0 ? p.pageend : p.pagepos + 1ull; }

  // A directory whose strips start inside the file's header, or lie over the
  // data of a page before it, is no page of its own: decoding it would read
  // the same bytes again, once for every directory that lists them. Pages
  // read from a copy (gathered or recoded) lie in no run of the file. (A
  // directory without strip offsets is a page whose start is not known; the
  // decoder looks for it behind the page before.) The runs taken never
  // overlap, so only the neighbours of the new one need a look.
  bool liesover(const PageRec& pg, const Walk& w, Word entry) {
    if (w.hasdata(entry)) return false;
    if (pg.pagepos < TIFFHEADER) return true;
    unsigned long long end = runend(pg);
    if (pg.pagepos >= end) return false;
    auto after = w.runs.lower_bound(pg.pagepos);
    if (after != w.runs.end() && after->first < end) return true;
    return after != w.runs.begin() && std::prev(after)->second > pg.pagepos;
  }

  void takerun(const PageRec& pg, Walk& w, Word entry) {
    if (!w.hasdata(entry) && pg.pagepos < runend(pg)) w.runs[pg.pagepos] = runend(pg);
  }

  // One directory gives one page, or none when the page is no fax; returns
  // the position of the next directory.
  DWord readpage(PageRec& pg, Word count, Walk& w, DWord dirindex, bool& taken) {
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
    if (!w.korvel && form != Form::FAX && form != Form::RECODE) {
      leaveout(dirindex, form == Form::JBIGPAGE ? JBIGTEXT : form == Form::TOOWIDE ? TOOWIDETEXT : NOTBILEVELTEXT);
      return next;
    }
    setbits(pg, d, w);
    if (!w.korvel) setwidth(pg, d);
    DWord lines = 0;
    if (firstvalue(d.imagelength, lines)) pg.lines = lines;
    if (form == Form::RECODE && !w.korvel) {
      std::string why;
      if (!recode(pg, w, entry, dirindex, why)) {
        pg = PageRec{};
        leaveout(dirindex, UNREADABLETEXT, why);
        return next;
      }
    } else {
      // A guessed end may reach over the data of later pages: it claims none.
      bool guessed = setstrips(pg, d, w, entry, next);
      // Strip offsets that lie past the end of the file: the page cannot be read.
      DWord first = 0;
      if (d.stripoffsets && !firstvalue(d.stripoffsets, first)) {
        pg = PageRec{};
        leaveout(dirindex, UNREADABLETEXT);
        return next;
      }
      if (d.stripoffsets && liesover(pg, w, entry)) {
        pg = PageRec{};
        leaveout(dirindex, OVERLAPTEXT);
        return next;
      }
      if (d.stripoffsets && !guessed) takerun(pg, w, entry);
    }
    pg.high = finepage(d) ? 1 : 0;
    pg.coding = form == Form::RECODE ? Byte{CODEMH} : pagecoding(d);
    if (form == Form::RECODE && formof(d, false) == Form::FAX) pg.storedcoding = pagecoding(d);
    pg.compression = static_cast<Word>(valueor(d.compression, 0));
    DWord turn = valueor(d.orientation, 1);
    pg.orientation = static_cast<Byte>(turn >= 1 && turn <= 8 ? turn : 1);
    pg.pagenum = static_cast<Word>(dirindex + 1);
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

  // Pages whose bytes do not lie in one run in the file, and pages recoded
  // from other compressions, are read from a copy in memory that holds every
  // page's data one after another; the table then points into that copy.
  void gatherpages(Walk& w) {
    std::vector<Byte> all;
    for (Word i = 1; i <= maxpages; ++i) {
      PageRec& pg = ptab[i];
      std::vector<Byte>& data = w.datafor(i);
      if (data.empty() && pg.pageend > pg.pagepos) {
        std::vector<Strip> one{{pg.pagepos, pg.pageend - pg.pagepos}};
        data = readstrips(one, w.budget);
      } else if (data.empty() && pg.pageend == 0) {
        std::vector<Strip> rest{{pg.pagepos, faxsize - pg.pagepos}};
        data = readstrips(rest, w.budget);
      }
      pg.pagepos = static_cast<DWord>(all.size());
      all.insert(all.end(), data.begin(), data.end());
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
  f.filenotes.clear();
  t.motorola = bigendian != 0;
  // Twice the file and then some: every page's strips once, with room to spare.
  Walk w{ptab[0].faxid, ptab[0].datetime, kind == KFAX, FALSE, FALSE, FALSE, false,
         {}, 2ull * f.faxsize + GATHERSPARE};
  std::set<DWord> seen;
  DWord dirindex = 0;
  while (ifdpos != 0) {
    if (maxpages >= MAXFAXPAGES || dirindex >= MAXDIRS) {
      f.filenotes.push_back({TOOMANYTEXT, dirindex});
      break;
    }
    if (!seen.insert(ifdpos).second) {
      f.filenotes.push_back({LOOPTEXT, dirindex});
      break;
    }
    Word count = 0;
    bool linkcut = false;
    if (!t.readdir(ifdpos, count, linkcut)) {
      if (dirindex > 0) f.filenotes.push_back({LOSTDIRTEXT, dirindex});
      break;
    }
    bool taken = false;
    ifdpos = t.readpage(ptab[maxpages + 1], count, w, dirindex, taken);
    if (taken) ++maxpages;
    ++dirindex;
    if (linkcut) f.filenotes.push_back({CUTLINKTEXT, dirindex});
  }
  // The look-ahead entry follows the last page's number.
  ptab[maxpages + 1].pagenum = static_cast<Word>(maxpages == 0 ? 1 : ptab[maxpages].pagenum + 1);
  if (w.gather) t.gatherpages(w);
  if (w.korvel) t.filebits(w);
  return w.fine;
}

}  // namespace ranfold
