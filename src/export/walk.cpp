#include "export/walk.h"

#include <map>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "export/output.h"
#include "export/pagelines.h"
#include "export/picture.h"
#include "export/text.h"
#include "host/file.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold::exporter {
namespace {

// The viewer's one warning for a decoded page, in its order of precedence.
std::string viewer_warning(DRes res, Word expected) {
  if (notfoundRTC) return lng_text(10);
  if (res == NOSCAN) return lng_text(13);
  if (res == SPLITPAGE) return lng_text(14);
  if (expected != 0 && expected < decoded) return lng_text(11, static_cast<unsigned>(decoded - expected));
  if (expected > decoded) return lng_text(12, static_cast<unsigned>(expected - decoded));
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
  // The decoder takes each page whole; the walk cuts it where asked.
  maxpagelen = 0;
}

// The page ends the container stated, by page number; a page that runs
// into the end of the file where none was stated (or beyond the one stated)
// is cut short, as in a truncated file.
std::map<Byte, DWord> stated_ends() {
  std::map<Byte, DWord> ends;
  for (Word i = 1; i <= maxpages; ++i)
    if (ptab[i].pageend != 0) ends[ptab[i].pagenum] = ptab[i].pageend;
  return ends;
}

// A page without lines where the container stated nothing simply is not
// there (an empty file); one with lines, or one stated to go on past the end
// of the file, was cut short.
bool ran_out(const std::map<Byte, DWord>& ends, Byte pagenum, DRes res) {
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
  r.lines = decoded;
  r.bad = badlines;
  r.badshare = pagebad(decoded, badlines);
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

bool start_walks() {
  if (!initmisc()) return false;
  // The lines go to the walk's own memory, not to the viewer's store, so a
  // page may have as many lines as the decoder counts.
  maxscanline = 0xFFFF;
  if (!allocfaxbuf()) {
    error(18);
    finmisc();
    return false;
  }
  return true;
}

void end_walks() {
  release_lines();
  freefaxbuf();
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

// The letters of the pieces of a page: A to Z, then AA, AB, ...
std::string piece_letters(unsigned k) {
  std::string s;
  for (++k; k > 0; k = (k - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (k - 1) % 26));
  return s;
}

// A page cut into pieces of at most `mm` millimetres, counted in lines as
// the viewer counts its page length; rows that skipping keeps belong to the
// piece of their line, so each row is in exactly one piece.
std::vector<PageReport> pieces(const PageReport& whole, Word mm, bool skip) {
  DWord per = (static_cast<DWord>(whole.fine ? 19600 : 9800) * mm + 1270) / 2540;
  if (mm == 0 || whole.lines <= per) return {whole};
  if (per == 0) per = 1;
  std::vector<PageReport> out;
  auto row_of = [skip](DWord line) { return static_cast<Word>(skip ? (line + 1) / 2 : line); };
  const Byte* marks = collected_marks();
  for (DWord from = 0, k = 0; from < whole.lines; from += per, ++k) {
    DWord to = std::min<DWord>(from + per, whole.lines);
    PageReport p = whole;
    p.label = whole.label + piece_letters(k);
    p.lines = static_cast<Word>(to - from);
    p.bad = 0;
    for (DWord i = from; i < to; ++i) p.bad += marks[i] != 0 ? 1 : 0;
    p.badshare = pagebad(p.lines, p.bad);
    p.first_row = row_of(from);
    p.rows = static_cast<Word>(row_of(to) - p.first_row);
    if (k > 0) p.warnings.clear();
    out.push_back(std::move(p));
  }
  return out;
}

// What the walk knows of the file between its pages.
struct Walk {
  const WalkSettings& settings;
  FileReport& report;
  std::map<Byte, DWord> ends;
  bool found = false;  // the current page was found by the decoder after the last one
};

enum class Step { NEXT, SAME, STOP };

// Decodes the current page and reports it; says where the walk goes on.
Step step(Walk& w, const PageReady& ready, void (*tick)()) {
  Word expected = ptab[page].lines;
  bool last = page == maxpages;
  Byte pagenum = ptab[page].pagenum;
  std::string before = pagename(page);
  clear_lines();
  DRes res = decode(collect_line, tick, page);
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
  PageReport whole = describe(page, expected, warning);
  bool skip = w.settings.skiplines && skipline;
  whole.ydpi = picture_ydpi(whole.fine, skip);
  whole.rows = shape_rows(collected_rows(), collected_marks(), collected(), displaybad, skip, inverse != 0);
  for (PageReport& piece : pieces(whole, w.settings.maxlength, skip)) {
    w.report.pages.push_back(std::move(piece));
    if (!ready(w.report.pages.back())) return Step::STOP;
  }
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
  Walk w{ws, report, stated_ends()};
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
