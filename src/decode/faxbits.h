// The bit reader as the line decoders of every coding share it: the reader's
// state held in locals while a line is decoded, the walk of the code trees,
// the skipping of fill, the tables that take a whole run code in one step, and
// a register that holds the next bits of the block for them. Internal to the
// decoders.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decode/faxcheck.h"
#include "decode/faxread.h"
#include "decode/faxtree.h"
#include "decode/t4codes.h"

namespace ranfold::bitreader {

// The reader's state in locals while a line is decoded; r is the reader it
// is loaded from and stored back into.
struct Bits {
  BitReader& r;
  Byte* p = nullptr;
  Byte* end = nullptr;
  unsigned cur = 0;
  unsigned bit = 7;

  explicit Bits(BitReader& reader) : r(reader) {}

  void load() {
    p = r.faxptr;
    end = r.faxend;
    cur = r.curbyte;
    bit = r.bufbit;
  }
  void store() const {
    r.faxptr = p;
    r.faxend = end;
    r.curbyte = static_cast<Word>(cur);
    r.bufbit = static_cast<Word>(bit);
  }
  unsigned nextbyte() {
    store();
    if (r.started) ++r.faxptr;
    r.started = true;
    unsigned c = r.readblock();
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
  // The file position of the byte that holds the last bit taken.
  DWord pos() const { return r.blockpos + static_cast<DWord>(p - r.faxbuf); }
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

// One run: any make-up codes and the terminating code, their sum. eol: the
// walk ended on an EOL instead (fill skipped), the sum is the make-up codes'.
inline std::uint64_t readrun(const TreeNode* tree, Bits& b, bool& eol) {
  std::uint64_t run = 0;
  int v;
  while ((v = walk(tree, b)) >= 64) run += static_cast<unsigned>(v);
  eol = v < 0;
  if (v == TREEFILL) skipfill(b);
  if (!eol) run += static_cast<unsigned>(v);
  return run;
}

// The pixels `k` to `k + n - 1` of two bytes, the first pixel in the most
// significant bit, for k below 8 and k + n at most 16: one look-up for the
// black runs that lie in one byte or two.
struct SpanMasks {
  std::uint16_t mask[8][17] = {};
};

constexpr SpanMasks buildspans() {
  SpanMasks t;
  for (unsigned k = 0; k < 8; ++k)
    for (unsigned n = 0; k + n <= 16; ++n)
      t.mask[k][n] = static_cast<std::uint16_t>(((0xFFFFu << (16 - n)) & 0xFFFFu) >> k);
  return t;
}

inline constexpr SpanMasks spanmasks = buildspans();

// Clears `run` pixels from `pos` of a line `width` pixels wide, a byte at a
// time with masks; pixels past the line's end are dropped.
inline void paintrun(Byte* line, std::uint64_t width, std::uint64_t pos, std::uint64_t run) {
  if (pos >= width) return;
  long n = static_cast<long>(std::min<std::uint64_t>(run, width - pos));
  Byte* q = line + pos / 8;
  unsigned k = pos % 8;
  if (k + n <= 16) {  // most black runs of text lie in one byte or two
    const unsigned m = spanmasks.mask[k][n];
    q[0] &= static_cast<Byte>(~(m >> 8));
    if (k + n > 8) q[1] &= static_cast<Byte>(~m);
    return;
  }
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

// ---- several bits at a time ------------------------------------------------

constexpr int WHITEBITS = 12;  // the longest white code, EOL and fill included
constexpr int BLACKBITS = 13;  // the longest black code

// What the walk from the root does with the bits of the index: how many it
// takes (0: more than the table holds) and the value it ends on; term marks
// the terminating codes, a run of 0 to 63.
struct FastCode {
  std::int16_t value;
  std::uint8_t bits;
  std::uint8_t term;
};

struct FastTable {
  FastCode entry[1 << BLACKBITS] = {};
};

extern const FastTable whitefast;
extern const FastTable blackfast;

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

extern const PairTable pairfast;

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

// Up to 63 of the bits after the one last taken, loaded only from bytes that
// lie in the block, where the walk would fetch them without calling
// readblock. While it holds bits, the position lives in q; handback gives it
// to the Bits again before the walk reads on bit by bit.
struct Reg {
  Bits& b;
  Byte* const faxbuf;     // the reader's buffer, which never moves
  std::uint64_t acc = 0;  // the bits after the one last taken
  unsigned have = 0;      // how many of them are real
  std::size_t q = 0;      // the bit last taken, from the buffer start, while inq
  bool inq = false;

  explicit Reg(Bits& bits) : b(bits), faxbuf(bits.r.faxbuf) {}

  void handback() {
    if (!inq) return;
    b.p = faxbuf + (q >> 3);
    b.bit = static_cast<unsigned>(q & 7);
    b.cur = *b.p;
    have = 0;
    inq = false;
  }
  // At least `need` bits (need at most 55); false when they cannot be had
  // from the block, the position then handed back.
  bool load(unsigned need) {
    if (have >= need) return true;
    if (!b.r.started) return false;
    if (!inq) {
      q = static_cast<std::size_t>(b.p - faxbuf) * 8 + b.bit;
      inq = true;
    }
    Byte* p = faxbuf + (q >> 3);
    if (b.end - p < 8) {
      handback();
      return false;
    }
    unsigned bit = static_cast<unsigned>(q & 7);
    acc = load64(p) >> (bit + 1);
    have = 63 - bit;
    return have >= need;
  }
  void take(unsigned n) {
    acc >>= n;
    have -= n;
    q += n;
  }
  // Takes up the bits where a loop over the line that stopped left them
  // (its acc, have and q); whether that loop had taken any bit of the line.
  template <class Stopped> bool resume(const Stopped& from) {
    q = static_cast<std::size_t>(b.p - faxbuf) * 8 + b.bit;
    bool moved = from.q != q;
    acc = from.acc;
    have = from.have;
    q = from.q;
    inq = true;
    return moved;
  }
};

// Fill bits up to and including the 1 that closes the EOL, from the register
// while it can be loaded.
inline void fastfill(Reg& r) {
  while (r.load(1)) {
    if (r.acc != 0) {
      r.take(static_cast<unsigned>(std::countr_zero(r.acc)) + 1);
      return;
    }
    r.take(r.have);
  }
  skipfill(r.b);
}

}  // namespace ranfold::bitreader
