// The bit reader and the line decoder. The reader fills faxbuf a block at a
// time and hands out bits least significant first; the line decoder walks the
// code trees with them and paints the black runs into scanlinebuf.
//
// The hot loop keeps the reader's state in a local Bits and writes it back to
// the module variables only around readblock and at the end of a line.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "container/faxhead.h"
#include "decode/faxcheck.h"
#include "decode/faxread.h"
#include "decode/faxtree.h"
#include "decode/t4codes.h"
#include "driver/viewer.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"

namespace ranfold {

Byte* faxptr = nullptr;
Byte* faxend = nullptr;
Word bytesread = 0;
DWord blockpos = 0;
DWord faxpos = 0;
DWord pageend = 0;
Bool endoffile = FALSE;
Bool endofpage = FALSE;
Bool notfoundRTC = FALSE;
Word curbyte = 0;
Word bufbit = 7;
ScanBuf scanlinebuf = {};
Bool blankline = FALSE;
Word badlines = 0;

namespace {

// Right after readinit no byte has been read: the first bit must come from
// readblock without moving the read position. (The read position "just before
// the buffer" would be a pointer before an array, which C++ does not allow.)
bool started = false;

void refill() {
  faxptr = faxbuf;
  blockpos += bytesread;
  bytesread = 0;
  if (!endoffile) {
    long n = host::read(faxfile, faxbuf, FAXBUFSIZE);
    if (n > 0) bytesread = static_cast<Word>(n);
    long at = host::tell(faxfile);
    if (n <= 0 || at < 0 || static_cast<DWord>(at) >= faxsize) endoffile = TRUE;
  }
  if (bytesread == 0) {
    // 0x00, 0x80 read least significant bit first are an EOL with fill, so
    // any line in progress ends and the decoder never runs dry.
    endofpage = TRUE;
    notfoundRTC = TRUE;
    faxbuf[0] = 0x00;
    faxbuf[1] = 0x80;
    bytesread = 2;
  } else if (revbitord) {
    for (Word i = 0; i < bytesread; ++i) faxbuf[i] = swaptab[faxbuf[i]];
  }
  // Unsigned on purpose: a page end behind the block leaves it all usable.
  DWord left = pageend - blockpos;
  faxend = faxbuf + std::min<DWord>(bytesread, left);
}

struct Bits {
  Byte* p;
  Byte* end;
  unsigned cur;
  unsigned bit;

  void load() {
    p = faxptr;
    end = faxend;
    cur = curbyte;
    bit = bufbit;
  }
  void store() const {
    faxptr = p;
    faxend = end;
    curbyte = static_cast<Word>(cur);
    bufbit = static_cast<Word>(bit);
  }
  unsigned nextbyte() {
    store();
    if (started) ++faxptr;
    started = true;
    unsigned c = readblock();
    load();
    return c;
  }
  unsigned next() {
    if (bit == 7) {
      bit = 0;
      cur = end - p > 1 ? *++p : nextbyte();
    } else {
      ++bit;
    }
    return (cur >> bit) & 1u;
  }
};

inline int walk(const TreeNode* tree, Bits& b) {
  int n = 0;
  do n = b.next() ? tree[n].one : tree[n].zero;
  while (tree[n].value == TREEINNER);
  return tree[n].value;
}

// Fill bits: 0 bits up to and including the 1 that closes the EOL.
inline void skipfill(Bits& b) {
  for (;;) {
    if (b.bit == 7 && b.end - b.p > 1 && b.p[1] == 0) {
      ++b.p;  // a whole zero byte inside the block
      continue;
    }
    if (b.next()) return;
  }
}

// A colour's run: make-up codes plus the terminating code, or the make-up
// codes alone when an EOL cuts the run short (then eol is set).
inline std::uint64_t readrun(const TreeNode* tree, Bits& b, bool& eol) {
  std::uint64_t run = 0;
  int v;
  while ((v = walk(tree, b)) >= 64) run += static_cast<unsigned>(v);
  eol = v < 0;
  if (v == TREEFILL) skipfill(b);
  if (!eol) run += static_cast<unsigned>(v);
  return run;
}

void paint(std::uint64_t pos, std::uint64_t run) {
  if (pos >= SCANPIXELS) return;
  long n = static_cast<long>(std::min<std::uint64_t>(run, SCANPIXELS - pos));
  Byte* q = scanlinebuf + pos / 8;
  unsigned k = pos % 8;
  if (k != 0) {
    *q++ &= static_cast<Byte>(~((n > 8 ? 0xFFu : base2[n]) >> k));
    n -= 8 - k;
  }
  for (; n >= 8; n -= 8) *q++ = 0;
  if (n > 0) *q &= static_cast<Byte>(~base2[n]);
}

}  // namespace

void skiptoeol() {
  Bits b;
  b.load();
  // Eleven 0 bits in a row occur in coded data only in an EOL, on any bit.
  int zeros = 0;
  for (;;) {
    if (!b.next()) {
      zeros = std::min(zeros + 1, 11);
    } else if (zeros == 11) {
      break;
    } else {
      zeros = 0;
    }
  }
  b.store();
  faxpos = blockpos + static_cast<DWord>(faxptr - faxbuf);
}

void readinit() {
  endoffile = FALSE;
  endofpage = FALSE;
  notfoundRTC = FALSE;
  bytesread = 0;
  blockpos = faxpos;
  faxptr = faxbuf;
  faxend = faxbuf;
  bufbit = 7;
  started = false;
  lines = 0;
  badlines = 0;
  goodline = 0;
}

Word readblock() {
  DWord off = static_cast<DWord>(faxptr - faxbuf);
  faxpos = blockpos + off;
  if (faxpos >= pageend) endofpage = TRUE;
  // Past a page end inside the block the bytes are handed out one call at a
  // time, so the line in progress is still decoded to its end.
  if (off >= bytesread) refill();
  curbyte = *faxptr;
  return curbyte;
}

Word d1decode() {
  Bits b;
  b.load();
  blankline = TRUE;
  std::memset(scanlinebuf, 0xFF, SCANBYTES);
  // 64 bits: no sequence of runs in a file of 4 GB can make it wrap.
  std::uint64_t pos = 0;
  bool eol = false;
  while (!eol) {
    pos += readrun(whiteh, b, eol);
    if (eol) break;
    std::uint64_t run = readrun(blackh, b, eol);
    if (run > 0) {
      blankline = FALSE;
      paint(pos, run);
      pos += run;
    }
  }
  b.store();
  faxpos = blockpos + static_cast<DWord>(faxptr - faxbuf);
  if (pos != SCANPIXELS) blankline = FALSE;
  // An overlong line must still read as overlong, not wrap to a short one.
  return static_cast<Word>(std::min<std::uint64_t>(pos, 0xFFFF));
}

}  // namespace ranfold
