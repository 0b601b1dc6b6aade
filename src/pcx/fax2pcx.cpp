// The PCX writer (version 5, run-length coded, one plane of one bit) and the
// export of the page in the store. Output goes through the decoder's idle
// input buffer, so an export costs no memory of its own.
#include "pcx/fax2pcx.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "container/faxhead.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {

PcxRec pcx = {};
File outfile = -1;
Byte* outbuf = nullptr;
Byte* outbufp = nullptr;
Byte* outbufe = nullptr;
Word outblocks = 0;
Bool ioerr = FALSE;
Word pcxline = 0;
Word pcxgood = 0;
Bool odd = TRUE;
Byte badlinebuf[MAXSCANBYTES] = {};
Byte goodlinebuf[MAXSCANBYTES] = {};

namespace {

constexpr int OUTBUFSIZE = 16384;
constexpr int HEADERSIZE = 128;
constexpr Word PROGRESSLINES = 193;

// The last pcxopen refused because the picture's name is the fax file's.
bool selfname = false;
// Where the picture being written lies until it is whole.
char tempname[host::MAXPATH] = "";
char finalname[host::MAXPATH] = "";
// The message that the picture was not written because the user stopped it.
constexpr int STOPPED = 25;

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

void encoderun(Byte c, int n) {
  if (n == 1) {
    if (c >= 0xC0) putoutbuf(0xC1);
    putoutbuf(c);
    return;
  }
  for (; n > 63; n -= 63) {
    putoutbuf(0xFF);
    putoutbuf(c);
  }
  putoutbuf(static_cast<Byte>(0xC0 + n));
  putoutbuf(c);
}

// The bytes of a picture row: the page's own width, made even as the format
// asks (the store's lines have room for the byte added).
Word rowbytes() { return static_cast<Word>(((scanwidth + 7) / 8 + 1) & ~1); }

void encodeline(const Byte* scan) {
  int i = 0;
  const int n = rowbytes();
  while (i < n) {
    int j = i + 1;
    while (j < n && scan[j] == scan[i]) ++j;
    encoderun(scan[i], j - i);
    i = j;
  }
}

DWord written() {
  return static_cast<DWord>(outblocks) * OUTBUFSIZE + static_cast<DWord>(outbufp - outbuf);
}

unsigned long kilobytes() { return static_cast<unsigned long>((written() + 512) / 1024); }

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

Bool pcxopen(const char* fn, Word page, char* name) {
  static char drive[host::MAXDRIVE], dir[host::MAXDIR], file[host::MAXFILE], ext[host::MAXEXT];
  host::fnsplit(fn, drive, dir, file, ext);
  char newext[24] = "";
  pcxext(pagename(page), newext);
  pcxcase(fn, newext);
  host::fnmerge(name, drive, dir, file, newext);
  // A fax file named like its own picture (X.P1, page 1) would be replaced
  // by the picture while it is still being viewed.
  selfname = host::same_file(name, fn);
  if (selfname) {
    ioerr = TRUE;
    return FALSE;
  }
  // The picture is written under a name of its own beside the final one and
  // takes the final name only when whole: a failed or stopped export leaves
  // an older picture as it was, and a link planted under the name is
  // replaced, never written through.
  std::strcpy(finalname, name);
  outfile = host::create_temp_beside(name, tempname);
  ioerr = outfile < 0 ? TRUE : FALSE;
  return ioerr ? FALSE : TRUE;
}

void pcxuse(File f) {
  outfile = f;
  ioerr = FALSE;
}

void pcxinit(Word lines, Byte* buf) {
  pcx = PcxRec{};
  pcx.zsoft = 10;
  pcx.version = 5;
  pcx.encoding = 1;
  pcx.bitpix = 1;
  pcx.dimens[2] = static_cast<Word>(scanwidth - 1);
  pcx.dimens[3] = static_cast<Word>(lines - 1);
  pcx.hres = pcx.xssize = 204;
  pcx.vres = pcx.yssize = 98;
  std::memset(pcx.palette + 3, 255, 3);  // colour 1, the set bits, is white
  pcx.planes = 1;
  pcx.byteline = rowbytes();
  pcx.paltype = 1;
  outbuf = buf;
  outbufe = buf + OUTBUFSIZE;
  outbufp = buf + HEADERSIZE;
  outblocks = 0;
  odd = TRUE;
  pcxgood = 0;
  pcxline = 0;
  serialise(pcx, buf);
  std::memset(badlinebuf, 0x99, sizeof badlinebuf);
  std::memset(goodlinebuf, inverse ? 0x00 : 0xFF, sizeof goodlinebuf);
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

Bool pcxout(ScanRef scan, Bool bad) {
  const Byte* src = shownline(scan, bad, pcxline, displaybad, pcxgood, goodlinebuf, badlinebuf, scanbytes);
  ++pcxline;
  odd = odd ? FALSE : TRUE;
  if (skipline && odd) return TRUE;
  encodeline(src);
  return TRUE;
}

void putoutbuf(Byte b) {
  if (outbufp >= outbufe) writeoutbuf();
  *outbufp++ = b;
}

void writeoutbuf() {
  if (!ioerr) {
    unsigned n = static_cast<unsigned>(outbufp - outbuf);
    if (host::write(outfile, outbuf, n) < 0) {
      error(17, lowerreason(host::error_number()));
      ioerr = TRUE;
    }
  }
  outbufp = outbuf;
  ++outblocks;
}

namespace {

// Gives up the picture being written: what was written of it goes.
void droptemp() {
  if (tempname[0] != '\0') host::remove(tempname);
  tempname[0] = '\0';
  host::remove_on_interrupt(nullptr);
}

}  // namespace

Bool pcxfin() {
  if (!ioerr) writeoutbuf();
  if (outfile >= 0 && host::close(outfile) != 0 && !ioerr) {
    error(17, lowerreason(host::error_number()));
    ioerr = TRUE;
  }
  outfile = -1;
  if (tempname[0] != '\0' && !ioerr) {
    if (host::rename(tempname, finalname) == 0) {
      tempname[0] = '\0';
    } else {
      error(17, lowerreason(host::error_number()));
      ioerr = TRUE;
    }
  }
  droptemp();
  Bool whole = ioerr ? FALSE : TRUE;
  ioerr = FALSE;
  return whole;
}

void pcxdrop() {
  if (outfile >= 0) host::close(outfile);
  outfile = -1;
  droptemp();
  ioerr = FALSE;
}

void writepcx() {
  static char name[host::MAXPATH] = "";
  if (!pcxopen(fn, page, name)) {
    error(16, name, selfname ? "it is the fax file itself" : lowerreason(host::error_number()));
    return;
  }
  pcxinit(skipline ? static_cast<Word>((lines + 1) / 2) : lines, faxbuf);
  bool stopped = false;
  for (Word i = 0; i < lines && !stopped; ++i) {
    pcxout(scanlinep[i], badscan[i] != 0 ? TRUE : FALSE);
    if (i % PROGRESSLINES == 0) {
      // The export runs to its end after a failed write, dropping the rest;
      // the progress would then hide the error as if all had gone well, so
      // it is shown only while writing succeeds.
      if (!ioerr) mess(7, name, kilobytes());
      stopped = kbdcheck() != FALSE;
    }
  }
  unsigned long size = kilobytes();
  if (stopped) {
    // A picture of fewer rows than its header states is no picture.
    bool failed = ioerr != FALSE;
    pcxdrop();
    if (!failed) mess(STOPPED, name);
  } else if (pcxfin()) {
    mess(8, name, size);
  }
  keepnotice();
}

}  // namespace ranfold
