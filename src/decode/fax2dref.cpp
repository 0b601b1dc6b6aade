// The plain decoding of the codings of faxcoding.h, kept as their definition:
// every bit read one at a time, the code trees walked, the lines painted one
// byte a pixel, and the changing elements b1 and b2 looked for on the
// reference line's changes one at a time, as T.4 defines them. The fast
// decoding must give the same lines, lengths, flags and positions.
#include <algorithm>
#include <cstring>

#include "decode/fax2d.h"

namespace ranfold {

using namespace twod;

// 1 = black. The pixel before the first one of a line counts as white.
void LineDecoders::refpaint(long from, long to, int colour) {
  from = std::max(from, 0L);
  to = std::min(to, cols());
  for (long x = from; x < to; ++x) curpix[x] = static_cast<Byte>(colour);
}

// The changes of the reference line are read in order from `at`, the change
// b1 was last read from: b1 is the first one from there on, stepping over
// pairs of changes so that its colour stays that of a0's opposite, that lies
// right of `lo` (a0 once the coding line has a change, one less before);
// past the last change the line's end. b2 is the change after b1.
long LineDecoders::refchange(long i) const {
  if (i < 0) return 0;  // the start of the line
  return i < refn ? ref[i] : cols();
}

long LineDecoders::findb1(long& at, long lo) const {
  while (refchange(at) <= lo) at += 2;
  return refchange(at);
}

void LineDecoders::refoutput(Byte* out) {
  int bytes = (columns + 7) / 8;
  std::memset(out, 0xFF, static_cast<std::size_t>(bytes));
  for (long x = 0; x < cols(); ++x)
    if (curpix[x]) out[x / 8] = static_cast<Byte>(out[x / 8] & ~(0x80u >> (x % 8)));
}

// The coding line's changes, the colour after each, are kept for the next
// line to read as its reference; zero-length runs give two changes at one
// place.
void LineDecoders::refchangeat(std::uint64_t x) {
  if (x < columns) cur[curn++] = static_cast<std::int32_t>(x);
}

LineResult LineDecoders::reffinish(LineResult r, std::uint64_t reach, Byte* out) {
  lastblank = std::find(curpix, curpix + columns, 1) == curpix + columns;
  refoutput(out);
  // A line cut off at its last change ends with no black run there.
  if (curn & 1) {
    reach = std::min<std::uint64_t>(reach, columns);
    if (reach == static_cast<std::uint64_t>(cur[curn - 1]))
      --curn;
    else
      refchangeat(reach);
  }
  if (!r.empty) {
    std::swap(ref, cur);
    refn = curn;
    endlist(ref, curn);
  }
  return r;
}

void LineDecoders::refreset() { refn = 0; }

LineResult LineDecoders::refline1d(Bits& b, Byte* out, const CoreMode& m) {
  std::memset(curpix, 0, columns);
  curn = 0;
  LineResult r;
  std::uint64_t pos = 0, white = 0;
  bool any = false;
  for (int colour = 0;; colour ^= 1) {
    bool eol = false;
    std::uint64_t run = readrun(colour ? blackh : whiteh, b, eol);
    if (m.atend && endofpage) {
      r.cut = true;
      r.empty = !any;
      break;
    }
    any = true;
    if (colour && pos < static_cast<std::uint64_t>(cols())) refpaint(static_cast<long>(pos), static_cast<long>(std::min<std::uint64_t>(pos + run, columns)), 1);
    pos += run;
    refchangeat(pos);
    if (eol) {
      r.eol = true;
      break;
    }
    if (m.rows && pos >= columns) break;
    // A white run of 0 and a black run of 0 after it change nothing: they
    // are dropped from the line's changes.
    if (colour && white == 0 && run == 0 && pos < columns) curn -= 2;
    white = run;
  }
  r.len = pos;
  if (!m.rows && r.eol && pos == 0) r.empty = true;
  r.bad = !r.empty && pos != columns;
  return reffinish(r, pos, out);
}

LineResult LineDecoders::refline2d(Bits& b, Byte* out, const CoreMode& m) {
  std::memset(curpix, 0, columns);
  curn = 0;
  LineResult r;
  long a0 = 0, lo = -1, at = 0;
  bool any = false;
  while (a0 < cols()) {
    Mode mode = serialmode(b);
    std::uint64_t run1 = 0, run2 = 0;
    bool eol = false;
    const int colour = curn & 1;
    if (mode == HORIZONTAL) {
      run1 = readrun(colour ? blackh : whiteh, b, eol);
      if (!eol) run2 = readrun(colour ? whiteh : blackh, b, eol);
    }
    if (m.atend && endofpage) {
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
      if (curn >= static_cast<int>(MAXCOLUMNS)) {
        r.bad = true;
        break;
      }
      std::uint64_t a1 = static_cast<std::uint64_t>(a0) + run1, a2 = a1 + run2;
      refpaint(a0, static_cast<long>(std::min<std::uint64_t>(a1, columns)), colour);
      refpaint(static_cast<long>(std::min<std::uint64_t>(a1, columns)), static_cast<long>(std::min<std::uint64_t>(a2, columns)), colour ^ 1);
      refchangeat(a1);
      refchangeat(a2);
      if (a2 > columns) {
        r.bad = true;
        r.len = a2;
        return reffinish(r, columns, out);
      }
      a0 = lo = static_cast<long>(a2);
      continue;
    }
    long b1 = findb1(at, lo);
    if (mode == PASS) {
      long b2 = refchange(at + 1);
      refpaint(a0, b2, colour);
      a0 = b2;
      lo = curn > 0 ? b2 : b2 - 1;
      at += 2;
      continue;
    }
    long a1 = b1 + vshift(mode);
    if (a1 <= lo) {
      r.bad = true;
      break;
    }
    refpaint(a0, a1, colour);
    if (a1 > cols()) {
      r.bad = true;
      r.len = static_cast<std::uint64_t>(a1);
      return reffinish(r, columns, out);
    }
    refchangeat(static_cast<std::uint64_t>(a1));
    a0 = lo = a1;
    at += mode >= VL1 ? -1 : 1;
  }
  r.len = static_cast<std::uint64_t>(a0);
  if (m.mr && !r.bad && !r.eol && !r.cut) {
    // A whole line of MR ends with its EOL.
    r.eol = serialmode(b) == EOLMODE;
    r.bad = !r.eol;
  }
  return reffinish(r, r.len, out);
}

}  // namespace ranfold
