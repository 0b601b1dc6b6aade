// The bit reader and the line decoder. The reader fills faxbuf a block at a
// time and hands out bits least significant first; the line decoder walks the
// code trees with them and paints the black runs into scanlinebuf.
//
// The hot loop keeps the reader's state in a local Bits and writes it back to
// the module variables only around readblock and at the end of a line.
//
// The bit-serial walk of the trees is the definition of decoding. Where the
// bytes ahead lie inside the block, so that reading them cannot call
// readblock, a table gives what the walk from the root does with the next 12
// (white) or 13 (black) bits in one step; everywhere else, and for the few
// bit strings the walk needs more bits for, the walk itself runs.
#include <algorithm>
#include <bit>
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
Bool serialdecode = FALSE;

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

// ---- several bits at a time ------------------------------------------------

constexpr int WHITEBITS = 12;  // the longest white code, EOL and fill included
constexpr int BLACKBITS = 13;  // the longest black code

// An entry: the number of bits the walk takes (0: more than the table
// holds) in the low four bits, the value it ends on plus 2 above them.
struct FastTable {
  std::uint16_t entry[1 << BLACKBITS] = {};
};

FastTable buildtable(const TreeNode* tree, int width) {
  FastTable t;
  for (unsigned bits = 0; bits < (1u << width); ++bits) {
    int n = 0;
    for (int i = 0; i < width; ++i) {
      n = (bits >> i) & 1u ? tree[n].one : tree[n].zero;
      if (tree[n].value != TREEINNER) {
        t.entry[bits] = static_cast<std::uint16_t>((tree[n].value + 2) << 4 | (i + 1));
        break;
      }
    }
  }
  return t;
}

const FastTable whitefast = buildtable(whiteh, WHITEBITS);
const FastTable blackfast = buildtable(blackh, BLACKBITS);

// Eight bytes from p, the first in the least significant position.
inline std::uint64_t load64(const Byte* p) {
  std::uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, p, sizeof w);
  } else {
    for (int i = 7; i >= 0; --i) w = w << 8 | p[i];
  }
  return w;
}

// True when the eight bytes from the current one on lie in the block: the
// walk would then fetch the bytes it takes without calling readblock.
// Right after readinit nothing is started and p equals end.
inline bool inblock(const Bits& b) { return started && b.end - b.p >= 8; }

// The bits after the current one, the next bit in the least significant
// position; 63 - b.bit of them are real.
inline std::uint64_t ahead(const Bits& b) { return load64(b.p) >> (b.bit + 1); }

// Takes n of the bits ahead, as n calls of next() would.
inline void take(Bits& b, unsigned n) {
  unsigned t = b.bit + n;
  b.p += t >> 3;
  b.bit = t & 7u;
  b.cur = *b.p;
}

template <int WIDTH>
inline int fastwalk(const FastTable& table, const TreeNode* tree, Bits& b) {
  if (inblock(b)) {
    unsigned e = table.entry[ahead(b) & ((1u << WIDTH) - 1)];
    if (e & 15u) {
      take(b, e & 15u);
      return static_cast<int>(e >> 4) - 2;
    }
  }
  return walk(tree, b);
}

inline void fastskipfill(Bits& b) {
  while (inblock(b)) {
    std::uint64_t w = ahead(b);
    if (w != 0) {
      take(b, static_cast<unsigned>(std::countr_zero(w)) + 1);
      return;
    }
    take(b, 63 - b.bit);
  }
  skipfill(b);
}

// A colour's run: make-up codes plus the terminating code, or the make-up
// codes alone when an EOL cuts the run short (then eol is set).
template <bool FAST, int WIDTH>
inline std::uint64_t readrun(const FastTable& table, const TreeNode* tree, Bits& b, bool& eol) {
  std::uint64_t run = 0;
  int v;
  while ((v = FAST ? fastwalk<WIDTH>(table, tree, b) : walk(tree, b)) >= 64) run += static_cast<unsigned>(v);
  eol = v < 0;
  if (v == TREEFILL) {
    if (FAST)
      fastskipfill(b);
    else
      skipfill(b);
  }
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
  if (n >= 8) {
    std::memset(q, 0, static_cast<std::size_t>(n / 8));
    q += n / 8;
    n %= 8;
  }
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

namespace {

template <bool FAST>
Word decodeline() {
  Bits b;
  b.load();
  blankline = TRUE;
  std::memset(scanlinebuf, 0xFF, SCANBYTES);
  // 64 bits: no sequence of runs in a file of 4 GB can make it wrap.
  std::uint64_t pos = 0;
  bool eol = false;
  while (!eol) {
    pos += readrun<FAST, WHITEBITS>(whitefast, whiteh, b, eol);
    if (eol) break;
    std::uint64_t run = readrun<FAST, BLACKBITS>(blackfast, blackh, b, eol);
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

}  // namespace

Word d1decode() { return serialdecode ? decodeline<false>() : decodeline<true>(); }

}  // namespace ranfold
