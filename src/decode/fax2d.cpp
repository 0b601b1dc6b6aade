// The line decoders of faxcoding.h: the rules every coding shares (tag bits,
// EOLs, the end of the data, damage carried on by the reference line) and the
// fast decoding of a line. The fast decoding takes codes from tables over a
// register of the next bits where the block holds them, and keeps lines as
// the lists of their changes, so that finding b1 and b2 is a step along the
// reference line's list; each change also turns its pixels over in a line of
// words, which paints the line a word at a time. An MR or MMR line starts
// straight from the reader's position, its loop of codes run from there and
// its end taken in place; only a line the loops cannot finish goes through
// the general decoding, from where they stopped. fax2dref.cpp holds the
// plain decoding that defines what it must give.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "decode/fax2d.h"

namespace ranfold {

using bitreader::Reg;
using namespace twod;

namespace {

constexpr std::uint64_t ALL = ~std::uint64_t{0};

// A change at x turns every pixel from x on over.
inline void turnat(std::uint64_t* turn, std::uint32_t x) { turn[x / 64] ^= ALL >> (x % 64); }

// A change at x onto a list of n; none lies at or past the line's end.
inline void pushchange(std::int32_t* list, int& n, std::uint64_t* turn, std::uint64_t x, Word columns) {
  if (x < columns) {
    list[n++] = static_cast<std::int32_t>(x);
    turnat(turn, static_cast<std::uint32_t>(x));
  }
}

// A line of `bytes` bytes all white. The usual width is a size known while
// compiling, which takes a few wide stores instead of a loop.
inline void whiteline(Byte* out, unsigned bytes) {
  if (bytes == SCANBYTES)
    std::memset(out, 0xFF, SCANBYTES);
  else
    std::memset(out, 0xFF, bytes);
}

// Eight bytes of a line from a word, its first pixel in the most significant
// bit.
inline void storeword(Byte* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace

void LineDecoders::endlist(std::int32_t* list, int n) {
  list[-1] = 0;
  for (int i = 0; i < LISTEXTRA; ++i) list[n + i] = columns;
}

inline void LineDecoders::addchange(std::uint64_t x) { pushchange(cur, curn, turn, x, columns); }

// The colour after the last change holds up to `reach`; the rest of the line
// stays white. A line cut off where its last change lies has no black run
// there at all: the change goes, rather than leaving the line below a
// zero-length run that no code gave.
void LineDecoders::closeline(std::uint64_t reach) {
  if (!(curn & 1)) return;
  reach = std::min<std::uint64_t>(reach, columns);
  if (reach == static_cast<std::uint64_t>(cur[curn - 1])) {
    turnat(turn, static_cast<std::uint32_t>(reach));
    --curn;
  } else {
    addchange(reach);
  }
}

// The line from its changes a word at a time. Each change has turned every
// pixel from it to the line's end over (turnat), so each word is what the
// changes inside it turned, given the colour the words before it end with;
// two changes at one place turn nothing. Only the words from the first
// change's to the last one's are worked out (to the line's end when it ends
// black); the rest are white. The words are cleared for the next line as
// they are read, and pixels past the line's end stay white, whatever a
// change at the end turned. Returns whether any pixel of the line is black.
inline bool LineDecoders::paintlist(Byte* out) {
  const auto width = static_cast<unsigned>(columns);
  const unsigned bytes = (width + 7) / 8;
  whiteline(out, bytes);
  std::uint64_t ink = 0;
  if (curn > 0) {
    const unsigned last = (bytes - 1) / 8;
    unsigned w = static_cast<unsigned>(cur[0]) / 64;
    const unsigned upto = curn & 1 ? last : static_cast<unsigned>(cur[curn - 1]) / 64;
    std::uint64_t carry = 0;
    auto next = [&] {
      const std::uint64_t v = turn[w] ^ carry;
      turn[w] = 0;
      carry = static_cast<std::uint64_t>(static_cast<std::int64_t>(v << 63) >> 63);
      return v;
    };
    // Below upto every word lies whole inside the line.
    for (; w < upto; ++w) {
      const std::uint64_t v = next();
      ink |= v;
      storeword(out + w * 8, ~v);
    }
    const std::uint64_t v = next();
    ink |= w == width / 64 ? v & ~(ALL >> (width % 64)) : v;
    if (w < last || bytes % 8 == 0) {
      storeword(out + w * 8, ~v);
    } else {
      for (unsigned i = 0; w * 8 + i < bytes; ++i) out[w * 8 + i] = static_cast<Byte>(~v >> (56 - 8 * i));
    }
    if (width % 8) out[bytes - 1] = static_cast<Byte>(out[bytes - 1] | (0xFFu >> (width % 8)));
  }
  turn[width / 64] = 0;
  return ink != 0;
}

inline LineResult LineDecoders::finish(const LineResult& r, std::uint64_t reach, Byte* out) {
  closeline(reach);
  // A black run of no length inks nothing.
  lastblank = !paintlist(out);
  if (!r.empty) {
    std::swap(ref, cur);
    refn = curn;
    endlist(ref, curn);
  }
  return r;
}

// ---- codes from tables -------------------------------------------------------

namespace {

struct ModeEntry {
  Mode mode;           // BADCODE where the bits hold no whole code
  std::uint8_t bits;   // 0: not in the table
  std::int8_t shift;   // a vertical mode's a1 - b1
  std::int8_t step;    // how far the walk of the reference line moves after it
};

constexpr int MODEBITS = 7;

constexpr std::array<ModeEntry, 1 << MODEBITS> buildmodes() {
  std::array<ModeEntry, 1 << MODEBITS> t{};
  for (ModeEntry& e : t) e = {BADCODE, 0, 0, 0};
  for (const T6Code& c : modecodes) {
    if (c.mode == EXTENSION) continue;  // three more bits follow
    int n = 0;
    while (c.bits[n]) ++n;
    for (unsigned i = 0; i < t.size(); ++i) {
      bool match = true;
      for (int k = 0; k < n; ++k) match = match && ((i >> k) & 1u) == static_cast<unsigned>(c.bits[k] - '0');
      if (match) {
        int shift = c.mode <= VL3 ? vshift(c.mode) : 0;
        t[i] = {c.mode, static_cast<std::uint8_t>(n), static_cast<std::int8_t>(shift),
                static_cast<std::int8_t>(shift < 0 ? -1 : 1)};
      }
    }
  }
  return t;
}

constexpr std::array<ModeEntry, 1 << MODEBITS> modetable = buildmodes();

// The codes the loop of codes() takes itself: how many bits the code takes
// (0: none of them), and for a vertical code a1 - b1 and how far the walk of
// the reference line moves after it. Where the index holds two vertical
// codes whole, the entry gives the second too, so that most runs of vertical
// codes take one look-up for two. The kind of a vertical code says whether
// it moves a1 left of b1 (VL1 to VL3), which a1 can then lie at or left of
// a0, or not (V0, VR1 to VR3), which a1 can then lie at or past the line's
// end: one test of a1 each.
enum CodeKind : std::uint8_t {
  OTHERCODE, PASSCODE, HORIZONTALCODE,
  RIGHTCODE, LEFTCODE,                         // one vertical code
  RIGHTRIGHT, RIGHTLEFT, LEFTRIGHT, LEFTLEFT,  // two
};

struct LoopEntry {
  std::uint8_t bits;
  std::int8_t shift;
  std::int8_t step;
  CodeKind kind;
  std::uint8_t bits2;  // the second vertical code
  std::int8_t shift2;
  std::int8_t step2;
  std::uint8_t unused = 0;
};

constexpr std::array<LoopEntry, 1 << MODEBITS> buildloop() {
  std::array<LoopEntry, 1 << MODEBITS> t{};
  for (unsigned i = 0; i < t.size(); ++i) {
    const ModeEntry& e = modetable[i];
    CodeKind kind = e.bits == 0            ? OTHERCODE
                    : e.mode <= VL3        ? e.shift < 0 ? LEFTCODE : RIGHTCODE
                    : e.mode == PASS       ? PASSCODE
                    : e.mode == HORIZONTAL ? HORIZONTALCODE
                                           : OTHERCODE;
    t[i] = kind == OTHERCODE ? LoopEntry{0, 0, 0, OTHERCODE, 0, 0, 0}
                             : LoopEntry{e.bits, e.shift, e.step, kind, 0, 0, 0};
    if (kind != LEFTCODE && kind != RIGHTCODE) continue;
    // The bits after the first code, of which MODEBITS - e.bits are known:
    // a code no longer than that is read from them whole.
    const ModeEntry& f = modetable[i >> e.bits];
    if (f.bits != 0 && f.bits + e.bits <= MODEBITS && f.mode <= VL3) {
      const bool left1 = e.shift < 0, left2 = f.shift < 0;
      const CodeKind two = left1 ? left2 ? LEFTLEFT : LEFTRIGHT : left2 ? RIGHTLEFT : RIGHTRIGHT;
      t[i] = LoopEntry{e.bits, e.shift, e.step, two, f.bits, f.shift, f.step};
    }
  }
  return t;
}

constexpr std::array<LoopEntry, 1 << MODEBITS> looptable = buildloop();

// The codes of most lines, taken straight from the register while the block
// holds their bits (so the page's end is not reached): the vertical ones, the
// passes, and horizontal ones of two terminating codes that end on the line.
// Its own function, so that the few values of its loop stay in registers.
// Positions fit in 32 bits here: a0 lies below the width.
}  // namespace

struct twod::Codes {
  std::uint64_t acc;        // the register's bits
  unsigned have;            // how many of them are real
  std::size_t q;            // the bit last taken, from the buffer's start
  const std::int32_t* rf;   // the reference line's changes
  int k;                    // b1 is rf[k], once moved on past lo
  std::int32_t a0, lo;      // lo: a0, or one less before the line's first change
  std::int32_t* list;       // the coding line's changes
  int n;
  std::uint64_t* turn;      // and what they turn (turnat)
  std::int32_t a1;          // where a code put a1 that the line cannot have
};

namespace {

// A horizontal code's two runs with their make-up codes, from the register
// `acc` of `have` bits: the bits they take with the code (0: the register
// does not hold each code whole, or one is no run) and the runs. Its own
// function, as the rare case of the loop of codes.
struct TwoRuns {
  unsigned bits;
  std::int32_t run1, run2;
};

[[gnu::noinline]] TwoRuns tworuns(std::uint64_t acc, unsigned have, int colour) {
  unsigned used = 3;
  std::int32_t run[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const bool black = (colour ^ i) != 0;
    const bitreader::FastTable& t = black ? bitreader::blackfast : bitreader::whitefast;
    const unsigned mask = (1u << (black ? bitreader::BLACKBITS : bitreader::WHITEBITS)) - 1;
    for (;;) {
      if (used + bitreader::BLACKBITS > have) return {0, 0, 0};
      const bitreader::FastCode& c = t.entry[(acc >> used) & mask];
      if (c.bits == 0 || c.value < 0) return {0, 0, 0};
      used += c.bits;
      run[i] += c.value;
      if (c.term) break;
    }
  }
  return {used, run[0], run[1]};
}

// False when it stopped at a vertical code that puts a1 left of a0 or past
// the line's end (taken, a1 set); true at any other code, at the line's end,
// or where the block holds too few bits. The bit last taken is qend - have:
// only have moves from code to code.
[[gnu::noinline]] bool codes(Codes& v, const Byte* faxbuf, const Byte* end, std::int32_t width) {
  constexpr unsigned HBITS = 3 + bitreader::WHITEBITS + bitreader::BLACKBITS;  // a horizontal code with its runs
  std::uint64_t acc = v.acc;
  unsigned have = v.have;
  std::size_t qend = v.q + have;
  const std::int32_t* pb = v.rf + v.k;
  std::int32_t a0 = v.a0, lo = v.lo;
  std::int32_t* const first = v.list;
  std::int32_t* at = v.list + v.n;
  std::uint64_t* const turn = v.turn;
  bool sound = true;
  auto push = [&](std::int32_t x) {
    if (x < width) {
      *at++ = x;
      turnat(turn, static_cast<std::uint32_t>(x));
    }
  };
  // One vertical code of `bits`: false where the loop stops after it, at
  // the line's end or (sound false) at an a1 the line cannot have. LEFT:
  // the code moves a1 left of b1, so a1 lies below the width (b1 lies at
  // the width at most); else right of b1 or at it, so a1 lies right of lo
  // (b1 does).
  auto vertical = [&]<bool LEFT>(unsigned bits, std::int32_t shift, std::int32_t step) {
    acc >>= bits;
    have -= bits;
    while (*pb <= lo) pb += 2;
    const std::int32_t a1 = *pb + shift;
    if (LEFT ? a1 <= lo : a1 >= width) [[unlikely]] {
      if (a1 != width) {
        v.a1 = a1;
        sound = false;
        return false;
      }
      // The line's last change, at its end: taken off again when the line
      // is done.
      *at++ = a1;
      turnat(turn, static_cast<std::uint32_t>(a1));
      a0 = lo = a1;
      pb += step;
      return false;
    }
    // Right of every change so far.
    *at++ = a1;
    turnat(turn, static_cast<std::uint32_t>(a1));
    a0 = lo = a1;
    pb += step;
    return true;
  };
  auto right = [&](unsigned bits, std::int32_t shift, std::int32_t step) {
    return vertical.operator()<false>(bits, shift, step);
  };
  auto left = [&](unsigned bits, std::int32_t shift, std::int32_t step) {
    return vertical.operator()<true>(bits, shift, step);
  };
  // The loop ends where a0 reaches the width: each code that moves a0 looks.
  if (a0 < width) for (;;) {
    if (have < HBITS) {
      std::size_t q = qend - have;
      const Byte* p = faxbuf + (q >> 3);
      if (end - p >= 8) {
        auto bit = static_cast<unsigned>(q & 7);
        acc = bitreader::load64(p) >> (bit + 1);
        have = 63 - bit;
        qend = q + have;
      } else if (have < MODEBITS) {
        break;
      }
    }
    const LoopEntry& e = looptable[acc & ((1u << MODEBITS) - 1)];
    if (e.kind == RIGHTRIGHT) {
      if (!right(e.bits, e.shift, e.step) || !right(e.bits2, e.shift2, e.step2)) break;
      continue;
    }
    if (e.kind == LEFTRIGHT) {
      if (!left(e.bits, e.shift, e.step) || !right(e.bits2, e.shift2, e.step2)) break;
      continue;
    }
    if (e.kind == RIGHTLEFT) {
      if (!right(e.bits, e.shift, e.step) || !left(e.bits2, e.shift2, e.step2)) break;
      continue;
    }
    if (e.kind >= RIGHTCODE) {
      bool go = true;
      switch (e.kind) {
        case LEFTLEFT: go = left(e.bits, e.shift, e.step) && left(e.bits2, e.shift2, e.step2); break;
        case RIGHTCODE: go = right(e.bits, e.shift, e.step); break;
        default: go = left(e.bits, e.shift, e.step); break;
      }
      if (!go) break;
      continue;
    }
    if (e.kind == PASSCODE) {
      acc >>= e.bits;
      have -= e.bits;
      while (*pb <= lo) pb += 2;
      a0 = pb[1];
      lo = a0 - (at == first);
      pb += 2;
      if (a0 >= width) break;
      continue;
    }
    if (e.kind != HORIZONTALCODE) break;
    const int colour = static_cast<int>(at - first) & 1;
    std::int32_t run1 = 0, run2 = 0;
    unsigned bits = 0;
    if (have >= HBITS) {
      const bitreader::FastTable& t1 = colour ? bitreader::blackfast : bitreader::whitefast;
      const bitreader::FastTable& t2 = colour ? bitreader::whitefast : bitreader::blackfast;
      const unsigned m1 = (1u << (colour ? bitreader::BLACKBITS : bitreader::WHITEBITS)) - 1;
      const unsigned m2 = (1u << (colour ? bitreader::WHITEBITS : bitreader::BLACKBITS)) - 1;
      const bitreader::FastCode& c1 = t1.entry[(acc >> 3) & m1];
      if (c1.term) {
        const bitreader::FastCode& c2 = t2.entry[(acc >> (3 + c1.bits)) & m2];
        if (c2.term) {
          run1 = c1.value;
          run2 = c2.value;
          bits = 3u + c1.bits + c2.bits;
        }
      }
    }
    if (bits == 0) {
      const TwoRuns h = tworuns(acc, have, colour);
      if (h.bits == 0) break;
      run1 = h.run1;
      run2 = h.run2;
      bits = h.bits;
    }
    const std::int32_t a1 = a0 + run1, a2 = a1 + run2;
    // Ends of lines, runs past the line's end and lines of too many changes
    // are the general decoding's.
    if (a2 > width || at - first >= static_cast<int>(MAXCOLUMNS)) break;
    acc >>= bits;
    have -= bits;
    push(a1);
    push(a2);
    a0 = lo = a2;
    if (a0 >= width) break;
  }
  v.acc = acc;
  v.have = have;
  v.q = qend - have;
  v.k = static_cast<int>(pb - v.rf);
  v.a0 = a0;
  v.lo = lo;
  v.n = static_cast<int>(at - first);
  return sound;
}

}  // namespace

[[gnu::always_inline]] inline Mode LineDecoders::fastmode(Reg& r) {
  if (r.load(12)) {
    const ModeEntry& e = modetable[r.acc & ((1u << MODEBITS) - 1)];
    if (e.bits) {
      r.take(e.bits);
      return e.mode;
    }
    // Eleven 0 bits or more and a 1: an EOL with its fill.
    if (r.acc != 0) {
      auto z = static_cast<unsigned>(std::countr_zero(r.acc));
      if (z >= 11 && z < r.have) {
        r.take(z + 1);
        return EOLMODE;
      }
    }
    r.handback();
  }
  return serialmode(r.b);
}


// One run of the colour: make-up codes and the terminating code.
[[gnu::always_inline]] inline std::uint64_t LineDecoders::fastrun(Reg& r, int colour, bool& eol) {
  const TreeNode* tree = colour ? blackh : whiteh;
  const bitreader::FastTable& tab = colour ? bitreader::blackfast : bitreader::whitefast;
  const unsigned mask = (1u << (colour ? bitreader::BLACKBITS : bitreader::WHITEBITS)) - 1;
  std::uint64_t run = 0;
  for (;;) {
    int v;
    if (r.load(bitreader::BLACKBITS)) {
      const bitreader::FastCode& c = tab.entry[r.acc & mask];
      if (c.bits) {
        r.take(c.bits);
        v = c.value;
      } else {
        r.handback();
        v = bitreader::walk(tree, r.b);
      }
    } else {
      v = bitreader::walk(tree, r.b);
    }
    if (v >= 64) {
      run += static_cast<unsigned>(v);
      continue;
    }
    eol = v < 0;
    if (v == TREEFILL) fastfill(r);
    return eol ? run : run + static_cast<unsigned>(v);
  }
}

namespace {

// The runs of a one-dimensional line taken straight from the register while
// the block holds their codes, in a loop of its own as codes() does: each
// run's make-up codes and terminating code from the tables. It stops, having
// taken nothing of it, at a run the tables do not give whole (an EOL, fill,
// no code) or whose bits the register does not hold, and once the line is
// full.
}  // namespace

struct twod::Runs {
  std::uint64_t acc;
  unsigned have;
  std::size_t q;
  std::uint64_t pos;     // where the line has got to
  std::uint64_t last;    // the run before
  int colour;            // of the next run
  std::int32_t* list;
  int n;
  std::uint64_t* turn;
};

namespace {

[[gnu::noinline]] void runs(Runs& v, const Byte* faxbuf, const Byte* end, std::uint64_t width) {
  constexpr unsigned LONGEST = bitreader::BLACKBITS;
  std::uint64_t acc = v.acc;
  unsigned have = v.have;
  std::size_t qend = v.q + have;
  std::uint64_t pos = v.pos, last = v.last;
  int colour = v.colour;
  std::int32_t* at = v.list + v.n;
  std::uint64_t* const turn = v.turn;
  while (pos < width) {
    if (have < 2 * LONGEST) {
      std::size_t q = qend - have;
      const Byte* p = faxbuf + (q >> 3);
      if (end - p < 8) break;
      auto bit = static_cast<unsigned>(q & 7);
      acc = bitreader::load64(p) >> (bit + 1);
      have = 63 - bit;
      qend = q + have;
    }
    if (!colour) {
      // A white and a black terminating code in one look-up, where the
      // white run leaves the line unfinished (else the black code is not
      // this line's). The table holds no pair of two runs of 0, which are
      // no runs at all.
      const bitreader::PairCode& pc = bitreader::pairfast.entry[acc & ((1u << bitreader::PAIRBITS) - 1)];
      if (pc.bits != 0 && pos + pc.white < width) {
        acc >>= pc.bits;
        have -= pc.bits;
        pos += pc.white;
        *at++ = static_cast<std::int32_t>(pos);
        turnat(turn, static_cast<std::uint32_t>(pos));
        pos += pc.black;
        if (pos < width) {
          *at++ = static_cast<std::int32_t>(pos);
          turnat(turn, static_cast<std::uint32_t>(pos));
        }
        last = pc.black;
        continue;
      }
    }
    const bitreader::FastTable& t = colour ? bitreader::blackfast : bitreader::whitefast;
    const unsigned mask = (1u << (colour ? bitreader::BLACKBITS : bitreader::WHITEBITS)) - 1;
    std::uint64_t run = 0;
    unsigned used = 0;
    bool whole = false;
    while (used + LONGEST <= have) {
      const bitreader::FastCode& c = t.entry[(acc >> used) & mask];
      if (c.bits == 0 || c.value < 0) break;
      used += c.bits;
      run += static_cast<unsigned>(c.value);
      if (c.term) {
        whole = true;
        break;
      }
    }
    if (!whole) break;
    acc >>= used;
    have -= used;
    pos += run;
    if (pos < width) {
      *at++ = static_cast<std::int32_t>(pos);
      turnat(turn, static_cast<std::uint32_t>(pos));
      // A white and a black run both of length 0 are no runs at all (their
      // turns undo each other).
      if (colour && run == 0 && last == 0) at -= 2;
    }
    last = run;
    colour ^= 1;
  }
  v.acc = acc;
  v.have = have;
  v.q = qend - have;
  v.pos = pos;
  v.last = last;
  v.colour = colour;
  v.n = static_cast<int>(at - v.list);
}

}  // namespace

LineResult LineDecoders::fastline1d(Bits& b, Byte* out, const CoreMode& m, const Runs* from) {
  Reg reg(b);
  LineResult r;
  curn = 0;
  std::uint64_t pos = 0, white = 0;
  bool any = false;
  int colour = 0;
  if (from != nullptr) {
    any = reg.resume(*from);
    pos = from->pos;
    white = from->last;
    colour = from->colour;
    curn = from->n;
  }
  for (;;) {
    if (pos < columns && reg.load(2 * bitreader::BLACKBITS)) {
      Runs v{reg.acc, reg.have, reg.q, pos, white, colour, cur, curn, turn};
      runs(v, reg.faxbuf, b.end, columns);
      any = any || v.q != reg.q;
      reg.acc = v.acc;
      reg.have = v.have;
      reg.q = v.q;
      pos = v.pos;
      white = v.last;
      colour = v.colour;
      curn = v.n;
      if (m.rows && pos >= columns) break;
    }
    bool eol = false;
    std::uint64_t run = fastrun(reg, colour, eol);
    if (m.atend && endofpage) {
      r.cut = true;
      r.empty = !any;
      break;
    }
    any = true;
    pos += run;
    addchange(pos);
    if (eol) {
      r.eol = true;
      break;
    }
    if (m.rows && pos >= columns) break;
    // A white and a black run both of length 0 are no runs at all.
    if (colour && run == 0 && white == 0 && pos < columns) curn -= 2;
    white = run;
    colour ^= 1;
  }
  reg.handback();
  r.len = pos;
  if (!m.rows && r.eol && pos == 0) r.empty = true;
  r.bad = !r.empty && pos != columns;
  return finish(r, pos, out);
}

// The reference line is walked as a pointer k into its list, b1 = rf[k]:
// before each code that reads b1, k moves on by pairs (the colour stays)
// while rf[k] lies at or left of lo, which is a0 once the line has a change
// and one less before. A vertical code moves k one on (one back for the left
// ones), a pass two on. Over lines without zero-length runs this is "the
// first change right of a0 of the other colour"; where the reference line has
// them, it reads them as the other decoders of the field do.
LineResult LineDecoders::fastline2d(Bits& b, Byte* out, const CoreMode& m, const Codes* from, bool sound) {
  Reg reg(b);
  LineResult r;
  const bool atend = m.atend;
  const std::int32_t* rf = ref;
  // The list of changes in locals while the line is decoded: stores through
  // the list could otherwise be changing its count, as far as the compiler
  // knows.
  std::int32_t* const list = cur;
  int n = 0;
  const std::int64_t width = columns;
  const Word cols = columns;
  auto add = [&](std::uint64_t x) { pushchange(list, n, turn, x, cols); };
  std::int64_t a0 = 0, lo = -1;
  std::uint64_t reach = 0;
  int k = 0;
  bool any = false;
  std::int64_t a1 = 0;
  // A vertical code that puts a1 left of a0 or past the line's end: the
  // line is damaged, painted up to a0 or to its end.
  auto badvertical = [&](LineResult& res, std::int64_t to, std::int64_t from, std::uint64_t& upto) {
    res.bad = true;
    upto = to > width ? columns : static_cast<std::uint64_t>(from);
    res.len = to > width ? static_cast<std::uint64_t>(to) : upto;
  };
  if (from != nullptr) {
    any = reg.resume(*from);
    k = from->k;
    a0 = from->a0;
    lo = from->lo;
    n = from->n;
    if (!sound) badvertical(r, from->a1, a0, reach);
  }
  if (sound) for (;;) {
    if (a0 >= width) {
      reach = static_cast<std::uint64_t>(a0);
      r.len = reach;
      if (m.mr) {
        r.eol = fastmode(reg) == EOLMODE;
        r.bad = !r.eol;
      }
      break;
    }
    if (reg.load(MODEBITS)) {
      Codes v{reg.acc, reg.have, reg.q, rf, k, static_cast<std::int32_t>(a0), static_cast<std::int32_t>(lo), list, n, turn, 0};
      bool sound = codes(v, reg.faxbuf, b.end, static_cast<std::int32_t>(width));
      any = any || v.q != reg.q;
      reg.acc = v.acc;
      reg.have = v.have;
      reg.q = v.q;
      k = v.k;
      a0 = v.a0;
      lo = v.lo;
      n = v.n;
      if (!sound) {
        badvertical(r, v.a1, a0, reach);
        break;
      }
      if (a0 >= width) continue;
    }
    Mode mode = fastmode(reg);
    if (mode <= VL3 && !(atend && endofpage)) {
      any = true;
      while (rf[k] <= lo) k += 2;
      a1 = rf[k] + vshift(mode);
      if (a1 > lo && a1 <= width) {
        list[n++] = static_cast<std::int32_t>(a1);
        turnat(turn, static_cast<std::uint32_t>(a1));
        a0 = lo = a1;
        k += mode >= VL1 ? -1 : 1;
        continue;
      }
      badvertical(r, a1, a0, reach);
      break;
    }
    reach = static_cast<std::uint64_t>(a0);
    r.len = reach;
    std::uint64_t run1 = 0, run2 = 0;
    bool eol = false;
    const int colour = n & 1;
    if (mode == HORIZONTAL) {
      run1 = fastrun(reg, colour, eol);
      if (!eol) run2 = fastrun(reg, colour ^ 1, eol);
    }
    if (atend && endofpage) {
      r.cut = true;
      r.empty = !any;
      r.bad = any;
      break;
    }
    if (mode == EOLMODE || eol) {
      r.eol = true;
      r.empty = !any && mode == EOLMODE;
      r.bad = !r.empty;
      break;
    }
    any = true;
    if (mode == EXTENSION || mode == BADCODE) {
      r.bad = true;
      break;
    }
    if (mode == HORIZONTAL) {
      std::uint64_t a1 = reach + run1, a2 = a1 + run2;
      if (n >= static_cast<int>(MAXCOLUMNS)) {
        r.bad = true;
        break;
      }
      add(a1);
      add(a2);
      if (a2 > columns) {
        r.bad = true;
        r.len = a2;
        reach = columns;
        break;
      }
      a0 = lo = static_cast<std::int64_t>(a2);
      continue;
    }
    // Pass mode: the colour holds up to b2.
    while (rf[k] <= lo) k += 2;
    a0 = rf[k + 1];
    lo = a0 - (n == 0);
    k += 2;
  }
  if (n > 0 && list[n - 1] >= width) --n;
  curn = n;
  reg.handback();
  return finish(r, reach, out);
}

LineResult LineDecoders::line1d(Bits& b, Byte* out, const CoreMode& m) {
  return serialdecode ? refline1d(b, out, m) : fastline1d(b, out, m);
}

LineResult LineDecoders::line2d_(Bits& b, Byte* out, const CoreMode& m) {
  return serialdecode ? refline2d(b, out, m) : fastline2d(b, out, m);
}

namespace {

Word result(const LineResult& r) {
  return static_cast<Word>(std::min<std::uint64_t>(r.len, 0xFFFF));
}

}  // namespace

void LineDecoders::endline(Bits& b) {
  b.store();
  faxpos = b.pos();
}

// The reader's position as the line decoders left it, with nothing read.
Word LineDecoders::noline() {
  linebad = FALSE;
  line2d = FALSE;
  return 0;
}

Mode LineDecoders::serialmode(Bits& b) {
  int zeros = 0;
  while (!b.next()) {
    if (++zeros == 11) {
      bitreader::skipfill(b);
      return EOLMODE;
    }
  }
  switch (zeros) {
    case 0: return V0;
    case 1: return b.next() ? VR1 : VL1;
    case 2: return HORIZONTAL;
    case 3: return PASS;
    case 4: return b.next() ? VR2 : VL2;
    case 5: return b.next() ? VR3 : VL3;
    case 6:
      for (int i = 0; i < 3; ++i) b.next();
      return EXTENSION;
    default: return BADCODE;
  }
}

bool LineDecoders::dataleft(const Bits& b) const {
  if (endofpage) return false;
  if (!started) return faxpos < pageend;
  unsigned rest = b.bit >= 7 ? 0 : b.cur >> (b.bit + 1);
  return rest != 0 || b.pos() + 1 < pageend;
}

void LineDecoders::lineinit(Coding c, Word width, bool byteslines) {
  coding = c;
  aligned = byteslines;
  columns = std::clamp<Word>(width, 1, MAXCOLUMNS);
  next2d = false;
  refbad = false;
  ref = lista + 1;
  cur = listb + 1;
  curn = 0;
  endlist(ref, 0);
  refreset();
  linebad = FALSE;
  line2d = FALSE;
  codingend = FALSE;
}

// The register at the reader's position, or after a line's last code.
struct twod::Tail {
  std::uint64_t acc;
  unsigned have;
  std::size_t q;
};

bool LineDecoders::quickstart() const { return !serialdecode && started && !endofpage && faxend - faxptr >= 8; }

Tail LineDecoders::starttail() const {
  const std::size_t q = static_cast<std::size_t>(faxptr - faxbuf) * 8 + bufbit;
  return Tail{bitreader::load64(faxptr) >> (bufbit + 1), 63u - bufbit, q};
}

Codes LineDecoders::startcodes(const Tail& t) { return Codes{t.acc, t.have, t.q, ref, 0, 0, -1, cur, 0, turn, 0}; }

Runs LineDecoders::startruns(const Tail& t) { return Runs{t.acc, t.have, t.q, 0, 0, 0, cur, 0, turn}; }

// The line's last change at its end is none (see codes); closing the line
// at its end adds nothing (closeline).
void LineDecoders::quickend(Byte* out, int n, std::size_t q) {
  if (n > 0 && cur[n - 1] >= static_cast<std::int32_t>(columns)) --n;
  curn = n;
  lastblank = !paintlist(out);
  std::swap(ref, cur);
  refn = curn;
  endlist(ref, curn);
  quickpos(q);
}

// Most lines of a page are blank under a blank one: a single V0 code, a1 at
// b1, the line's end. The reference line stays the blank one it is.
bool LineDecoders::blankv0(std::size_t q) const { return refn == 0 && ((faxbuf[q >> 3] >> (q & 7)) & 1u) != 0; }

void LineDecoders::quickblank(Byte* out, std::size_t q) {
  whiteline(out, (columns + 7u) / 8);
  lastblank = true;
  curn = 0;
  quickpos(q);
}

void LineDecoders::quickpos(std::size_t q) {
  faxptr = faxbuf + (q >> 3);
  bufbit = static_cast<Word>(q & 7);
  curbyte = *faxptr;
  faxpos = blockpos + static_cast<DWord>(q >> 3);
}

namespace {

// The EOL that ends a line of MR (fill and all) and the tag bit after it,
// taken from the register when it holds them, or can be loaded with them
// from the block: false, having taken nothing, where it cannot, or where the
// bits are no EOL.
template <typename State>
bool eoltag(State& v, const Byte* faxbuf, const Byte* end, bool& twodim) {
  if (v.have < 24) {
    const Byte* p = faxbuf + (v.q >> 3);
    if (end - p < 8) return false;
    auto bit = static_cast<unsigned>(v.q & 7);
    v.acc = bitreader::load64(p) >> (bit + 1);
    v.have = 63 - bit;
  }
  if (v.acc == 0) return false;
  const auto z = static_cast<unsigned>(std::countr_zero(v.acc));
  if (z < 11 || z + 2 > v.have) return false;
  twodim = ((v.acc >> (z + 1)) & 1u) == 0;
  v.acc >>= z + 2;
  v.have -= z + 2;
  v.q += z + 2;
  return true;
}

}  // namespace

Word LineDecoders::mrdecode(Byte* line) {
  const bool twodim = next2d;
  Codes v;
  Runs w;
  bool ran = false, sound = true;
  if (quickstart()) {
    // The common line: its codes and its EOL straight from the block.
    ran = true;
    bool tag = false;
    Tail t = starttail();
    if (twodim) {
      Tail u{t.acc >> 1, t.have - 1, t.q + 1};
      if (refn == 0 && (t.acc & 1u) != 0 && eoltag(u, faxbuf, faxend, tag)) {
        quickblank(line, u.q);
        next2d = tag;
        line2d = TRUE;
        linebad = refbad ? TRUE : FALSE;
        return columns;
      }
      v = startcodes(t);
      sound = codes(v, faxbuf, faxend, static_cast<std::int32_t>(columns));
      if (sound && v.a0 >= static_cast<std::int32_t>(columns) && eoltag(v, faxbuf, faxend, tag)) {
        quickend(line, v.n, v.q);
        next2d = tag;
        line2d = TRUE;
        linebad = refbad ? TRUE : FALSE;
        return columns;
      }
    } else {
      w = startruns(t);
      runs(w, faxbuf, faxend, columns);
      if (w.pos == columns && eoltag(w, faxbuf, faxend, tag)) {
        quickend(line, w.n, w.q);
        next2d = tag;
        line2d = FALSE;
        refbad = false;
        linebad = FALSE;
        return columns;
      }
    }
  }
  Bits b(*this);
  b.load();
  LineResult r = twodim ? ran ? fastline2d(b, line, CoreMode{false, true, false}, &v, sound)
                              : line2d_(b, line, CoreMode{false, true, false})
                 : ran ? fastline1d(b, line, CoreMode{}, &w)
                       : line1d(b, line, CoreMode{});
  if (!r.eol) {
    // Codes after the line's end, or codes that make no sense: what follows
    // up to the next EOL belongs to no line.
    b.store();
    skiptoeol();
    b.load();
  }
  next2d = b.next() == 0;
  endline(b);
  line2d = twodim ? TRUE : FALSE;
  if (r.empty) {
    linebad = FALSE;
    return 0;
  }
  bool bad = r.bad || (twodim && refbad);
  refbad = bad;
  linebad = bad ? TRUE : FALSE;
  return result(r);
}

// After the first EOL of an EOFB: its second EOL, then, on the next byte
// boundary, the next strip of a page stored in several, which starts again
// from an all-white reference line.
bool LineDecoders::nextstrip(Bits& b) {
  if (serialmode(b) != EOLMODE) return false;
  b.bit = 7;
  if (!dataleft(b)) return false;
  ref = lista + 1;
  cur = listb + 1;
  endlist(ref, 0);
  refreset();
  refbad = false;
  return true;
}

Word LineDecoders::mmrdecode(Byte* line) {
  if (codingend) return noline();
  if (aligned && started) bufbit = 7;
  Codes v;
  bool ran = false, sound = true;
  if (quickstart()) {
    // The common line: its codes straight from the block. With 8 bytes of
    // the block ahead, data is left.
    ran = true;
    const std::size_t q = static_cast<std::size_t>(faxptr - faxbuf) * 8 + bufbit + 1;
    if (blankv0(q)) {
      quickblank(line, q);
      line2d = TRUE;
      linebad = refbad ? TRUE : FALSE;
      return columns;
    }
    v = startcodes(starttail());
    sound = codes(v, faxbuf, faxend, static_cast<std::int32_t>(columns));
    if (sound && v.a0 >= static_cast<std::int32_t>(columns)) {
      quickend(line, v.n, v.q);
      line2d = TRUE;
      linebad = refbad ? TRUE : FALSE;
      return columns;
    }
  }
  Bits b(*this);
  b.load();
  LineResult r;
  do {
    if (aligned && started) b.bit = 7;
    if (!dataleft(b)) {
      endline(b);
      codingend = TRUE;
      return noline();
    }
    r = ran ? fastline2d(b, line, CoreMode{false, false, true}, &v, sound) : line2d_(b, line, CoreMode{false, false, true});
    ran = false;
  } while (r.empty && r.eol && nextstrip(b));
  endline(b);
  // An EOL is the EOFB, or an error nothing after it can be trusted past.
  if (r.eol || r.cut) codingend = TRUE;
  line2d = TRUE;
  if (r.empty) {
    linebad = FALSE;
    return 0;
  }
  refbad = refbad || r.bad;
  linebad = refbad ? TRUE : FALSE;
  return result(r);
}

Word LineDecoders::rledecode(Byte* line) {
  if (codingend) return noline();
  Bits b(*this);
  b.load();
  if (started) b.bit = 7;  // each row starts on a byte boundary
  if (!dataleft(b)) {
    endline(b);
    codingend = TRUE;
    return noline();
  }
  LineResult r = line1d(b, line, CoreMode{true, false, true});
  endline(b);
  if (r.cut) codingend = TRUE;
  line2d = FALSE;
  if (r.empty) {
    linebad = FALSE;
    return 0;
  }
  linebad = r.bad ? TRUE : FALSE;
  return result(r);
}

Word LineDecoders::mhline(Byte* line) {
  Word len = d1decode();
  if (line != scanlinebuf) std::memcpy(line, scanlinebuf, SCANBYTES);
  linebad = len != 0 && len != SCANPIXELS ? TRUE : FALSE;
  line2d = FALSE;
  return len;
}

}  // namespace ranfold
