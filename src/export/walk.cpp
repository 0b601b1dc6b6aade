#include "export/walk.h"

#include <map>
#include <memory>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "decode/fax.h"
#include "export/output.h"
#include "export/pagelines.h"
#include "export/picture.h"
#include "export/text.h"
#include "export/tiffout.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold::exporter {
namespace {

// The viewer's one warning for a decoded page.
std::string viewer_warning(const Fax& doc, DRes res, Word expected) {
  PageWarning w = doc.pagewarning(res, expected, doc.decoded);
  return w.msg != 0 ? lng_text(w.msg, w.arg) : "";
}

// The nearest text at or below the page, as the status line finds it;
// entry 0 (the file itself) only when `withfile`.
std::string nearest(Fax& doc, Word p, char* PageRec::*field, bool withfile) {
  const char* t = doc.nearesttext(p, field, withfile ? 0 : 1);
  return t != nullptr ? t : "";
}

// The TIFF reader and the decoder change options from what each file says,
// so every file starts from the options as the run set them.
class KeptOptions {
 public:
  KeptOptions() : saved_(saveoptions()) {}
  ~KeptOptions() { restoreoptions(saved_); }
  KeptOptions(const KeptOptions&) = delete;
  KeptOptions& operator=(const KeptOptions&) = delete;

 private:
  OptionRecord saved_;
};

// The page ends the container stated, by page number; a page that runs
// into the end of the file where none was stated (or beyond the one stated)
// is cut short, as in a truncated file.
std::map<Word, DWord> stated_ends(Fax& doc) {
  std::map<Word, DWord> ends;
  for (Word i = 1; i <= doc.maxpages; ++i)
    if (doc.ptab[i].pageend != 0) ends[doc.ptab[i].pagenum] = doc.ptab[i].pageend;
  return ends;
}

// A page without lines where the container stated nothing simply is not
// there (an empty file); one with lines, or one stated to go on past the end
// of the file, was cut short.
bool ran_out(const Fax& doc, const std::map<Word, DWord>& ends, Word pagenum, DRes res) {
  if (!doc.rtcmissing()) return false;
  auto it = ends.find(pagenum);
  if (it == ends.end()) return res != NOSCAN;
  return it->second > doc.faxsize;
}

// Rows without EOLs are one-dimensional coding as well.
const char* codingname(Byte c) {
  if (c == CODEMR) return "MR";
  if (c == CODEMMR) return "MMR";
  return "MH";
}

// Where the page's date comes from: a page's own directory, the header of
// the file (SF-MAIL gives one date for the fax, kept with page 1), or the
// file's time when the file gives none. The file's time is taken again in
// full, since its text holds two digits of the year.
void date_of(Fax& doc, Word p, PageReport& r) {
  if (doc.nearesttext(p, &PageRec::datetime, 1) != nullptr) {
    r.date_source = doc.faxkind == SFAX ? "file header" : "page";
    r.date_iso = iso_datetime(r.date);
    return;
  }
  DWord packed = 0;
  if (doc.ptab[0].datetime == nullptr || host::getftime(doc.faxfile, &packed) != 0) return;
  r.date_source = "file time";
  r.date_iso = iso_of_dos(packed);
}

PageReport describe(Fax& doc, Word p, Word expected, const std::string& warning) {
  const PageRec& pg = doc.ptab[p];
  PageReport r;
  r.label = doc.pagename(p);
  r.index = p;
  r.start = pg.pagepos;
  r.end = pg.pageend;
  r.announced = expected;
  r.lines = doc.decoded;
  r.bad = doc.badlines;
  r.badshare = pagebad(doc.decoded, doc.badlines);
  r.fine = pg.high != 0;
  r.coding = codingname(pg.coding);
  r.width = pg.width;
  r.xdpi = pg.xres;
  r.sender = nearest(doc, p, &PageRec::faxid, false);
  r.date = nearest(doc, p, &PageRec::datetime, true);
  date_of(doc, p, r);
  if (!warning.empty()) r.warnings.push_back(warning);
  return r;
}

// The run's settings, as start_walks was given them.
WalkSettings settings;

// The document being walked, for the progress of its decoding.
const Fax* walking = nullptr;

// A document opened with the run's reading options; what the mailer's
// container says of the whole file changes the options kept around the file.
std::unique_ptr<Fax> opendoc(const char* path, const char*& type) {
  auto doc = std::make_unique<Fax>(ReadOptions{revbitord, bitorderdef, codingdef});
  type = doc->readhead(path);
  if (type != nullptr) {
    if (doc->opts.revbitord != revbitord) setrevbitord(doc->opts.revbitord);
    if (doc->fileinverse) setinverse(inverse ? FALSE : TRUE);
  }
  return doc;
}

}  // namespace

bool start_walks(const WalkSettings& ws) {
  // Without its language file the exporter goes on: its own messages and
  // its JSON never came from that file, and the warnings have English texts
  // of their own. initmisc has said once that the file could not be read.
  initmisc();
  setinverse(ws.invert ? TRUE : FALSE);
  setrevbitord(ws.reversebits ? TRUE : FALSE);
  setbitorderdef(ws.bitorderset ? TRUE : FALSE);
  setcodingdef(ws.coding);
  setskipline(FALSE);
  setskipdef(FALSE);
  setdisplaybad(ws.displaybad);
  settings = ws;
  // The decoder takes each page whole, into the walk's own memory rather
  // than the viewer's store, so a page may have as many lines as the decoder
  // counts; the walk cuts pages where asked.
  setmaxpagelen(0);
  setmaxscanline(0xFFFF);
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
    KeptOptions kept;
    const char* type = nullptr;
    std::unique_ptr<Fax> doc = opendoc(p.c_str(), type);
    if (type != nullptr) total += doc->maxpages;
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
  DWord per = mmtolines(mm, whole.fine ? TRUE : FALSE);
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
  Fax& doc;
  FileReport& report;
  std::map<Word, DWord> ends;
  bool found = false;  // the current page was found by the decoder after the last one
};

enum class Step { NEXT, SAME, STOP };

// Decodes the current page and reports it; says where the walk goes on.
Step step(Walk& w, const PageReady& ready, void (*tick)()) {
  Fax& doc = w.doc;
  Word& page = doc.page;
  Word expected = doc.ptab[page].lines;
  bool last = page == doc.maxpages;
  Word at = page;
  Word pagenum = doc.ptab[page].pagenum;
  std::string before = doc.pagename(page);
  // Lines as wide as the viewer's store keeps them.
  clear_lines(linebytes(doc.ptab[page].width));
  DRes res = doc.decode(collect_line, tick, page);
  if (res == ESC) {
    w.report.problem = "decoding was broken off";
    return Step::STOP;
  }
  std::string warning = viewer_warning(doc, res, expected);
  // The decoder's look for a further page after the last one always finds
  // the last bytes of a bare stream; that they give no line is no news.
  bool artefact = res == NOSCAN && w.found && last;
  if (ran_out(doc, w.ends, pagenum, res) && !artefact && w.report.problem.empty())
    w.report.problem = "the file ends inside page " + before + " (it is truncated, or no fax file)";
  if (res == NOSCAN) {
    if (!artefact) w.report.dropped.push_back({before, warning});
    // The next page moved into this one's place; after the last one there is
    // none, and when the pages the file has no data for went with it, the
    // current page went back to the last one, which is done.
    return last || page < at ? Step::STOP : Step::SAME;
  }
  PageReport whole = describe(doc, page, expected, warning);
  bool skip = settings.skiplines && skipline;
  whole.ydpi = picture_ydpi(whole.fine, skip);
  whole.rows =
      shape_rows(collected_rows(), collected_marks(), collected(), displaybad, skip, inverse != 0, line_bytes());
  for (PageReport& piece : pieces(whole, settings.maxlength, skip)) {
    w.report.pages.push_back(std::move(piece));
    if (!ready(w.report.pages.back())) return Step::STOP;
  }
  w.found = res == ADDPAGE;
  return Step::NEXT;
}

}  // namespace

void walk_file(const std::string& path, const PageReady& ready, const GoOn& goon, void (*tick)(),
               FileReport& report) {
  KeptOptions kept;
  report = FileReport{};
  report.path = path;
  const char* type = nullptr;
  std::unique_ptr<Fax> opened = opendoc(path.c_str(), type);
  Fax& doc = *opened;
  Word why = type != nullptr ? doc.nofax() : doc.notfax;
  if (why != 0) {
    report.problem = "not a fax file (" + lng_text(why) + ")";
    if (type != nullptr) report.container = type;
    return;
  }
  if (type == nullptr) {
    report.problem = system_reason();
    return;
  }
  report.container = type;
  for (const LeftOut& l : doc.leftpages)
    report.dropped.push_back({std::to_string(l.page), lng_text(l.reason, static_cast<unsigned>(l.page)), true});
  Walk w{doc, report, stated_ends(doc)};
  walking = &doc;
  doc.page = 1;
  while (doc.page >= 1 && doc.page <= doc.maxpages && goon()) {
    Step next = step(w, ready, tick);
    if (next == Step::STOP) break;
    if (next == Step::NEXT) ++doc.page;
  }
  walking = nullptr;
  if (report.problem.empty() && report.pages.empty() && goon())
    report.problem = "no page gives a scan line";
}

DWord walk_position() { return walking != nullptr ? walking->faxposition() : 0; }

}  // namespace ranfold::exporter
