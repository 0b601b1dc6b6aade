// The page decoder: runs the line decoder over one page, hands the lines to
// the store, finds the page's end and what follows it, cuts pages that are
// too long, and brings the page table up to date.
#include <algorithm>
#include <cstring>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxpage.h"
#include "decode/faxread.h"
#include "host/file.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {

// A line index with the file position where that line began.
struct Checkpoint {
  Word line;
  DWord pos;
};

struct PageRun {
  Checkpoint last64{};
  Checkpoint last32{};
  Checkpoint lastblank{};
  DWord oldpos = 0;
  Word ceol = 0;
  bool first = false;
  bool inspage = false;
  bool invert = false;  // lines are stored inverted: the option, turned round for a page whose set bit is black
};

Fax::Fax(const ReadOptions& o)
    : FaxFile(o), breakoff(kbdcheck), dec(std::make_unique<Decoder>(*this)) {}

Fax::~Fax() = default;

Word Fax::nofax() { return dec->nofax(); }
DRes Fax::decode(LineSink sink, StatusFn status, Word& p) { return dec->decode(sink, status, p); }
PageWarning Fax::pagewarning(DRes res, DWord expected, Word lines) const {
  return dec->pagewarning(res, expected, lines);
}
bool Fax::rtcmissing() const { return dec->notfoundRTC != 0; }
DWord Fax::faxposition() const { return dec->faxpos; }

Decoder::Decoder(Fax& d)
    : LineDecoders(d, d.decoded, d.badlines), doc(d), ptab(d.ptab), maxpages(d.maxpages), faxsize(d.faxsize),
      faxfile(d.faxfile), maxscanread(d.maxscanread) {}

// The two-dimensional decoders fill the line's own bytes; a narrower page's
// line is white beyond them in the store.
inline Word Decoder::nextline() {
  if (pagecoding == CODEMH) return d1decode();
  Word len = linedecode(scanlinebuf);
  Word used = static_cast<Word>((linewidth() + 7) / 8);
  if (used < linebytes()) std::memset(scanlinebuf + used, 0xFF, linebytes() - used);
  return len;
}

// Black and white exchanged over the page's own pixels; what pads a
// narrower page stays white.
inline void Decoder::invertline() {
  Word used = static_cast<Word>((linewidth() + 7) / 8);
  for (Word i = 0; i < used; ++i) scanlinebuf[i] = static_cast<Byte>(~scanlinebuf[i]);
  if (linewidth() % 8 != 0) scanlinebuf[used - 1] |= static_cast<Byte>(0xFF >> (linewidth() % 8));
}

bool Decoder::damaged(Word len) const { return len != linewidth() || (pagecoding != CODEMH && linebad); }
bool Decoder::isline(Word len) const { return len > 0 || (pagecoding != CODEMH && linebad); }

namespace {

// The most pieces of the most lines one holds (maxscanread) a
// two-dimensional page is cut into: a roll of paper some 90 metres long at
// fine resolution.
constexpr DWord MAXPIECES2D = 16;

// The damaged lines in a row that start a page where no whole line does.
constexpr Word DAMAGEDSTART = 24;

// Positions are backed up two bytes to take in the EOL in front of a line;
// at the very start of the file there is nothing to back up into.
DWord back2(DWord pos) { return pos >= 2 ? pos - 2 : 0; }

// Whether an entry's start is known: a piece of a cut two-dimensional page
// starts where its page starts, at byte 0 of a bare stream too, and its lines
// to skip tell it from an entry not found yet.
bool hasstart(const PageRec& p) { return p.pagepos != 0 || p.skip != 0; }

// A page whose start is not known yet lies behind the page before it, never
// at the start of the file, where a container keeps its header: it is
// found by decoding the pages before it, as turning the pages would. The
// lines of those pages go nowhere.
Bool nowhere(ScanRef, Bool) { return TRUE; }

}  // namespace

void Decoder::startread(const PageRec& cpage) {
  faxpos = cpage.pagepos;
  readinit();
  readform(cpage.msbfirst ? TRUE : FALSE, cpage.exact ? TRUE : FALSE);
  setlinewidth(cpage.width);
}

// The lines in front of a piece of a cut two-dimensional page.
void Decoder::skiplines(DWord skip, PageRun& run) {
  if (skip > 0 && run.first) {
    run.first = false;
    --skip;
  }
  while (skip > 0 && !endofpage && !codingend)
    if (isline(nextline())) --skip;
}

void Decoder::setup(PageRec& cpage, PageRun& run) {
  startread(cpage);
  run.invert = (doc.usercolours && options.inverse != 0) != (cpage.invert != 0);
  run.last64 = run.last32 = run.lastblank = {0, faxpos};
  run.oldpos = faxpos;
  if (cpage.pageend == 0) cpage.pageend = faxsize;
  pageend = cpage.pageend;
  host::lseek(faxfile, faxpos);
  pagecoding = cpage.coding == CODEUNKNOWN ? CODEMH : static_cast<Coding>(cpage.coding);
  lineinit(pagecoding, linewidth());
  damagestart = 0;
  if (eolcoded()) {
    // A partial line in front of the first EOL is dropped, only a whole one kept.
    Word len = nextline();
    run.first = !damaged(len);
    if (len != 0 && !run.first && pagecoding == CODEMH) {
      // The piece of a cut page starts two bytes early, inside the codes of
      // the line before; read as codes they can swallow the EOL and the lines
      // after it. The dropped line is read again as bare bits up to the first
      // EOL.
      startread(cpage);
      host::lseek(faxfile, faxpos);
      skiptoeol();
    }
  }
  skiplines(cpage.skip, run);
}

inline void Decoder::checkpoint(PageRun& run) {
  if (decoded % 32 != 0) return;
  (decoded % 64 == 0 ? run.last64 : run.last32) = {decoded, run.oldpos};
}

// One line of the page; false when it must be cut before this line.
inline bool Decoder::takeline(const LineSink& writescan, PageRun& run, Word len) {
  run.ceol = 0;
  if (blankline) run.lastblank = {decoded, run.oldpos};
  if (run.invert)
    invertline();
  Bool bad = damaged(len) ? TRUE : FALSE;
  if (bad) ++badlines;
  // In MMR nothing after a damaged line can be trusted again.
  if (bad && pagecoding == CODEMMR && damagestart == 0) damagestart = static_cast<Word>(decoded + 1);
  if (decoded >= maxscanread || !writescan(scanlinebuf, bad)) return false;
  ++decoded;
  return true;
}

// The rest of the page starts at the older of the two last 32-line
// checkpoints, or at a later blank line; the pieces overlap in between.
DRes Decoder::cutpage(PageRec& cpage, PageRec& npage, const PageRun& run) {
  Word lastline = std::max(run.lastblank.line, std::min(run.last32.line, run.last64.line));
  DWord lastpos = std::max(run.lastblank.pos, std::min(run.last32.pos, run.last64.pos));
  // A piece of fewer than 64 lines would begin again at its own first line,
  // and so would every piece after it: the rest then starts at the line
  // that did not fit, so that each piece moves on.
  if (lastline == 0) {
    lastline = decoded;
    lastpos = run.oldpos;
  }
  npage.pagepos = back2(lastpos);
  npage.skip = 0;
  if (pagecoding != CODEMH) {
    // Lines coded against the ones before them, or rows the count of which
    // ends the page: the piece decodes the page from its start again.
    npage.pagepos = cpage.pagepos;
    npage.skip = cpage.skip + lastline;
  }
  npage.coding = cpage.coding;
  npage.pageend = cpage.pageend;
  if (cpage.lines > lastline) npage.lines = cpage.lines - lastline;
  npage.datetime = nullptr;
  npage.faxid = nullptr;
  npage.high = cpage.high;
  npage.pagenum = cpage.pagenum;
  npage.msbfirst = cpage.msbfirst;
  npage.invert = cpage.invert;
  npage.exact = cpage.exact;
  npage.width = cpage.width;
  npage.xres = cpage.xres;
  npage.yres = cpage.yres;
  npage.compression = cpage.compression;
  npage.storedcoding = cpage.storedcoding;
  npage.orientation = cpage.orientation;
  if (eolcoded()) cpage.pageend = run.oldpos;
  cpage.lines = decoded;
  return INSPAGE;
}

// A piece of a two-dimensional page names the lines before it in its entry
// and decodes them again, so the decoding of a page grows with the square
// of its length: a page of more than MAXPIECES2D pieces ends where the next
// piece would have to start past them (its lines there are the last it
// gives), and the decoding of the page stays bounded.
bool Decoder::uncountable(const PageRec& cpage, const PageRun& run) {
  if (pagecoding == CODEMH) return false;
  Word lastline = std::max(run.lastblank.line, std::min(run.last32.line, run.last64.line));
  if (lastline == 0) lastline = decoded;
  if (cpage.skip + lastline <= MAXPIECES2D * maxscanread) return false;
  overlong = cpage.skip + decoded;
  return true;
}

// After the end-of-page marker: skip empty lines up to the next coded line,
// where a further page starts. A reader that has run dry has nothing more to
// give, whatever the page end says, so the search stops there too. Bytes
// that give no whole line before the end (line noise, padding) start no
// page, unless they give as many damaged lines as a page of them has at
// its start: `found` tells whether a page came.
DWord Decoder::findnext(bool& found) {
  DWord start = 0;
  bool coded = false;
  Word lines = 0;
  found = false;
  while (faxpos < pageend && !(notfoundRTC && faxpos >= faxsize)) {
    skipzeros(std::min(pageend, faxsize));
    DWord oldpos = faxpos;
    Word len = nextline();
    if (len > 0 && !coded) {
      coded = true;
      start = oldpos;
    }
    if (len > 0) ++lines;
    if ((len == linewidth() && !(pagecoding != CODEMH && linebad)) || lines >= DAMAGEDSTART) {
      found = true;
      break;
    }
  }
  // Without a whole line nothing starts there: a page the container lists
  // next starts at the end, where it gives no line either.
  return found ? back2(start) : faxsize;
}

DRes Decoder::endpage(PageRec& cpage, PageRec& npage) {
  if (!eolcoded()) {
    // The container lists these pages; their data carry no end-of-page code.
    cpage.lines = decoded;
    notfoundRTC = FALSE;
    if (npage.pageend == 0) npage.pageend = faxsize;
    return decoded > 0 ? OK : NOSCAN;
  }
  // Where the data ends exactly, the bytes made up after its end are none
  // of the page's.
  if (!cpage.exact || faxpos < cpage.pageend) cpage.pageend = faxpos;
  cpage.lines = decoded;
  bool found = false;
  if (notfoundRTC) {
    cpage.pageend = back2(cpage.pageend);
  } else if (lastlisted) {
    // What follows the container's last page is never read: a file may go
    // on for gigabytes of padding there.
    faxpos = cpage.pageend;
    notfoundRTC = FALSE;
  } else {
    faxpos = findnext(found);
    notfoundRTC = FALSE;
  }
  if (!hasstart(npage)) {
    npage.pagepos = faxpos;
    npage.coding = cpage.coding;
  }
  if (npage.pageend == 0) npage.pageend = faxsize;
  if (npage.pagenum == 0 && decoded > 0 && found) {
    npage.pagenum = static_cast<Word>(cpage.pagenum + 1);
    npage.high = cpage.high;
    npage.coding = cpage.coding;
    npage.msbfirst = cpage.msbfirst;
    npage.width = cpage.width;
    npage.skip = 0;
    return ADDPAGE;
  }
  return decoded > 0 ? OK : NOSCAN;
}

// A page found after the last one. Its entry is new, so it takes none of the
// texts of the look-ahead entry it was copied from (they stay with that
// entry). A full table cannot take it: then the page simply ends here.
DRes Decoder::addfound(Word& page, PageRec& npage) {
  PageRec& next = ptab[page + 1];
  if (maxpages >= MAXFAXPAGES) {
    npage.pagenum = next.pagenum;
    npage.high = next.high;
    next = npage;
    return OK;
  }
  npage.datetime = nullptr;
  npage.faxid = nullptr;
  doc.addpage(page, npage);
  return ADDPAGE;
}

// Whether an entry can hold a page: a start in front of the file's last two
// bytes, or, for the first page, at the start of a bare stream.
bool Decoder::placed(Word i) {
  DWord pos = ptab[i].pagepos;
  return (hasstart(ptab[i]) || i == 1) && static_cast<unsigned long long>(pos) + 2 < faxsize;
}

// A header may state more pages than the file holds. Once a page at the
// end of the data gave no line and what took its place has nowhere to start
// either, the pages after it that have no place of their own go at once:
// removing them one by one would take time that grows with the square of
// the stated count.
void Decoder::dropunplaced(Word& page) {
  if (page <= maxpages && placed(page)) return;
  Word last = maxpages;
  while (last >= page && !placed(last)) --last;
  if (last == maxpages) return;
  for (Word i = static_cast<Word>(last + 1); i <= maxpages + 1; ++i) doc.delptabrec(i);
  maxpages = last;
  if (page > maxpages) page = maxpages > 0 ? maxpages : 1;
}

// Each step decodes one page and either places the page after it or changes
// the table; a page that gives the one after it no place (MMR and rows
// without EOLs end where their data ends, not at a code that tells where the
// next page starts) would give none however often it is decoded again, so
// the search ends there (and decode drops the page, see dropunreached).
DRes Decoder::reach(Word& page) {
  for (unsigned steps = 0; page > 1 && page <= maxpages && !hasstart(ptab[page]) && steps < MAXPTAB; ++steps) {
    Word known = static_cast<Word>(page - 1);
    while (known > 1 && !hasstart(ptab[known])) --known;
    Word before = maxpages;
    Word at = known;
    DRes res = decode(nowhere, nullptr, at);
    if (res == ESC) return ESC;
    if (maxpages == before && !hasstart(ptab[known + 1])) break;
    // The pages before the one asked for changed in number: it moved.
    page = static_cast<Word>(page + maxpages - before);
    if (page > maxpages) page = maxpages;
  }
  return OK;
}

// A page the pages before it give no start: its entry would have it start
// at byte 0, over the container's header. It is no page; the table loses it
// as it loses a page without lines, and its warning says why.
DRes Decoder::dropunreached(Word& page) {
  readinit();
  damagestart = 0;
  unplaced = true;
  doc.delpage(page);
  dropunplaced(page);
  return NOSCAN;
}

DRes Decoder::decodeblock(const LineSink& writescan, StatusFn status, PageRec& cpage, PageRec& npage) {
  PageRun run;
  setup(cpage, run);
  const DWord rows = eolcoded() ? 0 : cpage.lines;
  // The status and the keys are looked at while the count of lines is a
  // multiple of STATUSLINES: the next such count is kept rather than a
  // division worked out for every line (the count grows by at most one a
  // line).
  constexpr unsigned STATUSLINES = 193;
  unsigned statusat = (decoded + STATUSLINES - 1) / STATUSLINES * STATUSLINES;
  while (eolcoded() ? !endofpage : !codingend && (rows == 0 || decoded < rows)) {
    run.oldpos = faxpos;
    if (decoded >= statusat) {
      if (decoded > statusat) statusat += STATUSLINES;
      if (decoded == statusat) {
        if (status && !lastwarn) status();
        if (doc.breakoff && doc.breakoff()) return ESC;
      }
    }
    checkpoint(run);
    Word len = linewidth();
    if (run.first)
      run.first = false;
    else
      len = nextline();
    if (isline(len)) {
      if (!takeline(writescan, run, len)) {
        run.inspage = true;
        break;
      }
    } else if (++run.ceol == 5 && decoded > 0 && eolcoded()) {
      // RTC is six EOLs: the first ends the last line, five empty lines follow.
      endofpage = TRUE;
    }
  }
  if (run.inspage && !notfoundRTC && !uncountable(cpage, run)) return cutpage(cpage, npage, run);
  return endpage(cpage, npage);
}

PageWarning Decoder::pagewarning(DRes res, DWord expected, Word lines) const {
  if (unplaced) return {UNPLACEDTEXT, 0};
  if (overlong != 0) return {OVERLONGTEXT, static_cast<unsigned>(overlong)};
  if (notfoundRTC) return {10, 0};
  if (res == NOSCAN) return {13, 0};
  if (res == SPLITPAGE) return {SPLITTEXT, 0};
  if (damagestart != 0) return {DAMAGEDFROMTEXT, damagestart};
  if (expected != 0 && expected < lines) return {11, static_cast<unsigned>(lines - expected)};
  if (expected > lines) return {12, static_cast<unsigned>(expected - lines)};
  return {0, 0};
}

DRes Decoder::decode(const LineSink& writescan, StatusFn status, Word& page) {
  if (reach(page) == ESC) return ESC;
  unplaced = false;
  overlong = 0;
  if (page > 1 && page <= maxpages && !hasstart(ptab[page])) return dropunreached(page);
  PageRec& next = ptab[page + 1];
  PageRec npage = next;
  lastlisted = page == maxpages && next.pagenum != 0;
  DRes res = decodeblock(writescan, status, ptab[page], npage);
  lastlisted = false;
  switch (res) {
    case NOSCAN:
      next = npage;
      doc.delpage(page);
      dropunplaced(page);
      break;
    case OK:
      next = npage;
      break;
    case INSPAGE:
      if (next.pagenum != npage.pagenum) res = SPLITPAGE;
      doc.addpage(page, npage);
      break;
    case ADDPAGE:
      res = addfound(page, npage);
      break;
    default:
      break;
  }
  return res;
}

}  // namespace ranfold
