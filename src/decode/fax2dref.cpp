// The plain decoding of the codings of faxcoding.h, kept as their definition:
// every bit read one at a time, the code trees walked, the lines held one
// byte a pixel, and the changing elements b1 and b2 looked for on the
// reference line pixel by pixel, as T.4 defines them. The fast decoding must
// give the same lines, lengths, flags and positions.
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

bool LineDecoders::changesat(long x) const { return refpix[x] != (x > 0 ? refpix[x - 1] : 0); }

// b1: the first changing element of the reference line right of a0 whose
// colour is not a0's; b2: the next changing element after b1. The line's end
// where there is none.
long LineDecoders::findb1(long a0, int colour) const {
  for (long x = a0 + 1; x < cols(); ++x)
    if (changesat(x) && refpix[x] != colour) return x;
  return cols();
}

long LineDecoders::findb2(long b1) const {
  for (long x = b1 + 1; x < cols(); ++x)
    if (changesat(x)) return x;
  return cols();
}

void LineDecoders::refoutput(Byte* out) {
  int bytes = (columns + 7) / 8;
  std::memset(out, 0xFF, static_cast<std::size_t>(bytes));
  for (long x = 0; x < cols(); ++x)
    if (curpix[x]) out[x / 8] = static_cast<Byte>(out[x / 8] & ~(0x80u >> (x % 8)));
}

LineResult LineDecoders::reffinish(LineResult r, Byte* out) {
  if (!r.empty) std::memcpy(refpix, curpix, columns);
  lastblank = std::find(curpix, curpix + columns, 1) == curpix + columns;
  refoutput(out);
  return r;
}

void LineDecoders::refreset() { std::memset(refpix, 0, sizeof refpix); }

LineResult LineDecoders::refline1d(Bits& b, Byte* out, const CoreMode& m) {
  std::memset(curpix, 0, columns);
  LineResult r;
  std::uint64_t pos = 0;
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
    if (eol) {
      r.eol = true;
      break;
    }
    if (m.rows && pos >= columns) break;
  }
  r.len = pos;
  if (!m.rows && r.eol && pos == 0) r.empty = true;
  r.bad = !r.empty && pos != columns;
  return reffinish(r, out);
}

LineResult LineDecoders::refline2d(Bits& b, Byte* out, const CoreMode& m) {
  std::memset(curpix, 0, columns);
  LineResult r;
  long a0 = -1;
  int colour = 0;
  bool any = false;
  while (a0 < cols()) {
    Mode mode = serialmode(b);
    std::uint64_t run1 = 0, run2 = 0;
    bool eol = false;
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
    long start = std::max(a0, 0L);
    if (mode == HORIZONTAL) {
      std::uint64_t a1 = static_cast<std::uint64_t>(start) + run1, a2 = a1 + run2;
      refpaint(start, static_cast<long>(std::min<std::uint64_t>(a1, columns)), colour);
      refpaint(static_cast<long>(std::min<std::uint64_t>(a1, columns)), static_cast<long>(std::min<std::uint64_t>(a2, columns)), colour ^ 1);
      if (a2 > columns) {
        r.bad = true;
        r.len = a2;
        return reffinish(r, out);
      }
      a0 = static_cast<long>(a2);
      continue;
    }
    long b1 = findb1(a0, colour);
    if (mode == PASS) {
      long b2 = findb2(b1);
      refpaint(start, b2, colour);
      a0 = b2;
      continue;
    }
    long a1 = b1 + vshift(mode);
    if (a1 <= a0) {
      r.bad = true;
      break;
    }
    refpaint(start, a1, colour);
    if (a1 > cols()) {
      r.bad = true;
      r.len = static_cast<std::uint64_t>(a1);
      return reffinish(r, out);
    }
    a0 = a1;
    colour ^= 1;
  }
  r.len = static_cast<std::uint64_t>(std::max(a0, 0L));
  if (m.mr && !r.bad && !r.eol && !r.cut) {
    // A whole line of MR ends with its EOL.
    r.eol = serialmode(b) == EOLMODE;
    r.bad = !r.eol;
  }
  return reffinish(r, out);
}

}  // namespace ranfold
