// The page decoder: runs the line decoder over one page, hands the lines to
// the store, finds the page's end and what follows it, cuts pages that are
// too long, and brings the page table up to date.
#include <algorithm>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "host/file.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

// A line index with the file position where that line began.
struct Checkpoint {
  Word line;
  DWord pos;
};

// Positions are backed up two bytes to take in the EOL in front of a line;
// at the very start of the file there is nothing to back up into.
DWord back2(DWord pos) { return pos >= 2 ? pos - 2 : 0; }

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

void startread(const PageRec& cpage) {
  faxpos = cpage.pagepos;
  readinit();
  readform(cpage.msbfirst ? TRUE : FALSE, cpage.exact ? TRUE : FALSE);
  setlinewidth(cpage.width);
}

void setup(PageRec& cpage, PageRun& run) {
  startread(cpage);
  run.invert = (inverse != 0) != (cpage.invert != 0);
  run.last64 = run.last32 = run.lastblank = {0, faxpos};
  run.oldpos = faxpos;
  if (cpage.pageend == 0) cpage.pageend = faxsize;
  pageend = cpage.pageend;
  host::lseek(faxfile, faxpos);
  // A partial line in front of the first EOL is dropped, only a whole one kept.
  Word len = d1decode();
  run.first = len == linewidth();
  if (len == 0 || run.first) return;
  // The piece of a cut page starts two bytes early, inside the codes of the
  // line before; read as codes they can swallow the EOL and the lines after
  // it. The dropped line is read again as bare bits up to the first EOL.
  startread(cpage);
  host::lseek(faxfile, faxpos);
  skiptoeol();
}

void checkpoint(PageRun& run) {
  if (decoded % 32 != 0) return;
  (decoded % 64 == 0 ? run.last64 : run.last32) = {decoded, run.oldpos};
}

// One line of the page; false when it must be cut before this line.
bool takeline(WriteScan writescan, PageRun& run, Word len) {
  run.ceol = 0;
  if (blankline) run.lastblank = {decoded, run.oldpos};
  if (run.invert)
    for (Word i = 0; i < linebytes(); ++i) scanlinebuf[i] = static_cast<Byte>(~scanlinebuf[i]);
  Bool bad = len != linewidth() ? TRUE : FALSE;
  if (bad) ++badlines;
  if (decoded >= maxscanread || !writescan(scanlinebuf, bad)) return false;
  ++decoded;
  return true;
}

// The rest of the page starts at the older of the two last 32-line
// checkpoints, or at a later blank line; the pieces overlap in between.
DRes cutpage(PageRec& cpage, PageRec& npage, const PageRun& run) {
  Word lastline = std::max(run.lastblank.line, std::min(run.last32.line, run.last64.line));
  DWord lastpos = std::max(run.lastblank.pos, std::min(run.last32.pos, run.last64.pos));
  npage.pagepos = back2(lastpos);
  npage.pageend = cpage.pageend;
  if (cpage.lines > lastline) npage.lines = static_cast<Word>(cpage.lines - lastline);
  npage.datetime = nullptr;
  npage.faxid = nullptr;
  npage.high = cpage.high;
  npage.pagenum = cpage.pagenum;
  npage.msbfirst = cpage.msbfirst;
  npage.invert = cpage.invert;
  npage.exact = cpage.exact;
  npage.width = cpage.width;
  npage.xres = cpage.xres;
  cpage.pageend = run.oldpos;
  cpage.lines = decoded;
  return INSPAGE;
}

// After the end-of-page marker: skip empty lines up to the next coded line,
// where a further page starts. A reader that has run dry has nothing more to
// give, whatever the page end says, so the search stops there too. Bytes
// that give no whole line before the end (line noise, padding) start no
// page: `found` tells whether a whole line came.
DWord findnext(bool& found) {
  DWord oldpos = faxpos, start = 0;
  bool coded = false;
  found = false;
  while (faxpos < pageend && !(notfoundRTC && faxpos >= faxsize)) {
    oldpos = faxpos;
    Word len = d1decode();
    if (len > 0 && !coded) {
      coded = true;
      start = oldpos;
    }
    if (len == linewidth()) {
      found = true;
      break;
    }
  }
  return back2(coded ? start : oldpos);
}

DRes endpage(PageRec& cpage, PageRec& npage) {
  // Where the data ends exactly, the bytes made up after its end are none
  // of the page's.
  if (!cpage.exact || faxpos < cpage.pageend) cpage.pageend = faxpos;
  cpage.lines = decoded;
  bool found = false;
  if (notfoundRTC) {
    cpage.pageend = back2(cpage.pageend);
  } else {
    faxpos = findnext(found);
    notfoundRTC = FALSE;
  }
  if (npage.pagepos == 0) npage.pagepos = faxpos;
  if (npage.pageend == 0) npage.pageend = faxsize;
  if (npage.pagenum == 0 && decoded > 0 && found) {
    npage.pagenum = static_cast<Word>(cpage.pagenum + 1);
    npage.high = cpage.high;
    npage.width = cpage.width;
    return ADDPAGE;
  }
  return decoded > 0 ? OK : NOSCAN;
}

// A page found after the last one. Its entry is new, so it takes none of the
// texts of the look-ahead entry it was copied from (they stay with that
// entry). A full table cannot take it: then the page simply ends here.
DRes addfound(Word& page, PageRec& npage) {
  PageRec& next = ptab[page + 1];
  if (maxpages >= MAXFAXPAGES) {
    npage.pagenum = next.pagenum;
    npage.high = next.high;
    next = npage;
    return OK;
  }
  npage.datetime = nullptr;
  npage.faxid = nullptr;
  addpage(page, npage);
  return ADDPAGE;
}

// How far into a bare stream the first whole lines are looked for.
constexpr DWord PROBEBYTES = 65536;
constexpr Word PROBELINES = 400;
constexpr Word PROBEWHOLE = 2;

// The standard widths of a fax line: 1728 unless every whole line has one of
// the others (B4 and A3).
constexpr Word STANDARDWIDTH[] = {SCANPIXELS, 2048, 2432};

// The width of the whole lines the first bytes of the file decode to in the
// bit order `msbfirst`, 0 when there are none: a fax page gives hundreds,
// other data hardly ever one.
Word wholelines(Bool msbfirst) {
  PageRec probe{};
  probe.msbfirst = msbfirst;
  probe.exact = 1;
  probe.pageend = faxsize < PROBEBYTES ? faxsize : PROBEBYTES;
  probe.width = MAXSCANPIXELS;
  startread(probe);
  pageend = probe.pageend;
  host::lseek(faxfile, 0);
  Word whole[3] = {};
  for (Word n = 0; n < PROBELINES && !endofpage; ++n) {
    Word len = d1decode();
    for (int k = 0; k < 3; ++k)
      if (len == STANDARDWIDTH[k]) ++whole[k];
  }
  // Even a one-line page counts when the data ends right after it.
  Word need = faxsize < PROBEBYTES ? 1 : PROBEWHOLE;
  if (whole[0] >= need) return SCANPIXELS;
  if (whole[1] >= need && whole[2] == 0) return STANDARDWIDTH[1];
  if (whole[2] >= need && whole[1] == 0) return STANDARDWIDTH[2];
  return 0;
}

}  // namespace

Word nofax() {
  if (notfax != 0 || faxkind != UNKNOWN) return notfax;
  Word width = wholelines(FALSE);
  if (width == 0) width = wholelines(TRUE);
  readinit();
  if (width == 0) return NOCODINGTEXT;
  ptab[1].width = width;
  return 0;
}

DRes decodeblock(WriteScan writescan, StatusFn status, PageRec& cpage, PageRec& npage) {
  PageRun run;
  setup(cpage, run);
  while (!endofpage) {
    run.oldpos = faxpos;
    if (decoded % 193 == 0) {
      if (!lastwarn && status) status();
      if (kbdcheck()) return ESC;
    }
    checkpoint(run);
    Word len = linewidth();
    if (run.first)
      run.first = false;
    else
      len = d1decode();
    if (len > 0) {
      if (!takeline(writescan, run, len)) {
        run.inspage = true;
        break;
      }
    } else if (++run.ceol == 5 && decoded > 0) {
      // RTC is six EOLs: the first ends the last line, five empty lines follow.
      endofpage = TRUE;
    }
  }
  if (run.inspage && !notfoundRTC) return cutpage(cpage, npage, run);
  return endpage(cpage, npage);
}

DRes decode(WriteScan writescan, StatusFn status, Word& page) {
  PageRec& next = ptab[page + 1];
  PageRec npage = next;
  if (!skipdef) skipline = ptab[page].high ? TRUE : FALSE;
  DRes res = decodeblock(writescan, status, ptab[page], npage);
  switch (res) {
    case NOSCAN:
      next = npage;
      delpage(page);
      break;
    case OK:
      next = npage;
      break;
    case INSPAGE:
      if (next.pagenum != npage.pagenum) res = SPLITPAGE;
      addpage(page, npage);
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
