#include "export/walk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "decode/fax.h"
#include "export/output.h"
#include "export/picture.h"
#include "export/text.h"
#include "export/tiffout.h"
#include "host/file.h"
#include "page/pagelines.h"
#include "page/pagewalk.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold::exporter {
namespace {

std::string warning_text(PageWarning w) { return w.msg != 0 ? lng_text(w.msg, w.arg) : ""; }

// The nearest text at or below the page, as the status line finds it;
// entry 0 (the file itself) only when `withfile`.
std::string nearest(Fax& doc, Word p, char* PageRec::*field, bool withfile) {
  const char* t = doc.nearesttext(p, field, withfile ? 0 : 1);
  return t != nullptr ? t : "";
}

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
std::string codingname(Byte c) {
  if (c == CODEMR) return "MR";
  if (c == CODEMMR) return "MMR";
  return "MH";
}

// How the page is stored in its file: the coding the decoder reads, or the
// TIFF compression libtiff read the page from.
std::string compressionname(const PageRec& pg) {
  switch (pg.compression) {
    case 0:
    case 2:
    case 3:
    case 4: return codingname(pg.storedcoding != CODEUNKNOWN ? pg.storedcoding : pg.coding);
    case 1: return "none";
    case 5: return "LZW";
    case 7: return "JPEG";
    case 8:
    case 32946: return "Deflate";
    case 32773: return "PackBits";
    case 34661: return "JBIG";
    case 34925: return "LZMA";
    case 50000: return "ZSTD";
    default: return "C" + std::to_string(pg.compression);
  }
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

// The piece of page p on which the walk stands.
PageReport describe(Fax& doc, Word p, const PageWalk& walk) {
  const PageRec& pg = doc.ptab[p];
  PageReport r;
  r.label = walk.name();
  r.index = p;
  r.start = pg.pagepos;
  r.end = pg.pageend;
  r.announced = walk.expected();
  r.lines = walk.current().lines;
  r.bad = walk.current().bad;
  r.badshare = walk.badshare();
  r.fine = pg.high != 0;
  r.coding = compressionname(pg);
  r.orientation = pg.orientation;
  r.width = pg.width;
  r.xdpi = pg.xres;
  r.sender = nearest(doc, p, &PageRec::faxid, false);
  r.date = nearest(doc, p, &PageRec::datetime, true);
  date_of(doc, p, r);
  std::string warning = warning_text(walk.warning());
  if (!warning.empty()) r.warnings.push_back(warning);
  r.split = walk.warning().msg == SPLITTEXT;
  return r;
}

// A document opened with the run's reading options.
std::unique_ptr<Fax> opendoc(const char* path, const char*& type) {
  auto doc = std::make_unique<Fax>(
      ReadOptions{options.revbitord, options.bitorderdef, options.codingdef, options.widthdef});
  type = doc->readhead(path);
  return doc;
}

}  // namespace

namespace {

// The bytes of `w` as they lie in memory, first in the low bits.
constexpr std::uint64_t le64(std::uint64_t w) {
  return std::endian::native == std::endian::little ? w : __builtin_bswap64(w);
}

// Where the first EOL of Group 4 data (first bit most significant) ends:
// the byte holding the one after its eleven zeros, searched in bytes
// [from, to); `to` when there is none.
std::size_t eol_in(const std::vector<Byte>& g4, std::size_t from, std::size_t to) {
  int zeros = 0;  // zero bits right before the byte in hand
  for (std::size_t i = from; i < to; ++i) {
    Byte b = g4[i];
    if (b == 0) {
      zeros += 8;
      continue;
    }
    if (zeros + std::countl_zero(b) >= 11) return i;
    zeros = std::countr_zero(b);
  }
  return to;
}

// The same over the whole data. Eleven zeros in a row hold a zero byte, or
// a byte whose low four bits are zero before one whose high four bits are:
// eight bytes at a time are looked over for those, and only where one is
// are the bits counted.
std::size_t first_eol(const std::vector<Byte>& g4) {
  constexpr std::uint64_t NIBBLES = 0x0F0F0F0F0F0F0F0Full, CARRIES = 0x1010101010101010ull;
  std::size_t n = g4.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 7) {
    std::uint64_t w;
    std::memcpy(&w, g4.data() + i, 8);
    w = le64(w);
    std::uint64_t lowzero = ~((w & NIBBLES) + NIBBLES) & CARRIES;
    std::uint64_t highzero = ~(((w >> 4) & NIBBLES) + NIBBLES) & CARRIES;
    if (((lowzero & highzero) | (lowzero & (highzero >> 8))) == 0) continue;
    std::size_t from = i == 0 ? 0 : i - 1, to = std::min(n, i + 10);
    std::size_t at = eol_in(g4, from, to);
    if (at < to) return at;
  }
  return eol_in(g4, i == 0 ? 0 : i - 1, n);
}

// Each byte's bits in the other order, eight bytes at a time.
void reverse_bits(std::vector<Byte>& bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    w = ((w >> 1) & 0x5555555555555555ull) | ((w & 0x5555555555555555ull) << 1);
    w = ((w >> 2) & 0x3333333333333333ull) | ((w & 0x3333333333333333ull) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((w & 0x0F0F0F0F0F0F0F0Full) << 4);
    std::memcpy(bytes.data() + i, &w, 8);
  }
  for (; i < bytes.size(); ++i) bytes[i] = swaptab[bytes[i]];
}

// Whether Group 4 data holds one coded picture: nothing but zeros after its
// first EOL, which begins the EOFB. A page stored in several strips has one
// EOFB for each, and the decoder goes on after each; a PDF reader or another
// TIFF reader stops at the first. Eleven zeros and a one occur nowhere else
// in Group 4 data.
bool one_picture(const std::vector<Byte>& g4) {
  // The EOFB's second EOL ends within the two bytes after the first one's.
  for (std::size_t i = first_eol(g4) + 3; i < g4.size(); ++i)
    if (g4[i] != 0) return false;
  return true;
}

}  // namespace

bool read_g4(const PageReport& p, std::vector<Byte>& out) {
  if (!p.g4 || p.file < 0 || p.end <= p.start) return false;
  // The decoder reads on from where it stands: it is left there.
  long at = host::tell(p.file);
  out.resize(p.end - p.start);
  bool whole = host::lseek(p.file, p.start) >= 0 &&
               host::read(p.file, out.data(), static_cast<unsigned>(out.size())) == static_cast<long>(out.size());
  if (at >= 0) host::lseek(p.file, static_cast<DWord>(at));
  if (!whole) return false;
  if (!p.msbfirst) reverse_bits(out);
  return one_picture(out);
}

bool start_walks(const WalkSettings& ws) {
  // Without its language file the exporter goes on: its own messages and
  // its JSON never came from that file, and the warnings have English texts
  // of their own. initmisc has said once that the file could not be read.
  initmisc();
  options.inverse = ws.invert ? TRUE : FALSE;
  options.revbitord = ws.reversebits ? TRUE : FALSE;
  options.bitorderdef = ws.bitorderset ? TRUE : FALSE;
  options.codingdef = ws.coding;
  options.widthdef = ws.width;
  // Without --skip-lines no page loses a line; with it, fine pages do, as
  // the viewer shows them when the user chose nothing.
  options.skipline = FALSE;
  options.skipdef = ws.skiplines ? FALSE : TRUE;
  options.displaybad = ws.displaybad;
  options.maxpagelen = ws.maxlength;
  options.storedorder = ws.storedorder ? TRUE : FALSE;
  if (!allocfaxbuf()) {
    error(18);
    finmisc();
    return false;
  }
  return true;
}

void end_walks() {
  freefaxbuf();
  finmisc();
}

unsigned count_pages(const std::vector<std::string>& paths) {
  unsigned total = 0;
  for (const std::string& p : paths) {
    const char* type = nullptr;
    std::unique_ptr<Fax> doc = opendoc(p.c_str(), type);
    if (type != nullptr) total += doc->maxpages;
  }
  return total;
}

namespace {

// What the walk knows of the file between its pages.
struct Walk {
  Fax& doc;
  FileReport& report;
  std::map<Word, DWord> ends;
  bool found = false;  // the current page was found by the decoder after the last one
};

enum class Step { NEXT, SAME, STOP };

// Whether the page's coded data, copied as it is, shows exactly the rows of
// the piece: a whole page in Group 4 that its container bounds, decoded
// without a damaged line or a warning, neither inverted nor thinned out.
// Anything the user's options change in its pixels means coding it anew.
bool copies_as_g4(const Fax& doc, const PageRec& pg, const PageWalk& walk, bool skip) {
  return pg.coding == CODEMMR && pg.exact != 0 && pg.skip == 0 && pg.pageend > pg.pagepos &&
         pg.width > 0 && pg.width <= MAXSCANPIXELS && walk.pieces() == 1 && walk.current().first == 0 &&
         walk.current().bad == 0 && doc.badlines == 0 && walk.current().lines == doc.decoded &&
         walk.warningofpage().msg == 0 && !skip && options.inverse == 0 && pg.invert == 0;
}

// The piece on which the walk stands, its rows shaped for the picture:
// damaged lines shown as the viewer shows them and skipped lines left out,
// each piece by itself as the viewer's store holds it.
PageReport shaped(Fax& doc, PageWalk& walk) {
  PageReport r = describe(doc, doc.page, walk);
  bool skip = skipping(options, walk.fine()) != 0;
  // Skipping keeps a line of every step, as the viewer's screen shows them:
  // one in two of a fine page, one in three or four of a page of 300 or
  // 400 lines per inch, which so keeps about 98 lines an inch.
  Word step = rowstep(skip ? TRUE : FALSE, walk.yres());
  Word yres = doc.ptab[doc.page].yres;
  r.ydpi = yres != 0 ? yres / step : picture_ydpi(r.fine, skip);
  r.picwidth = walk.width();
  // A page turned a quarter has the resolutions of its stored rows the
  // other way; the lines skipped are its stored columns.
  if (walk.quarter()) {
    int across = r.xdpi != 0 ? r.xdpi : 204;
    r.xdpi = static_cast<Word>(yres != 0 ? yres : r.fine ? 196 : 98);
    r.ydpi = across / step;
  }
  const Piece& piece = walk.current();
  const PageLines& lines = walk.lines();
  r.first_row = piece.first;
  r.rowbytes = lines.bytes();
  const PageRec& pg = doc.ptab[doc.page];
  if (!lines.whole()) {
    r.rows = shaped_height(piece.lines, step);
    r.rows_again = [&walk, step, bytes = lines.bytes()](const PageReport::RowPut& put) {
      RowShaper shaper(options.displaybad, step, options.inverse != 0, bytes);
      auto each = [&](ScanRef scan, Bool bad) -> Bool {
        if (const Byte* row = shaper.next(scan, bad != 0)) put(row);
        return TRUE;
      };
      return walk.replay(LineSink(
          [](void* f, ScanRef scan, Bool bad) { return (*static_cast<decltype(each)*>(f))(scan, bad); }, &each));
    };
  } else {
    Byte* rows = lines.rows() + static_cast<std::size_t>(piece.first) * lines.bytes();
    r.rows = shape_rows(rows, lines.marks() + piece.first, piece.lines, options.displaybad, step,
                        options.inverse != 0, lines.bytes());
    r.view = rows;
  }
  r.g4 = copies_as_g4(doc, pg, walk, skip) && r.rows == piece.lines;
  r.file = doc.faxfile;
  // The decoder turns the bytes round when these two differ, to read them
  // least significant bit first.
  r.msbfirst = (pg.msbfirst != 0) != (doc.opts.revbitord != 0);
  return r;
}

// Each piece of the page, as + goes over them; false when `ready` stopped.
bool report_pieces(Walk& w, PageWalk& walk, const PageReady& ready) {
  for (;;) {
    w.report.pages.push_back(shaped(w.doc, walk));
    bool goon = ready(w.report.pages.back());
    // Its rows are the walk's, and go with the next page.
    w.report.pages.back().view = nullptr;
    w.report.pages.back().rows_again = nullptr;
    if (!goon) return false;
    Word on = w.doc.page;
    if (walk.next(on) != Go::PIECE) return true;
  }
}

// The decoder's status callback takes no context: while a file is walked on
// this thread, its document and whom to tell how far it has come are here,
// so that walks on other threads keep their own.
struct Following {
  const Fax& doc;
  const Decoded& decoded;
};
thread_local const Following* following = nullptr;

void tell_position() {
  if (following != nullptr && following->decoded) following->decoded(following->doc.faxposition());
}

// Decodes the current page and reports its pieces; says where the walk goes on.
Step step(Walk& w, PageWalk& walk, const PageReady& ready) {
  Word& page = w.doc.page;
  bool last = page == w.doc.maxpages;
  Word at = page;
  Word pagenum = w.doc.ptab[page].pagenum;
  DRes res = walk.load(page, tell_position);
  if (res == ESC) {
    w.report.problem = "decoding was broken off";
    return Step::STOP;
  }
  std::string before = walk.name();
  std::string warning = warning_text(walk.warningofpage());
  // The decoder's look for a further page after the last one always finds
  // the last bytes of a bare stream; that they give no line is no news.
  bool artefact = res == NOSCAN && w.found && last;
  if (ran_out(w.doc, w.ends, pagenum, res) && !artefact && w.report.problem.empty())
    w.report.problem = "the file ends inside page " + before + " (it is truncated, or no fax file)";
  if (res == NOSCAN) {
    if (!artefact) w.report.dropped.push_back({before, warning});
    // The next page moved into this one's place; after the last one there is
    // none, and when the pages the file has no data for went with it, the
    // current page went back to the last one, which is done.
    return last || page < at ? Step::STOP : Step::SAME;
  }
  if (!report_pieces(w, walk, ready)) return Step::STOP;
  w.found = res == ADDPAGE;
  return Step::NEXT;
}

}  // namespace

void walk_file(const std::string& path, const PageReady& ready, const GoOn& goon, const Decoded& decoded,
               FileReport& report, Word keep) {
  report = FileReport{};
  report.path = path;
  const char* type = nullptr;
  std::unique_ptr<Fax> opened = opendoc(path.c_str(), type);
  Fax& doc = *opened;
  Word why = type != nullptr ? doc.nofax() : doc.notfax;
  if (why != 0) {
    report.problem = "not a fax file (" + lng_text(why) + ")";
    // The first page that is no fax for another reason than its colours says why.
    for (const LeftOut& l : doc.leftpages)
      if (l.reason != NOTBILEVELTEXT) {
        report.problem += ": " + lng_text(l.reason, static_cast<unsigned>(l.page), l.why.c_str());
        break;
      }
    if (type != nullptr) report.container = type;
    return;
  }
  if (type == nullptr) {
    report.problem = system_reason();
    return;
  }
  report.container = type;
  for (const LeftOut& l : doc.leftpages)
    report.dropped.push_back(
        {std::to_string(l.page), lng_text(l.reason, static_cast<unsigned>(l.page), l.why.c_str()), true});
  for (const FileNote& n : doc.filenotes) report.notes.push_back(lng_text(n.text, static_cast<unsigned>(n.arg)));
  Walk w{doc, report, stated_ends(doc)};
  PageWalk walk(doc, options.maxpagelen);
  walk.keepatmost(keep);
  Following follow{doc, decoded};
  const Following* before = std::exchange(following, &follow);
  doc.page = 1;
  while (doc.page >= 1 && doc.page <= doc.maxpages && goon()) {
    Step next = step(w, walk, ready);
    if (next == Step::STOP) break;
    if (next == Step::NEXT && walk.next(doc.page) != Go::PAGE) break;
  }
  following = before;
  if (report.problem.empty() && report.pages.empty() && goon())
    report.problem = "no page gives a scan line";
}

}  // namespace ranfold::exporter
