// The line decoders of faxcoding.h: the rules every coding shares (tag bits,
// EOLs, the end of the data, damage carried on by the reference line) and the
// fast decoding of a line. The fast decoding takes codes from tables over a
// register of the next bits where the block holds them, and keeps lines as
// the lists of their changes, so that finding b1 and b2 is a step along the
// reference line's list and painting a line costs one run per black run;
// fax2dref.cpp holds the plain decoding that defines what it must give.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "decode/fax2d.h"

namespace ranfold {

using bitreader::Reg;
using namespace twod;

namespace {

// A change at x onto a list of n; none lies at or past the line's end.
inline void pushchange(std::int32_t* list, int& n, std::uint64_t x, Word columns) {
  if (x < columns) list[n++] = static_cast<std::int32_t>(x);
}

// Eight bytes of a line as a word, its first pixel in the most significant
// bit, and back.
inline std::uint64_t loadword(const Byte* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

inline void storeword(Byte* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace

void LineDecoders::endlist(std::int32_t* list, int n) {
  list[-1] = 0;
  for (int i = 0; i < LISTEXTRA; ++i) list[n + i] = columns;
}

inline void LineDecoders::addchange(std::uint64_t x) { pushchange(cur, curn, x, columns); }

// The colour after the last change holds up to `reach`; the rest of the line
// stays white.
void LineDecoders::closeline(std::uint64_t reach) {
  if (curn & 1) addchange(std::min<std::uint64_t>(reach, columns));
}

inline void LineDecoders::paintlist(Byte* out) {
  const auto width = static_cast<unsigned>(columns);
  const unsigned bytes = (width + 7) / 8;
  std::memset(out, 0xFF, bytes);
  for (int k = 0; k < curn; k += 2) {
    // Changes rise and lie below the width: every run holds a pixel.
    auto from = static_cast<unsigned>(cur[k]);
    unsigned to = k + 1 < curn ? static_cast<unsigned>(cur[k + 1]) : width;
    unsigned at = from / 8, first = from % 8, last = to - 1 - at * 8;
    if (last < 64 && at + 8 <= bytes) {
      // Most black runs fit in the eight bytes from the run's first: one mask.
      std::uint64_t mask = (~std::uint64_t{0} >> first) & (~std::uint64_t{0} << (63 - last));
      storeword(out + at, loadword(out + at) & ~mask);
    } else {
      bitreader::paintrun(out, width, from, to - from);
    }
  }
}

inline LineResult LineDecoders::finish(const LineResult& r, std::uint64_t reach, Byte* out) {
  closeline(reach);
  lastblank = curn == 0;
  paintlist(out);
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
  Mode mode;
  std::uint8_t bits;  // 0: not in the table
};

constexpr int MODEBITS = 7;

constexpr std::array<ModeEntry, 1 << MODEBITS> buildmodes() {
  std::array<ModeEntry, 1 << MODEBITS> t{};
  for (const T6Code& c : modecodes) {
    if (c.mode == EXTENSION) continue;  // three more bits follow
    int n = 0;
    while (c.bits[n]) ++n;
    for (unsigned i = 0; i < t.size(); ++i) {
      bool match = true;
      for (int k = 0; k < n; ++k) match = match && ((i >> k) & 1u) == static_cast<unsigned>(c.bits[k] - '0');
      if (match) t[i] = {c.mode, static_cast<std::uint8_t>(n)};
    }
  }
  return t;
}

constexpr std::array<ModeEntry, 1 << MODEBITS> modetable = buildmodes();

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

LineResult LineDecoders::fastline1d(Bits& b, Byte* out, const CoreMode& m) {
  Reg reg(b);
  LineResult r;
  curn = 0;
  std::uint64_t pos = 0, white = 0;
  bool any = false;
  for (int colour = 0;; colour ^= 1) {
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
LineResult LineDecoders::fastline2d(Bits& b, Byte* out, const CoreMode& m) {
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
  auto add = [&](std::uint64_t x) { pushchange(list, n, x, cols); };
  std::int64_t a0 = 0, lo = -1;
  std::uint64_t reach = 0;
  int k = 0;
  bool any = false;
  for (;;) {
    if (a0 >= width) {
      reach = static_cast<std::uint64_t>(a0);
      r.len = reach;
      if (m.mr) {
        r.eol = fastmode(reg) == EOLMODE;
        r.bad = !r.eol;
      }
      break;
    }
    Mode mode = fastmode(reg);
    if (mode <= VL3 && !(atend && endofpage)) {
      // The vertical modes, most codes of most lines. Positions fit in 32
      // bits here: a0 lies below the width.
      any = true;
      while (rf[k] <= lo) k += 2;
      std::int64_t a1 = rf[k] + vshift(mode);
      if (a1 > lo && a1 <= width) {
        // Right of every change so far: a1 can meet none of them.
        list[n] = static_cast<std::int32_t>(a1);
        n += a1 < width;
        a0 = lo = a1;
        k += mode >= VL1 ? -1 : 1;
        continue;
      }
      r.bad = true;
      reach = a1 > width ? columns : static_cast<std::uint64_t>(a0);
      r.len = a1 > width ? static_cast<std::uint64_t>(a1) : reach;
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

Word LineDecoders::mrdecode(Byte* line) {
  Bits b(*this);
  b.load();
  bool twodim = next2d;
  LineResult r = twodim ? line2d_(b, line, CoreMode{false, true, false}) : line1d(b, line, CoreMode{});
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
    r = line2d_(b, line, CoreMode{false, false, true});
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

Word LineDecoders::linedecode(Byte* line) {
  Word len;
  switch (coding) {
    case CODEMR: len = mrdecode(line); break;
    case CODEMMR: len = mmrdecode(line); break;
    case CODEMHNOEOL: len = rledecode(line); break;
    default: len = 0; break;
  }
  if (coding != CODEMH && coding != CODEUNKNOWN) {
    blankline = !linebad && len == columns && lastblank ? TRUE : FALSE;
    return len;
  }
  len = d1decode();
  if (line != scanlinebuf) std::memcpy(line, scanlinebuf, SCANBYTES);
  linebad = len != 0 && len != SCANPIXELS ? TRUE : FALSE;
  line2d = FALSE;
  return len;
}

}  // namespace ranfold
