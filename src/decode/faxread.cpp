// The bit reader and the line decoder. The reader fills faxbuf a block at a
// time and hands out bits least significant first; the line decoder walks the
// code trees with them and paints the black runs into scanlinebuf.
//
// The hot loop keeps the reader's state in a local Bits and writes it back to
// the document's reader only around readblock and at the end of a line.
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
#include "decode/treebuild.h"
#include "host/file.h"
#include "system/faxmisc.h"

namespace ranfold {

namespace bitreader {

namespace {

constexpr FastTable buildtable(const TreeNode* tree, int width) {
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

constexpr FastTable whitefast = buildtable(treebuild::buildtree(whitecodes).tree.node, WHITEBITS);
constexpr FastTable blackfast = buildtable(treebuild::buildtree(blackcodes).tree.node, BLACKBITS);

}  // namespace bitreader

using namespace bitreader;

BitReader::BitReader(FaxFile& f, Word& decodedlines, Word& damagedlines)
    : file(f), faxbuf(f.faxbuf), decoded(decodedlines), badlines(damagedlines) {}

void BitReader::refill() {
  faxptr = faxbuf;
  blockpos += bytesread;
  bytesread = 0;
  bool dataend = exactend && blockpos >= pageend;
  if (!endoffile && !dataend) {
    unsigned want = FAXBUFSIZE;
    if (exactend && pageend - blockpos < want) want = pageend - blockpos;
    long n = host::read(file.faxfile, faxbuf, want);
    if (n > 0) bytesread = static_cast<Word>(n);
    long at = host::tell(file.faxfile);
    if (n <= 0 || at < 0 || static_cast<DWord>(at) >= file.faxsize) endoffile = TRUE;
  }
  if (bytesread == 0) {
    // 0x00, 0x80 read least significant bit first are an EOL with fill, so
    // any line in progress ends and the decoder never runs dry.
    endofpage = TRUE;
    if (!dataend) notfoundRTC = TRUE;
    faxbuf[0] = 0x00;
    faxbuf[1] = 0x80;
    bytesread = 2;
  } else if (reversed != (file.opts.revbitord != 0)) {
    for (Word i = 0; i < bytesread; ++i) faxbuf[i] = swaptab[faxbuf[i]];
  }
  // Unsigned on purpose: a page end behind the block leaves it all usable.
  DWord left = pageend - blockpos;
  faxend = faxbuf + std::min<DWord>(bytesread, left);
}

namespace {

constexpr PairTable buildpairs() {
  PairTable t;
  for (unsigned bits = 0; bits < (1u << PAIRBITS); ++bits) {
    const FastCode& w = whitefast.entry[bits & ((1u << WHITEBITS) - 1)];
    if (!w.term || w.bits >= PAIRBITS) continue;
    // The black code must lie whole in the bits known: then the bits above
    // them, taken as 0 here, do not matter to it.
    const FastCode& k = blackfast.entry[bits >> w.bits];
    // Two runs of 0 (too long for the table anyway) are no runs: the line
    // decoders drop them, which they do outside the table.
    if (k.term && w.bits + k.bits <= PAIRBITS && (w.value != 0 || k.value != 0))
      t.entry[bits] = {static_cast<std::uint8_t>(w.value), static_cast<std::uint8_t>(k.value),
                       static_cast<std::uint8_t>(w.bits + k.bits), 0};
  }
  return t;
}

}  // namespace

namespace bitreader {
constexpr PairTable pairfast = buildpairs();
}  // namespace bitreader

void BitReader::skiptoeol() {
  Bits b(*this);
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

namespace {

// Two zero bytes are 16 zero bits: more than any code holds, so a line
// meets them as fill, wherever it stands.
constexpr DWord ZEROSKEPT = 2;

// The first byte of the block from `q` on that is not 0, or its end.
Byte* zerosend(Byte* q, Byte* end) {
  while (q < end && (reinterpret_cast<std::uintptr_t>(q) & 7) != 0 && *q == 0) ++q;
  while (end - q >= 8 && load64(q) == 0) q += 8;
  while (q < end && *q == 0) ++q;
  return q;
}

}  // namespace

void BitReader::skipzeros(DWord limit) {
  if (!started || (curbyte >> (bufbit + 1)) != 0 || blockpos + bytesread <= faxpos) return;
  DWord blockend = blockpos + bytesread;
  DWord stop = std::min(limit, blockend);
  if (stop <= faxpos + 1) return;
  Byte* q = zerosend(faxptr + 1, faxbuf + (stop - blockpos));
  DWord nonzero = blockpos + static_cast<DWord>(q - faxbuf);
  if (nonzero == blockend && blockend < limit && !endoffile) {
    nonzero = host::skip_zeros(file.faxfile, blockend, limit);
    host::lseek(file.faxfile, blockend);
  }
  if (nonzero < faxpos + 1 + ZEROSKEPT + 1) return;
  DWord at = nonzero - ZEROSKEPT;  // the first byte still to be read
  if (at <= blockend) {
    faxptr = faxbuf + (at - 1 - blockpos);
    faxpos = at - 1;
  } else {
    // A fresh block from there: its first bit comes from readblock.
    host::lseek(file.faxfile, at);
    blockpos = at;
    bytesread = 0;
    faxptr = faxend = faxbuf;
    started = false;
    faxpos = at;
  }
  curbyte = 0;
  bufbit = 7;
}

void BitReader::readinit() {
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
  setlinewidth(SCANPIXELS);
  exactend = false;
  decoded = 0;
  badlines = 0;
}

void BitReader::setlinewidth(Word pixels) {
  columns = pixels == 0 ? 1 : pixels > MAXSCANPIXELS ? MAXSCANPIXELS : pixels;
  columnbytes = static_cast<Word>(std::max((columns + 7) / 8, SCANBYTES));
}

void BitReader::readform(Bool msbfirst, Bool exact) {
  reversed = msbfirst != 0;
  exactend = exact != 0;
}

Word BitReader::readblock() {
  DWord off = static_cast<DWord>(faxptr - faxbuf);
  faxpos = blockpos + off;
  if (faxpos >= pageend) endofpage = TRUE;
  // Past a page end inside the block the bytes are handed out one call at a
  // time, so the line in progress is still decoded to its end.
  if (off >= bytesread) refill();
  curbyte = *faxptr;
  return curbyte;
}

// The length of a line of `pos` pixels; a line of another length than a
// whole one is no blank line. An overlong line must still read as overlong,
// not wrap to a short one.
Word BitReader::linelength(std::uint64_t pos) {
  if (pos != columns) blankline = FALSE;
  return static_cast<Word>(std::min<std::uint64_t>(pos, 0xFFFF));
}

// The runs of the line decoded so far, black ones painted into the line.
// 64 bits: no sequence of runs in a file of 4 GB can make the position wrap.
// The line, its width and whether it has a black pixel are held here, in
// locals of the line's loop, not in the reader.
struct LineRuns {
  Byte* const scan;
  const std::uint64_t width;
  std::uint64_t pos = 0;
  bool inked = false;

  void white(std::uint64_t run) { pos += run; }
  void black(std::uint64_t run) {
    if (run == 0) return;
    inked = true;
    paintrun(scan, width, pos, run);
    pos += run;
  }
};

void BitReader::startline(Bits& b) {
  b.load();
  blankline = TRUE;
  // The usual width as a size known while compiling: a few wide stores.
  if (columnbytes == SCANBYTES)
    std::memset(scanlinebuf, 0xFF, SCANBYTES);
  else
    std::memset(scanlinebuf, 0xFF, columnbytes);
}

// The line's runs come by value: a line whose address escaped could not
// stay in registers.
Word BitReader::endline(const Bits& b, std::uint64_t pos, bool inked) {
  if (inked) blankline = FALSE;
  b.store();
  faxpos = blockpos + static_cast<DWord>(faxptr - faxbuf);
  return linelength(pos);
}

// The line by the walk of the trees: the black runs into scanlinebuf, and
// its length.
Word BitReader::serialline() {
  Bits b(*this);
  startline(b);
  LineRuns line{scanlinebuf, columns};
  bool eol = false;
  while (!eol) {
    line.white(readrun(whiteh, b, eol));
    if (eol) break;
    line.black(readrun(blackh, b, eol));
  }
  return endline(b, line.pos, line.inked);
}

namespace {

constexpr unsigned WHITEMASK = (1u << WHITEBITS) - 1;
constexpr unsigned BLACKMASK = (1u << BLACKBITS) - 1;
constexpr unsigned PAIRMASK = (1u << PAIRBITS) - 1;

// One code of the colour: from the table when the register holds it whole,
// else by the walk. (Inlined, so that each colour's loop has its own tables.)
template <bool BLACK>
[[gnu::always_inline]] inline int onecode(Reg& c) {
  if (c.load(BLACKBITS)) {
    const FastCode& k = BLACK ? blackfast.entry[c.acc & BLACKMASK] : whitefast.entry[c.acc & WHITEMASK];
    if (k.bits != 0) {
      c.take(k.bits);
      return k.value;
    }
    c.handback();
  }
  return walk(BLACK ? blackh : whiteh, c.b);
}

// One run: its make-up codes and the terminating code, added into `run`.
// Returns the last code's value, below 0 for an EOL or a code that is none.
template <bool BLACK>
int onerun(Reg& c, std::uint64_t& run) {
  run = 0;
  int v = 0;
  while ((v = onecode<BLACK>(c)) >= 64) run += static_cast<unsigned>(v);
  if (v >= 0) run += static_cast<unsigned>(v);
  return v;
}

// Most pairs of runs are a white and a black terminating code: both in one
// step, from the pair table or from one look-up each. False when the bits
// ahead hold no such pair.
bool twocodes(Reg& c, LineRuns& line) {
  if (!c.load(WHITEBITS + BLACKBITS)) return false;
  const PairCode& pc = pairfast.entry[c.acc & PAIRMASK];
  if (pc.bits != 0) {
    c.take(pc.bits);
    line.white(pc.white);
    line.black(pc.black);
    return true;
  }
  const FastCode& w = whitefast.entry[c.acc & WHITEMASK];
  if (!w.term) return false;
  const FastCode& k = blackfast.entry[(c.acc >> w.bits) & BLACKMASK];
  if (!k.term) return false;
  c.take(w.bits + k.bits);
  line.white(static_cast<unsigned>(w.value));
  line.black(static_cast<unsigned>(k.value));
  return true;
}

}  // namespace

// The same line with the codes and the fill taken from the register where
// it can be loaded and the tables hold a whole code; the walk everywhere else.
Word BitReader::fastline() {
  Bits b(*this);
  startline(b);
  Reg c(b);
  LineRuns line{scanlinebuf, columns};
  int v = 0;
  for (;;) {
    if (twocodes(c, line)) continue;
    std::uint64_t run = 0;
    v = onerun<false>(c, run);
    line.white(run);
    if (v < 0) break;
    v = onerun<true>(c, run);
    line.black(run);
    if (v < 0) break;
  }
  if (v == TREEFILL) fastfill(c);
  c.handback();
  return endline(b, line.pos, line.inked);
}

Word BitReader::d1decode() { return serialdecode ? serialline() : fastline(); }

}  // namespace ranfold
