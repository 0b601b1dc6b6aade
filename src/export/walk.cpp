#include "export/walk.h"

#include <map>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "export/output.h"
#include "export/text.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold::exporter {
namespace {

// The viewer's one warning for a decoded page, in its order of precedence.
std::string viewer_warning(DRes res, Word expected) {
  if (notfoundRTC) return lng_text(10);
  if (res == NOSCAN) return lng_text(13);
  if (res == SPLITPAGE) return lng_text(14);
  if (expected != 0 && expected < lines) return lng_text(11, static_cast<unsigned>(lines - expected));
  if (expected > lines) return lng_text(12, static_cast<unsigned>(expected - lines));
  return "";
}

// The nearest text at or below the page, as the status line finds it;
// entry 0 (the file itself) only when `withfile`.
std::string nearest(Word p, char* PageRec::*field, bool withfile) {
  for (int i = p; i >= (withfile ? 0 : 1); --i)
    if (ptab[i].*field != nullptr) return ptab[i].*field;
  return "";
}

void set_options(const WalkSettings& ws) {
  // The TIFF reader toggles these from the file's tags, so each file starts
  // from the user's choice again.
  inverse = ws.invert ? TRUE : FALSE;
  revbitord = ws.reversebits ? TRUE : FALSE;
  skipline = FALSE;
  skipdef = FALSE;
  displaybad = ws.displaybad;
  maxpagelen = ws.maxlength;
}

// The page ends the container stated, by page number; a page that runs
// into the end of the file where none was stated (or beyond the one stated)
// is cut short, as in a truncated file.
std::map<Word, DWord> stated_ends() {
  std::map<Word, DWord> ends;
  for (Word i = 1; i <= maxpages; ++i)
    if (ptab[i].pageend != 0) ends[ptab[i].pagenum] = ptab[i].pageend;
  return ends;
}

// A page without lines where the container stated nothing simply is not
// there (an empty file); one with lines, or one stated to go on past the end
// of the file, was cut short.
bool ran_out(const std::map<Word, DWord>& ends, Word pagenum, DRes res) {
  if (!notfoundRTC) return false;
  auto it = ends.find(pagenum);
  if (it == ends.end()) return res != NOSCAN;
  return it->second > faxsize;
}

PageReport describe(Word p, Word expected, const std::string& warning) {
  PageReport r;
  r.label = pagename(p);
  r.index = p;
  r.start = ptab[p].pagepos;
  r.end = ptab[p].pageend;
  r.announced = expected;
  r.lines = lines;
  r.bad = badlines;
  r.badshare = pagebad(lines, badlines);
  r.fine = ptab[p].high != 0;
  r.sender = nearest(p, &PageRec::faxid, false);
  r.date = nearest(p, &PageRec::datetime, true);
  if (!warning.empty()) r.warnings.push_back(warning);
  return r;
}

void close_file() {
  host::close(faxfile);
  faxfile = -1;
  finptab();
}

}  // namespace

bool start_walks(Word maxlength) {
  if (!initmisc()) return false;
  // The store is sized for the longest page asked for, reckoned at fine
  // resolution as the viewer's command line does.
  maxpagelen = maxlength;
  maxscanline = static_cast<Word>((static_cast<DWord>(maxlength) * 19600 + 1270) / 2540);
  if (!initscan()) {
    finscan();
    finmisc();
    return false;
  }
  return true;
}

void end_walks() {
  finscan();
  finmisc();
}

unsigned count_pages(const std::vector<std::string>& paths) {
  unsigned total = 0;
  for (const std::string& p : paths) {
    if (readhead(p.c_str(), TRUE) != nullptr) {
      total += maxpages;
      host::close(faxfile);
      faxfile = -1;
    }
    finptab();
  }
  return total;
}

namespace {

// What the walk knows of the file between its pages.
struct Walk {
  FileReport& report;
  std::map<Word, DWord> ends;
  bool found = false;  // the current page was found by the decoder after the last one
};

enum class Step { NEXT, SAME, STOP };

// Decodes the current page and reports it; says where the walk goes on.
Step step(Walk& w, const PageReady& ready, void (*tick)()) {
  Word expected = ptab[page].lines;
  bool last = page == maxpages;
  Word pagenum = ptab[page].pagenum;
  std::string before = pagename(page);
  clearscan();
  DRes res = decode(writescan, tick, page);
  if (res == ESC) {
    w.report.problem = "decoding was broken off";
    return Step::STOP;
  }
  std::string warning = viewer_warning(res, expected);
  // The decoder's look for a further page after the last one always finds
  // the last bytes of a bare stream; that they give no line is no news.
  bool artefact = res == NOSCAN && w.found && last;
  if (ran_out(w.ends, pagenum, res) && !artefact && w.report.problem.empty())
    w.report.problem = "the file ends inside page " + before + " (it is truncated, or no fax file)";
  if (res == NOSCAN) {
    if (!artefact) w.report.dropped.push_back({before, warning});
    // The next page moved into this one's place; after the last one there is none.
    return last ? Step::STOP : Step::SAME;
  }
  w.report.pages.push_back(describe(page, expected, warning));
  if (!ready(w.report.pages.back())) return Step::STOP;
  w.found = res == ADDPAGE;
  return Step::NEXT;
}

}  // namespace

void walk_file(const std::string& path, const WalkSettings& ws, const PageReady& ready,
               const GoOn& goon, void (*tick)(), FileReport& report) {
  report = FileReport{};
  report.path = path;
  set_options(ws);
  const char* type = readhead(path.c_str(), TRUE);
  if (type == nullptr) {
    report.problem = system_reason();
    finptab();
    return;
  }
  report.container = type;
  Walk w{report, stated_ends()};
  page = 1;
  while (page >= 1 && page <= maxpages && goon()) {
    Step next = step(w, ready, tick);
    if (next == Step::STOP) break;
    if (next == Step::NEXT) ++page;
  }
  if (report.problem.empty() && report.pages.empty() && goon())
    report.problem = "no page gives a scan line";
  close_file();
}

}  // namespace ranfold::exporter
