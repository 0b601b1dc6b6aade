// The PCX writer (version 5, run-length coded, one plane of one bit) and the
// export of the page in the store. Output goes through the decoder's idle
// input buffer, so an export costs no memory of its own.
#include "pcx/fax2pcx.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <initializer_list>

#include "container/faxhead.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {

namespace {

constexpr int OUTBUFSIZE = 16384;
constexpr int HEADERSIZE = 128;
constexpr Word PROGRESSLINES = 193;

// The message that the picture was not written because the user stopped it.
constexpr int STOPPED = 25;
// Written to the user's own folder, the fax's being closed to writing.
constexpr int WRITTENELSEWHERE = 240;

// PCX numbers are little-endian whatever the machine.
void putword(Byte* p, Word w) {
  p[0] = static_cast<Byte>(w & 0xFF);
  p[1] = static_cast<Byte>(w >> 8);
}

void serialise(const PcxRec& h, Byte* out) {
  std::memset(out, 0, HEADERSIZE);
  out[0] = h.zsoft;
  out[1] = h.version;
  out[2] = h.encoding;
  out[3] = h.bitpix;
  for (int i = 0; i < 4; ++i) putword(out + 4 + 2 * i, h.dimens[i]);
  putword(out + 12, h.hres);
  putword(out + 14, h.vres);
  std::memcpy(out + 16, h.palette, sizeof h.palette);
  out[64] = h.reserved;
  out[65] = h.planes;
  putword(out + 66, h.byteline);
  putword(out + 68, h.paltype);
  putword(out + 70, h.xssize);
  putword(out + 72, h.yssize);
}

void encoderun(PcxWriter& w, Byte c, int n) {
  if (n == 1) {
    if (c >= 0xC0) putoutbuf(w, 0xC1);
    putoutbuf(w, c);
    return;
  }
  for (; n > 63; n -= 63) {
    putoutbuf(w, 0xFF);
    putoutbuf(w, c);
  }
  putoutbuf(w, static_cast<Byte>(0xC0 + n));
  putoutbuf(w, c);
}

// The bytes of a picture row: the page's own width, made even as the format
// asks (the store's lines have room for the byte added).
Word rowbytes(Word width) { return static_cast<Word>(((width + 7) / 8 + 1) & ~1); }

void encodeline(PcxWriter& w, const Byte* scan) {
  int i = 0;
  const int n = w.pcx.byteline;
  while (i < n) {
    int j = i + 1;
    while (j < n && scan[j] == scan[i]) ++j;
    encoderun(w, scan[i], j - i);
    i = j;
  }
}

DWord written(const PcxWriter& w) {
  return static_cast<DWord>(w.outblocks) * OUTBUFSIZE + static_cast<DWord>(w.outbufp - w.outbuf);
}

unsigned long kilobytes(const PcxWriter& w) { return static_cast<unsigned long>((written(w) + 512) / 1024); }

}  // namespace

void pcxext(const char* label, char* ext) {
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(label[digits]))) ++digits;
  int keep = 3 - digits;
  if (keep < 1) keep = 1;  // the dot stays in front of a three-digit label
  std::memcpy(ext, ".PCX", static_cast<std::size_t>(keep));
  std::strcpy(ext + keep, label);
}

void pcxcase(const char* fn, char* ext) {
  char name[host::MAXFILE], faxext[host::MAXEXT];
  host::fnsplit(fn, nullptr, nullptr, name, faxext);
  bool lower = false, upper = false;
  for (const char* part : {name, faxext})
    for (const char* p = part; *p; ++p) {
      lower = lower || (*p >= 'a' && *p <= 'z');
      upper = upper || (*p >= 'A' && *p <= 'Z');
    }
  if (!lower || upper) return;
  for (char* p = ext; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

Bool pcxopen(PcxWriter& w, const char* fn, const char* label, char* name) {
  char drive[host::MAXDRIVE], dir[host::MAXDIR], file[host::MAXFILE], ext[host::MAXEXT];
  host::fnsplit(fn, drive, dir, file, ext);
  char newext[24] = "";
  pcxext(label, newext);
  pcxcase(fn, newext);
  host::fnmerge(name, drive, dir, file, newext);
  // A fax file named like its own picture (X.P1, page 1) would be replaced
  // by the picture while it is still being viewed.
  w.selfname = host::same_file(name, fn);
  if (w.selfname) {
    w.ioerr = TRUE;
    return FALSE;
  }
  // The picture is written under a name of its own beside the final one and
  // takes the final name only when whole: a failed or stopped export leaves
  // an older picture as it was, and a link planted under the name is
  // replaced, never written through.
  std::strcpy(w.finalname, name);
  w.outfile = host::create_temp_beside(name, w.tempname);
  w.ownfile = TRUE;
  w.ioerr = w.outfile < 0 ? TRUE : FALSE;
  if (!w.ioerr) host::remove_on_interrupt(w.tempname);
  return w.ioerr ? FALSE : TRUE;
}

void pcxuse(PcxWriter& w, File f) {
  w.outfile = f;
  w.ownfile = FALSE;
  w.ioerr = FALSE;
}

void pcxinit(PcxWriter& w, Word lines, Byte* buf) {
  PcxRec& pcx = w.pcx;
  pcx = PcxRec{};
  pcx.zsoft = 10;
  pcx.version = 5;
  pcx.encoding = 1;
  pcx.bitpix = 1;
  pcx.dimens[2] = static_cast<Word>(w.width - 1);
  pcx.dimens[3] = static_cast<Word>(lines - 1);
  pcx.hres = pcx.xssize = 204;
  pcx.vres = pcx.yssize = 98;
  std::memset(pcx.palette + 3, 255, 3);  // colour 1, the set bits, is white
  pcx.planes = 1;
  pcx.byteline = rowbytes(w.width);
  pcx.paltype = 1;
  w.outbuf = buf;
  w.outbufe = buf + OUTBUFSIZE;
  w.outbufp = buf + HEADERSIZE;
  w.outblocks = 0;
  w.pcxgood = 0;
  w.pcxline = 0;
  serialise(pcx, buf);
  std::memset(w.badlinebuf, 0x99, sizeof w.badlinebuf);
  std::memset(w.goodlinebuf, options.inverse ? 0x00 : 0xFF, sizeof w.goodlinebuf);
}

const Byte* shownline(const Byte* scan, Bool bad, Word index, Word mode, Word& lastindex, Byte* lastgood,
                      const Byte* pattern, Word bytes) {
  if (!bad) {
    lastindex = index;
    std::memcpy(lastgood, scan, bytes);
    return scan;
  }
  if (mode == 0) return pattern;
  // "As decoded" shows every line as it came, the first one too: before any
  // good line the count from line 0 would make it a white line.
  if (mode == 1) return scan;
  return static_cast<Word>(index - lastindex) < mode ? lastgood : scan;
}

Bool pcxout(PcxWriter& w, ScanRef scan, Bool bad) {
  const Byte* src =
      shownline(scan, bad, w.pcxline, options.displaybad, w.pcxgood, w.goodlinebuf, w.badlinebuf, w.linebytes);
  Word index = w.pcxline++;
  if (w.step > 1 && index % w.step != 0) return TRUE;
  encodeline(w, src);
  return TRUE;
}

void putoutbuf(PcxWriter& w, Byte b) {
  if (w.outbufp >= w.outbufe) writeoutbuf(w);
  *w.outbufp++ = b;
}

void writeoutbuf(PcxWriter& w) {
  if (!w.ioerr) {
    unsigned n = static_cast<unsigned>(w.outbufp - w.outbuf);
    if (host::write(w.outfile, w.outbuf, n) != static_cast<long>(n)) {
      if (w.ownfile) error(17, lowerreason(host::error_number()).c_str());
      w.ioerr = TRUE;
    }
  }
  w.outbufp = w.outbuf;
  ++w.outblocks;
}

namespace {

// Gives up the picture being written: what was written of it goes. A file
// the caller lent (pcxuse) is the caller's to finish, and so is its removal
// on an interrupt, which must hold until the caller has renamed it.
void droptemp(PcxWriter& w) {
  if (!w.ownfile) return;
  if (w.tempname[0] != '\0') host::remove(w.tempname);
  w.tempname[0] = '\0';
  host::remove_on_interrupt(nullptr);
}

}  // namespace

Bool pcxfin(PcxWriter& w) {
  if (!w.ioerr) writeoutbuf(w);
  if (w.ownfile && w.outfile >= 0 && host::close(w.outfile) != 0 && !w.ioerr) {
    error(17, lowerreason(host::error_number()).c_str());
    w.ioerr = TRUE;
  }
  w.outfile = -1;
  if (w.tempname[0] != '\0' && !w.ioerr) {
    if (host::rename(w.tempname, w.finalname) == 0) {
      w.tempname[0] = '\0';
    } else {
      error(17, lowerreason(host::error_number()).c_str());
      w.ioerr = TRUE;
    }
  }
  droptemp(w);
  Bool whole = w.ioerr ? FALSE : TRUE;
  w.ioerr = FALSE;
  return whole;
}

void pcxdrop(PcxWriter& w) {
  if (w.outfile >= 0) host::close(w.outfile);
  w.outfile = -1;
  droptemp(w);
  w.ioerr = FALSE;
}

// Where the fax's folder may not be written (a spool, a CD, another user's
// folder), the picture goes to the user's own pictures or documents folder,
// or home; true when it could be opened there, with its name in `name`.
bool openelsewhere(PcxWriter& w, const char* label, char* name) {
  int err = host::error_number();
  if (w.selfname || (err != EACCES && err != EPERM && err != EROFS)) return false;
  const char* base = std::strrchr(fn, '/');
  base = base != nullptr ? base + 1 : fn;
  for (const char* kind : {"PICTURES", "DOCUMENTS", "HOME"}) {
    std::string folder = host::user_folder(kind);
    if (folder.empty()) continue;
    std::string there = folder + "/" + base;
    if (there.size() >= host::MAXPATH) continue;
    char other[host::MAXPATH] = "";
    if (pcxopen(w, there.c_str(), label, other)) {
      std::strcpy(name, other);
      return true;
    }
  }
  host::set_error_number(err);
  return false;
}

void writepcx(PcxWriter& w, const Store& s, const char* label) {
  char name[host::MAXPATH] = "";
  bool elsewhere = false;
  if (!pcxopen(w, fn, label, name)) {
    char beside[host::MAXPATH];
    std::strcpy(beside, name);
    elsewhere = openelsewhere(w, label, name);
    if (!elsewhere) {
      error(16, beside, w.selfname ? "it is the fax file itself" : lowerreason(host::error_number()).c_str());
      return;
    }
  }
  w.width = s.scanwidth;
  w.linebytes = s.scanbytes;
  w.step = s.rowstep > 1 ? s.rowstep : Word{1};
  pcxinit(w, static_cast<Word>((DWord{s.lines} + w.step - 1) / w.step), faxbuf);
  bool stopped = false;
  for (Word i = 0; i < s.lines && !stopped; ++i) {
    pcxout(w, s.scanlinep[i], s.badscan[i] != 0 ? TRUE : FALSE);
    if (i % PROGRESSLINES == 0) {
      // The export runs to its end after a failed write, dropping the rest;
      // the progress would then hide the error as if all had gone well, so
      // it is shown only while writing succeeds.
      if (!w.ioerr) mess(7, name, kilobytes(w));
      stopped = kbdcheck() != FALSE;
    }
  }
  unsigned long size = kilobytes(w);
  if (stopped) {
    // A picture of fewer rows than its header states is no picture.
    bool failed = w.ioerr != FALSE;
    pcxdrop(w);
    if (!failed) mess(STOPPED, name);
  } else if (pcxfin(w)) {
    mess(elsewhere ? WRITTENELSEWHERE : 8, name, size);
  }
  keepnotice();
}

}  // namespace ranfold
