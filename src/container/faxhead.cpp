// Opens the fax file, tells its container from the first bytes and lists the
// pages that the headers reveal. Later pages of a ZFax file or a bare stream
// are found by the decoder.
#include "container/faxhead.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "container/faxtiff.h"
#include "host/file.h"
#include "system/workbuf.h"

namespace ranfold {

const char faxtypename[12][FAXTYPENAMESIZE] = {
    "Unknown",   "Unknown",   "ZFax/l",   "ZFax/h",   "QLIIFAX/l", "QLIIFAX/h",
    "SF-MAIL/l", "SF-MAIL/h", "KORVEL/l", "KORVEL/h", "TIFF-F/l",  "TIFF-F/h",
};

namespace {

constexpr DWord QFAXHEAD = 1536;  // page 1 of a QLIIFAX file when its pointer is 0
constexpr DWord SFAXPAGEHEAD = 16;

constexpr char monthname[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The pointers that lie in the part of the header read; a page past them
// has no known place.
constexpr Word QFAXPOINTERS = (HEADSIZE - 32) / 4;

// The reasons a file is no fax, as numbers of the language file.
constexpr Word EMPTYTEXT = 111;
constexpr Word DIRECTORYTEXT = 112;
constexpr Word PDFTEXT = 113;
constexpr Word PNGTEXT = 114;
constexpr Word JPEGTEXT = 115;
constexpr Word GIFTEXT = 116;
constexpr Word PLAINTEXT = 117;
constexpr Word NOBILEVELTEXT = 119;
constexpr Word NOREADABLETEXT = 133;
constexpr Word BIGTIFFTEXT = 134;

// The readers of the headers, over one file's own table and buffer.
struct Head {
  FaxFile& f;
  Byte* faxbuf;
  Word& headlen;
  PageTable& ptab;
  Word& maxpages;
  DWord& faxsize;
  File& faxfile;
  Word& notfax;

  explicit Head(FaxFile& d)
      : f(d), faxbuf(d.faxbuf), headlen(d.headlen), ptab(d.ptab), maxpages(d.maxpages), faxsize(d.faxsize),
        faxfile(d.faxfile), notfax(d.notfax) {}

  // Signatures count only over bytes that the file really has.
  bool signature(const char* sig, unsigned n) {
    return headlen >= n && std::memcmp(faxbuf, sig, n) == 0;
  }

  // Headers may claim up to 65,535 pages; the table holds one fewer.
  Word tablepages(DWord n) { return n > MAXFAXPAGES ? MAXFAXPAGES : static_cast<Word>(n); }

  // A position past the end of the file is the end of the file: the page there
  // is empty and the decoder drops it.
  DWord infile(unsigned long long pos) { return pos > faxsize ? faxsize : static_cast<DWord>(pos); }

  void fileentry(const char* path, bool filetime) {
    DWord packed = 0;
    if (filetime && host::getftime(faxfile, &packed) == 0) {
      const char* t = f.ft2str(packed);
      ptab[0].datetime = fid2str(t, static_cast<Word>(std::strlen(t)));
    }
    char name[host::MAXFILE];
    char ext[host::MAXEXT];
    host::fnsplit(path, nullptr, nullptr, name, ext);
    std::string base = std::string(name) + ext;
    ptab[0].faxid = fid2str(base.c_str(), static_cast<Word>(base.size() > TEXTMAX ? TEXTMAX : base.size()));
  }

  void readstart() {
    std::memset(faxbuf, 0, HEADSIZE);
    long got = host::read(faxfile, faxbuf, HEADSIZE);
    headlen = got > 0 ? static_cast<Word>(got) : 0;
  }

  Bool readzfax(FaxType&) {
    maxpages = tablepages(getword(faxbuf + 12));
    ptab[1].pagepos = infile(16);
    return (getword(faxbuf + 14) & 1) ? TRUE : FALSE;
  }


  Bool readqfax(FaxType&) {
    maxpages = tablepages(getword(faxbuf + 8));
    if (maxpages > QFAXPOINTERS - 1) maxpages = QFAXPOINTERS - 1;
    const Byte* pgpoint = faxbuf + 32;
    for (int i = 0; i <= maxpages; ++i) {
      ptab[i + 1].pagepos = infile(getdword(pgpoint + 4 * i));
      ptab[i + 1].pageend = infile(getdword(pgpoint + 4 * (i + 1)));
    }
    if (ptab[1].pagepos == 0) ptab[1].pagepos = infile(QFAXHEAD);
    return getword(faxbuf + 18) > 1 ? TRUE : FALSE;
  }

  bool readat(DWord pos, Byte* buf, unsigned n) {
    return host::lseek(faxfile, pos) >= 0 && host::read(faxfile, buf, n) == static_cast<long>(n);
  }

  // The page headers form a chain, each right behind the page before; a header
  // cut short by the end of the file ends the walk.
  Bool readsfax(FaxType&) {
    maxpages = tablepages(getword(faxbuf + 32));
    const char* t = f.ft2str(getdword(faxbuf + 6));
    ptab[1].datetime = fid2str(t, static_cast<Word>(std::strlen(t)));
    ptab[1].faxid = fid2str(reinterpret_cast<const char*>(faxbuf + 11), faxbuf[10]);
    Bool fine = FALSE;
    DWord p = getdword(faxbuf + 34);
    for (int i = 1; i <= maxpages; ++i) {
      ptab[i].pagepos = infile(static_cast<unsigned long long>(p) + SFAXPAGEHEAD);
      Byte head[SFAXPAGEHEAD];
      if (p >= faxsize || !readat(p, head, SFAXPAGEHEAD)) break;
      ptab[i].high = head[4] & 1;
      if (ptab[i].high) fine = TRUE;
      p = infile(static_cast<unsigned long long>(p) + SFAXPAGEHEAD + getdword(head));
      ptab[i].pageend = p;
    }
    return fine;
  }


  // Text: printable characters, blanks, line ends and whole UTF-8 sequences
  // only. Coded fax data has NUL bytes in every EOL, so it never passes.
  bool looksliketext() {
    if (headlen == 0) return false;
    Word i = 0;
    while (i < headlen) {
      Byte c = faxbuf[i];
      int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
      if (more < 0) return false;
      if (more == 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
      if (c == 0x7F) return false;
      ++i;
      for (int k = 0; k < more; ++k, ++i)
        if (i < headlen && (faxbuf[i] >> 6) != 2) return false;
    }
    return true;
  }

  // What the first bytes of a file of no known container say it is.
  Word notfaxreason() {
    if (faxsize == 0) return EMPTYTEXT;
    if (signature("%PDF", 4)) return PDFTEXT;
    if (signature("\x89PNG\r\n\x1A\n", 8)) return PNGTEXT;
    if (signature("\xFF\xD8\xFF", 3)) return JPEGTEXT;
    if (signature("GIF87a", 6) || signature("GIF89a", 6)) return GIFTEXT;
    if (signature("II+\0", 4) || signature("MM\0+", 4)) return BIGTIFFTEXT;
    if (looksliketext()) return PLAINTEXT;
    return 0;
  }

  void numberpages(bool spread, Bool fine) {
    for (int i = 1; i <= maxpages + 1; ++i) {
      ptab[i].pagenum = static_cast<Word>(i);
      if (spread) ptab[i].high = fine ? 1 : 0;
    }
  }

  // Both byte orders of TIFF; the mailer's own TIFF says its name at 52.
  Bool readtiffkind(FaxType& kind) {
    kind = (headlen >= 58 && std::memcmp(faxbuf + 52, "Korvel", 6) == 0) ? KFAX : TIFF;
    Bool mm = faxbuf[0] == 'M' ? TRUE : FALSE;
    DWord first = mm ? static_cast<DWord>(faxbuf[4]) << 24 | faxbuf[5] << 16 | faxbuf[6] << 8 | faxbuf[7]
                     : getdword(faxbuf + 4);
    return readtiff(f, first, kind, mm);
  }

  // Reads the container's headers into the table; returns its kind and whether
  // any page is fine.
  FaxType readcontainer(Bool& fine);
};

// The container kinds, told by the signature their files start with. A new
// kind is one entry here, its reader and its names in faxtypename.
struct ContainerKind {
  const char* signature;
  unsigned length;
  FaxType kind;  // the kind a reader may refine (TIFF: the mailer's own)
  Bool (Head::*read)(FaxType& kind);
};

constexpr ContainerKind containerkinds[] = {
    {"ZyXEL", 5, ZFAX, &Head::readzfax},
    {"QLIIFAX ", 8, QFAX, &Head::readqfax},
    {"APF10\x1A", 6, SFAX, &Head::readsfax},
    {"II*\0", 4, TIFF, &Head::readtiffkind},
    {"MM\0*", 4, TIFF, &Head::readtiffkind},
};

FaxType Head::readcontainer(Bool& fine) {
  fine = FALSE;
  for (const ContainerKind& c : containerkinds) {
    if (!signature(c.signature, c.length)) continue;
    FaxType kind = c.kind;
    fine = (this->*c.read)(kind);
    return kind;
  }
  notfax = notfaxreason();
  maxpages = 1;
  ptab[1].pagenum = 1;
  ptab[1].coding = CODEUNKNOWN;
  return UNKNOWN;
}

}  // namespace

void datetext(char* out, int day, int month, int year, int hour, int minute) {
  const char* mon = (month >= 1 && month <= 12) ? monthname[month - 1] : "???";
  std::snprintf(out, TEXTMAX, "%02d-%s-%02d %02d:%02d", day, mon, year % 100, hour, minute);
}

const char* FaxFile::ft2str(DWord packed) {
  DWord time = packed & 0xFFFF;
  DWord date = packed >> 16;
  datetext(timestr, date & 31, (date >> 5) & 15, 1980 + (date >> 9), time >> 11, (time >> 5) & 63);
  return timestr;
}

char* fid2str(const char* field, Word width) {
  char* s = static_cast<char*>(std::malloc(TEXTMAX + 1));
  if (s == nullptr) return nullptr;
  Word n = width > TEXTMAX ? TEXTMAX : width;
  Word i = 0;
  // The texts come from the sending machine and go to the status row and the
  // exporter's lists: control bytes would move the cursor or ring the bell
  // there, so they are shown as '?'.
  for (; i < n && field[i] != '\0'; ++i) {
    auto c = static_cast<Byte>(field[i]);
    s[i] = (c < 0x20 || c == 0x7F) ? '?' : field[i];
  }
  std::memset(s + i, 0, TEXTMAX + 1 - i);
  while (i > 0 && s[i - 1] == ' ') s[--i] = '\0';
  if (i == 0) {
    std::free(s);
    return nullptr;
  }
  return s;
}

FaxFile::FaxFile(const ReadOptions& o) : opts(o) {}

FaxFile::~FaxFile() { closefax(); }

void FaxFile::closefax() {
  if (faxfile >= 0) host::close(faxfile);
  faxfile = -1;
  finptab();
}

namespace {

// An empty table and no file, as before any file was opened.
void reset(FaxFile& f) {
  f.closefax();
  f.ptab.clear();
  f.page = 1;
  f.maxpages = 0;
  f.leftpages.clear();
  f.leftout = 0;
  f.filenotes.clear();
  f.faxkind = UNKNOWN;
  f.notfax = 0;
}

}  // namespace

const char* FaxFile::readhead(const char* path) {
  reset(*this);
  faxfile = host::open_read(path, host::SH_DENYNONE);
  if (faxfile < 0) {
    if (host::is_directory(path)) notfax = DIRECTORYTEXT;
    return nullptr;
  }
  return readopened(path, true);
}

const char* FaxFile::readmemory(const Byte* data, std::size_t size, const char* name) {
  reset(*this);
  faxfile = host::open_memory(data, size);
  if (faxfile < 0) return nullptr;
  return readopened(name, false);
}

const char* FaxFile::readopened(const char* path, bool filetime) {
  Head h(*this);
  long len = host::filelength(faxfile);
  faxsize = len > 0 ? static_cast<DWord>(len) : 0;
  h.fileentry(path, filetime);
  h.readstart();
  Bool fine = FALSE;
  FaxType kind = h.readcontainer(fine);
  faxkind = kind;
  // A file of black-and-white pages none of which can be read is no file of
  // pictures: the pages left out say why.
  if ((kind == TIFF || kind == KFAX) && maxpages == 0 && leftout > 0) {
    notfax = NOBILEVELTEXT;
    for (const LeftOut& l : leftpages)
      if (l.reason != NOTBILEVELTEXT) notfax = NOREADABLETEXT;
  }
  // TIFF pages keep the numbers of their directories (see readtiff).
  if (kind != UNKNOWN && kind != TIFF && kind != KFAX) h.numberpages(kind == ZFAX || kind == QFAX, fine);
  maxscanread = MAXPAGELINES;
  return faxtypename[kind * 2 + (fine ? 1 : 0)];
}

}  // namespace ranfold
