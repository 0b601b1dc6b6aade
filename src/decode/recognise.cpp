// The recogniser of bare streams: which coding, bit order and line width
// the data has, decided from the first lines of the file. Each reading
// decodes those lines once; the reading under which every line is whole
// ends the search, so that a stream read the usual way costs a few dozen
// lines before its page is decoded, once.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxpage.h"
#include "decode/faxread.h"
#include "host/file.h"

namespace ranfold {

namespace {

// How far into a bare stream the first lines are looked at, and how many
// whole lines are enough to tell the readings apart.
constexpr DWord PROBEBYTES = 65536;
constexpr Word PROBELINES = 400;
constexpr Word PROBEWHOLE = 2;
constexpr Word PROBEENOUGH = 24;
// The narrowest line a width is taken for from the data alone.
constexpr Word MINWIDTH = 16;
// Lines between EOLs that are all damaged still make a page when they come
// this densely: the EOLs of other data, a bit pattern of twelve bits, lie
// some 500 bytes apart.
constexpr DWord DAMAGEDBYTES = 128;

// The few line lengths seen most, each with how many lines had it and how
// many of those were unlike any line before: the lines of a page all have
// its width, so the one length most of them share is it.
class Lengths {
 public:
  void add(Word len, bool fresh) {
    Entry* e = find(len);
    if (e == nullptr) e = find(0);
    if (e == nullptr) return;
    e->len = len;
    ++e->lines;
    if (fresh) ++e->fresh;
  }
  // The length the most fresh lines had, 0 when none had any.
  Word mode() const {
    const Entry* m = std::max_element(seen_, seen_ + SLOTS, [](const Entry& a, const Entry& b) { return a.fresh < b.fresh; });
    return m->fresh != 0 ? m->len : 0;
  }
  Word most() const { return fresh(mode()); }
  Word lines(Word len) const {
    const Entry* e = const_cast<Lengths*>(this)->find(len);
    return e != nullptr && len != 0 ? e->lines : 0;
  }
  Word fresh(Word len) const {
    const Entry* e = const_cast<Lengths*>(this)->find(len);
    return e != nullptr && len != 0 ? e->fresh : 0;
  }

 private:
  struct Entry {
    Word len = 0;
    Word lines = 0;
    Word fresh = 0;
  };
  static constexpr int SLOTS = 8;
  Entry seen_[SLOTS] = {};
  Entry* find(Word len) {
    for (Entry& e : seen_)
      if (e.len == len) return &e;
    return nullptr;
  }
};

// The lines met so far, as hashes of their length and pixels.
class Seen {
 public:
  // Whether the line is unlike every line met before.
  // `bytes`, a multiple of 8, of the line are looked at, eight at a time.
  bool add(Word len, const Byte* line, Word bytes) {
    std::uint64_t h = 1469598103934665603ull ^ len;
    for (Word i = 0; i < bytes; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, line + i, sizeof w);
      h = (h ^ w) * 1099511628211ull;
      h ^= h >> 29;
    }
    if (std::find(hashes_, hashes_ + count_, h) != hashes_ + count_) return false;
    if (count_ < PROBELINES) hashes_[count_++] = h;
    return true;
  }

 private:
  std::uint64_t hashes_[PROBELINES] = {};
  Word count_ = 0;
};

}  // namespace

// One reading of a bare stream. `fresh` counts the whole lines unlike any
// line before them: repeated lines, such as the white ones at the top of a
// page, may read alike under a wrong bit order too, as lines of a width of
// their own; `unlike` counts every line with codes unlike any before.
// `lines` counts the lines that had codes, `bytes` how far they reached.
struct Reading {
  Coding coding;
  Bool msbfirst;
  Word whole;
  Word width;
  Word fresh = 0;
  Word lines = 0;
  DWord bytes = 0;
  Word near = 0;
  Word unlike = 0;
  Word most = 0;  // lines unlike any before that share the length most of them have
};

namespace {

// More whole lines unlike any before, then more whole lines, then a
// standard width.
bool standard(Word width) { return width == SCANPIXELS || width == 2048 || width == 2432; }
bool better(const Reading& a, const Reading& b) {
  if (a.fresh != b.fresh) return a.fresh > b.fresh;
  if (a.whole != b.whole) return a.whole > b.whole;
  return standard(a.width) && !standard(b.width);
}

}  // namespace

// What the first lines give under one reading at one width: the whole ones,
// every line with codes, and the length that most lines whose length is
// their own (every line of MH, the one-dimensional lines of MR) have.
struct Probe {
  Word whole = 0;
  Word fresh = 0;
  Word lines = 0;
  // Lines within an eighth of the width: a damaged line read the right way
  // keeps most of its runs, read another way hardly any.
  Word near = 0;
  Word unlike = 0;
  DWord bytes = 0;
  Word width = 0;  // the length most lines had, 0 when none
  Word most = 0;   // how many had it
};

// MH lines tell their own length whatever the width: with no width (0)
// they are read once, as wide as a line can be, and judged at the length
// most of them have. MR lines coded against the line above are wrong at a
// wrong width: they are read at the width given, and the length of the
// one-dimensional ones tells the width to read them at next.
Probe Decoder::probe(Bool msbfirst, Coding c, Word width) {
  const bool find = width == 0;
  const Word columns = find ? static_cast<Word>(MAXSCANPIXELS) : width;
  const Word nearto = find ? static_cast<Word>(SCANPIXELS) : width;
  PageRec first{};
  first.msbfirst = msbfirst;
  first.exact = 1;
  first.pageend = faxsize < PROBEBYTES ? faxsize : PROBEBYTES;
  first.width = columns;
  startread(first);
  pageend = first.pageend;
  host::lseek(faxfile, 0);
  lineinit(c, columns);
  Probe p;
  Lengths lengths;
  Seen seen;
  for (Word n = 0; n < PROBELINES && !endofpage && !codingend; ++n) {
    Word len = c == CODEMH ? d1decode() : linedecode(scanlinebuf);
    if (len == 0) continue;
    ++p.lines;
    if (len + nearto / 8 >= nearto && len <= nearto + nearto / 8) ++p.near;
    // The pixels the line has, in whole words of the line buffer.
    Word used = static_cast<Word>(std::min<unsigned>(linebytes(), (std::min(len, columns) + 63u) / 64u * 8u) / 8u * 8u);
    bool fresh = seen.add(len, scanlinebuf, used);
    if (fresh) ++p.unlike;
    if (c == CODEMH || !line2d) lengths.add(len, fresh);
    if (!find && len == width && !(c != CODEMH && linebad)) {
      ++p.whole;
      if (fresh) ++p.fresh;
    }
    if (p.fresh >= PROBEENOUGH || lengths.most() >= PROBEENOUGH) break;
    // Lines that differ, none whole and no length shared by many: a
    // wrong reading, told as well now as after hundreds of lines.
    if ((find || p.whole == 0) && p.unlike >= PROBEENOUGH && 4 * lengths.most() < p.unlike) break;
  }
  p.bytes = faxpos;
  p.width = lengths.mode();
  p.most = lengths.most();
  if (find) {
    if (p.width < MINWIDTH || p.width > MAXSCANPIXELS || p.most < PROBEWHOLE) p.width = SCANPIXELS;
    p.whole = lengths.lines(p.width);
    p.fresh = lengths.fresh(p.width);
  }
  return p;
}

// A reading of the first lines at the width asked for; else MH at the
// length most lines have, and MR at the first standard width, then, when
// most lines have another length, at that one.
Reading Decoder::readingof(Bool msbfirst, Coding c) {
  const Word asked = doc.opts.widthdef;
  Word width = asked != 0 ? asked : c == CODEMH ? Word{0} : static_cast<Word>(SCANPIXELS);
  Probe p = probe(msbfirst, c, width);
  if (width == 0) width = p.width;
  Reading r{c, msbfirst, p.whole, width, p.fresh, p.lines, p.bytes, p.near, p.unlike, p.most};
  if (c == CODEMH || asked != 0 || p.fresh >= PROBEENOUGH || p.width == width) return r;
  if (p.width < MINWIDTH || p.width > MAXSCANPIXELS || p.most < PROBEWHOLE) return r;
  Probe q = probe(msbfirst, c, p.width);
  // A width found from the data must hold for most of the lines.
  Reading at{c, msbfirst, q.whole, p.width, q.fresh, q.lines, q.bytes, q.near, q.unlike, q.most};
  if (better(at, r) && 2 * q.whole >= q.lines) r = at;
  return r;
}

namespace {

// The standard widths of a fax line, tried for codings without EOLs, whose
// lines do not tell their length: 1728 unless the whole lines have one of
// the others (B4 and A3).
constexpr Word STANDARDWIDTH[] = {SCANPIXELS, 2048, 2432};

// Every line whole, enough of them unlike the one before: no other reading
// can do better.
bool clean(const Reading& r) { return r.fresh >= PROBEENOUGH && r.lines <= r.whole + 1; }

// No line whole at any width, yet lines framed by EOLs as densely as a page
// has them: a page of damaged lines.
bool damagedpage(const Reading& r) {
  return r.whole == 0 && r.unlike >= PROBEENOUGH && r.bytes <= DAMAGEDBYTES * r.lines;
}

// Which of two readings of damaged lines to take. Lines of one length
// tell the coding and bit order, though not the width (it was given
// wrong); else the one whose lines come nearer to whole. Damaged MH read as
// MR comes nearer than it should (the tag bit MR expects takes the first
// bit of each line, and MR finds its way back to the EOLs sooner) and
// misses the end-of-page code, so there MH goes first: it is what the tools
// that write bare streams write.
bool nearer(const Reading& a, const Reading& b) {
  if (!damagedpage(b)) return true;
  if (a.most >= 2 * b.most + PROBEWHOLE) return true;
  if (b.most >= 2 * a.most + PROBEWHOLE) return false;
  if (a.coding != b.coding) return a.coding == CODEMH;
  return a.near > b.near;
}

}  // namespace

// The first reading that gives the most whole lines wins; ties go to the
// earlier one: one-dimensional first, first bit least significant first.
Reading Decoder::bestreading() {
  const Byte codingdef = doc.opts.codingdef;
  const Bool bitorderdef = doc.opts.bitorderdef;
  const Word asked = doc.opts.widthdef;
  const Word first = asked != 0 ? asked : static_cast<Word>(SCANPIXELS);
  if (codingdef == CODEMMR || codingdef == CODEMHNOEOL) {
    auto c = static_cast<Coding>(codingdef);
    Reading best{c, FALSE, 0, first};
    for (Word width : STANDARDWIDTH) {
      if (asked != 0) width = asked;
      Probe p = probe(FALSE, c, width);
      Reading r{c, FALSE, p.whole, width, p.fresh, p.lines, p.bytes, p.near, p.unlike, p.most};
      if (better(r, best)) best = r;
      if (asked != 0) break;
    }
    return best;
  }
  Reading best{CODEMH, FALSE, 0, first};
  Reading dense = best;  // the damaged lines read nearest to whole ones
  for (Coding c : {CODEMH, CODEMR}) {
    if (codingdef != CODEUNKNOWN && c != codingdef) continue;
    if (codingdef != CODEUNKNOWN) best.coding = dense.coding = c;
    for (Bool msb : {FALSE, TRUE}) {
      if (msb && bitorderdef) continue;  // the option's order alone
      Reading r = readingof(msb, c);
      if (better(r, best)) best = r;
      if (damagedpage(r) && nearer(r, dense)) dense = r;
      if (clean(r)) return r;
    }
  }
  // A page of damaged lines is kept as one.
  if (best.whole == 0 && damagedpage(dense)) {
    dense.width = first;
    return dense;
  }
  return best;
}

Word Decoder::nofax() {
  if (doc.faxkind == TIFF && doc.notfax == 0) guessbitorders();  // bitorder.cpp
  if (doc.notfax != 0 || doc.faxkind != UNKNOWN) return doc.notfax;
  Reading r = bestreading();
  // Even a one-line page counts when the data ends right after it; a page
  // of damaged lines counts by their number.
  bool fax = r.whole >= PROBEWHOLE || (r.whole > 0 && faxsize < PROBEBYTES) || damagedpage(r);
  ptab[1].coding = r.coding;
  ptab[1].msbfirst = r.msbfirst;
  ptab[1].width = r.width;
  readinit();
  return fax ? 0 : NOCODINGTEXT;
}

}  // namespace ranfold
