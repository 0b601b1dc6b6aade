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
};

void setup(PageRec& cpage, PageRun& run) {
  faxpos = cpage.pagepos;
  readinit();
  run.last64 = run.last32 = run.lastblank = {0, faxpos};
  run.oldpos = faxpos;
  if (cpage.pageend == 0) cpage.pageend = faxsize;
  pageend = cpage.pageend;
  host::lseek(faxfile, faxpos);
  // A partial line in front of the first EOL is dropped, only a whole one kept.
  Word len = d1decode();
  run.first = len == SCANPIXELS;
  if (len == 0 || run.first) return;
  // The piece of a cut page starts two bytes early, inside the codes of the
  // line before; read as codes they can swallow the EOL and the lines after
  // it. The dropped line is read again as bare bits up to the first EOL.
  faxpos = cpage.pagepos;
  readinit();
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
  if (inverse)
    for (Byte& b : scanlinebuf) b = static_cast<Byte>(~b);
  Bool bad = len != SCANPIXELS ? TRUE : FALSE;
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
  // A piece of fewer than 64 lines would begin again where it began (or two
  // bytes before), and so would every piece after it: the rest then starts
  // at the line that did not fit, so that each piece moves on.
  if (back2(lastpos) <= cpage.pagepos) {
    lastline = decoded;
    lastpos = run.oldpos;
  }
  npage.pagepos = back2(lastpos);
  npage.pageend = cpage.pageend;
  if (cpage.lines > lastline) npage.lines = static_cast<Word>(cpage.lines - lastline);
  npage.datetime = nullptr;
  npage.faxid = nullptr;
  npage.high = cpage.high;
  npage.pagenum = cpage.pagenum;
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
    if (len == SCANPIXELS) {
      found = true;
      break;
    }
  }
  return back2(coded ? start : oldpos);
}

DRes endpage(PageRec& cpage, PageRec& npage) {
  cpage.pageend = faxpos;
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

// Whether an entry can hold a page: a start in front of the file's last two
// bytes, or, for the first page, at the start of a bare stream.
bool placed(Word i) {
  DWord pos = ptab[i].pagepos;
  return (pos != 0 || i == 1) && static_cast<unsigned long long>(pos) + 2 < faxsize;
}

// A header may state more pages than the file holds. Once a page at the
// end of the data gave no line and what took its place has nowhere to start
// either, the pages after it that have no place of their own go at once:
// removing them one by one would take time that grows with the square of
// the stated count.
void dropunplaced(Word& page) {
  if (page <= maxpages && placed(page)) return;
  Word last = maxpages;
  while (last >= page && !placed(last)) --last;
  if (last == maxpages) return;
  for (Word i = static_cast<Word>(last + 1); i <= maxpages + 1; ++i) delptabrec(i);
  maxpages = last;
  if (page > maxpages) page = maxpages > 0 ? maxpages : 1;
}

// A page whose start is not known yet lies behind the page before it, never
// at the start of the file, where a container keeps its header: it is
// found by decoding the pages before it, as turning the pages would. The
// lines of those pages go nowhere.
Bool nowhere(ScanRef, Bool) { return TRUE; }

DRes reach(Word& page) {
  for (unsigned steps = 0; page > 1 && page <= maxpages && ptab[page].pagepos == 0 && steps < MAXPTAB; ++steps) {
    Word known = static_cast<Word>(page - 1);
    while (known > 1 && ptab[known].pagepos == 0) --known;
    Word before = maxpages;
    Word at = known;
    DRes res = decode(nowhere, nullptr, at);
    if (res == ESC) return ESC;
    // The pages before the one asked for changed in number: it moved.
    page = static_cast<Word>(page + maxpages - before);
    if (page > maxpages) page = maxpages;
  }
  return OK;
}

}  // namespace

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
    Word len = SCANPIXELS;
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
  if (reach(page) == ESC) return ESC;
  PageRec& next = ptab[page + 1];
  PageRec npage = next;
  if (!skipdef) skipline = ptab[page].high ? TRUE : FALSE;
  DRes res = decodeblock(writescan, status, ptab[page], npage);
  switch (res) {
    case NOSCAN:
      next = npage;
      delpage(page);
      dropunplaced(page);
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
