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
#include "decode/faxbits.h"
#include "decode/faxread.h"
#include "decode/faxtree.h"
#include "decode/t4codes.h"
#include "host/file.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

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
Byte scanlinebuf[MAXSCANBYTES] = {};
Bool blankline = FALSE;
Word decoded = 0;
Word badlines = 0;
Bool serialdecode = FALSE;

namespace bitreader {

bool started = false;

namespace {

FastTable buildtable(const TreeNode* tree, int width) {
  FastTable t;
  for (unsigned bits = 0; bits < (1u << width); ++bits) {
    int n = 0;
    for (int i = 0; i < width; ++i) {
      n = (bits >> i) & 1u ? tree[n].one : tree[n].zero;
      std::int16_t v = tree[n].value;
      if (v != TREEINNER) {
        t.entry[bits] = {v, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(v >= 0 && v < 64)};
        break;
      }
    }
  }
  return t;
}

}  // namespace

const FastTable whitefast = buildtable(whiteh, WHITEBITS);
const FastTable blackfast = buildtable(blackh, BLACKBITS);

}  // namespace bitreader

using namespace bitreader;

namespace {
// The page's way of reading, from readform.
bool reversed = false;
bool exactend = false;
Word columns = SCANPIXELS;
Word columnbytes = SCANBYTES;

void refill() {
  faxptr = faxbuf;
  blockpos += bytesread;
  bytesread = 0;
  bool dataend = exactend && blockpos >= pageend;
  if (!endoffile && !dataend) {
    unsigned want = FAXBUFSIZE;
    if (exactend && pageend - blockpos < want) want = pageend - blockpos;
    long n = host::read(faxfile, faxbuf, want);
    if (n > 0) bytesread = static_cast<Word>(n);
    long at = host::tell(faxfile);
    if (n <= 0 || at < 0 || static_cast<DWord>(at) >= faxsize) endoffile = TRUE;
  }
  if (bytesread == 0) {
    // 0x00, 0x80 read least significant bit first are an EOL with fill, so
    // any line in progress ends and the decoder never runs dry.
    endofpage = TRUE;
    if (!dataend) notfoundRTC = TRUE;
    faxbuf[0] = 0x00;
    faxbuf[1] = 0x80;
    bytesread = 2;
  } else if (reversed != (revbitord != 0)) {
    for (Word i = 0; i < bytesread; ++i) faxbuf[i] = swaptab[faxbuf[i]];
  }
  // Unsigned on purpose: a page end behind the block leaves it all usable.
  DWord left = pageend - blockpos;
  faxend = faxbuf + std::min<DWord>(bytesread, left);
}


// A white and then a black terminating code within the next PAIRBITS bits,
// as the two tables give them one after the other: most pairs of runs in
// text. bits 0: no such pair.
constexpr int PAIRBITS = 12;

struct PairCode {
  std::uint8_t white;
  std::uint8_t black;
  std::uint8_t bits;
  std::uint8_t unused;
};

struct PairTable {
  PairCode entry[1 << PAIRBITS] = {};
};

PairTable buildpairs() {
  PairTable t;
  for (unsigned bits = 0; bits < (1u << PAIRBITS); ++bits) {
    const FastCode& w = whitefast.entry[bits & ((1u << WHITEBITS) - 1)];
    if (!w.term || w.bits >= PAIRBITS) continue;
    // The black code must lie whole in the bits known: then the bits above
    // them, taken as 0 here, do not matter to it.
    const FastCode& k = blackfast.entry[bits >> w.bits];
    if (k.term && w.bits + k.bits <= PAIRBITS)
      t.entry[bits] = {static_cast<std::uint8_t>(w.value), static_cast<std::uint8_t>(k.value),
                       static_cast<std::uint8_t>(w.bits + k.bits), 0};
  }
  return t;
}

const PairTable pairfast = buildpairs();

// Eight bytes from p, the first in the least significant position.

inline void paint(std::uint64_t pos, std::uint64_t run) { paintrun(scanlinebuf, columns, pos, run); }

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
  reversed = false;
  exactend = false;
  setlinewidth(SCANPIXELS);
  decoded = 0;
  badlines = 0;
}

void setlinewidth(Word pixels) {
  columns = pixels == 0 ? 1 : pixels > MAXSCANPIXELS ? MAXSCANPIXELS : pixels;
  columnbytes = static_cast<Word>(std::max((columns + 7) / 8, SCANBYTES));
}

Word linewidth() { return columns; }
Word linebytes() { return columnbytes; }

void readform(Bool msbfirst, Bool exact) {
  reversed = msbfirst != 0;
  exactend = exact != 0;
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

// The line by the walk of the trees: the black runs into scanlinebuf, and
// its length.
Word serialline() {
  Bits b;
  b.load();
  blankline = TRUE;
  std::memset(scanlinebuf, 0xFF, columnbytes);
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
  if (pos != columns) blankline = FALSE;
  // An overlong line must still read as overlong, not wrap to a short one.
  return static_cast<Word>(std::min<std::uint64_t>(pos, 0xFFFF));
}

// The same line with the codes and the fill taken from a register of up to
// 63 bits at a time. The register is loaded only from bytes that lie in the
// block, where the walk would fetch them without calling readblock; the
// walk takes over (from the position handed back to b) where it cannot be
// loaded or the table holds no whole code.
Word fastline() {
  Bits b;
  b.load();
  blankline = TRUE;
  std::memset(scanlinebuf, 0xFF, columnbytes);
  Byte* const base = faxbuf;
  std::uint64_t acc = 0;  // the bits after the one last taken
  unsigned have = 0;      // how many of them are real
  std::size_t q = 0;      // the bit last taken, from the buffer start, while inq
  bool inq = false;       // q holds the position, not b
  auto handback = [&] {
    if (!inq) return;
    b.p = base + (q >> 3);
    b.bit = static_cast<unsigned>(q & 7);
    b.cur = *b.p;
    have = 0;
    inq = false;
  };
  // At least `need` bits in the register (need at most 55).
  auto load = [&](unsigned need) -> bool {
    if (have >= need) return true;
    // Right after readinit nothing is started: the first byte is still to come.
    if (!started) return false;
    if (!inq) {
      q = static_cast<std::size_t>(b.p - base) * 8 + b.bit;
      inq = true;
    }
    Byte* p = base + (q >> 3);
    if (b.end - p < 8) {
      handback();
      return false;
    }
    unsigned bit = static_cast<unsigned>(q & 7);
    acc = load64(p) >> (bit + 1);
    have = 63 - bit;
    return have >= need;
  };
  auto take = [&](unsigned n) {
    acc >>= n;
    have -= n;
    q += n;
  };
  constexpr unsigned WHITEMASK = (1u << WHITEBITS) - 1, BLACKMASK = (1u << BLACKBITS) - 1;
  auto code = [&](bool black) -> int {
    if (load(BLACKBITS)) {
      const FastCode& c = black ? blackfast.entry[acc & BLACKMASK] : whitefast.entry[acc & WHITEMASK];
      if (c.bits != 0) {
        take(c.bits);
        return c.value;
      }
      handback();
    }
    return walk(black ? blackh : whiteh, b);
  };
  auto fill = [&] {
    while (load(1)) {
      if (acc != 0) {
        take(static_cast<unsigned>(std::countr_zero(acc)) + 1);
        return;
      }
      take(have);
    }
    skipfill(b);
  };
  // 64 bits: no sequence of runs in a file of 4 GB can make it wrap.
  std::uint64_t pos = 0;
  int v = 0;
  for (;;) {
    // Most pairs of runs are two terminating codes.
    if (load(WHITEBITS + BLACKBITS)) {
      const PairCode& pc = pairfast.entry[acc & ((1u << PAIRBITS) - 1)];
      if (pc.bits != 0) {
        take(pc.bits);
        pos += pc.white;
        if (pc.black > 0) {
          blankline = FALSE;
          paint(pos, pc.black);
          pos += pc.black;
        }
        continue;
      }
      const FastCode& w = whitefast.entry[acc & WHITEMASK];
      if (w.term) {
        const FastCode& k = blackfast.entry[(acc >> w.bits) & BLACKMASK];
        if (k.term) {
          take(w.bits + k.bits);
          pos += static_cast<unsigned>(w.value);
          if (k.value > 0) {
            blankline = FALSE;
            paint(pos, static_cast<unsigned>(k.value));
            pos += static_cast<unsigned>(k.value);
          }
          continue;
        }
      }
    }
    std::uint64_t run = 0;
    while ((v = code(false)) >= 64) run += static_cast<unsigned>(v);
    if (v >= 0) run += static_cast<unsigned>(v);
    pos += run;
    if (v < 0) break;
    run = 0;
    while ((v = code(true)) >= 64) run += static_cast<unsigned>(v);
    if (v >= 0) run += static_cast<unsigned>(v);
    if (run > 0) {
      blankline = FALSE;
      paint(pos, run);
      pos += run;
    }
    if (v < 0) break;
  }
  if (v == TREEFILL) fill();
  handback();
  b.store();
  faxpos = blockpos + static_cast<DWord>(faxptr - faxbuf);
  if (pos != columns) blankline = FALSE;
  return static_cast<Word>(std::min<std::uint64_t>(pos, 0xFFFF));
}

}  // namespace

Word d1decode() { return serialdecode ? serialline() : fastline(); }

}  // namespace ranfold
