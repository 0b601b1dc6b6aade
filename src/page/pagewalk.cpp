#include "page/pagewalk.h"

#include <algorithm>

#include "container/faxhead.h"
#include "container/piecelabel.h"
#include "page/pagelines.h"
#include "scan/faxview.h"
#include "system/options.h"

namespace ranfold {

Word piecelines(Word mm, Bool fine) { return mm == 0 ? 0 : mmtolines(mm, fine); }

Word piecelinesof(Word mm, const PageRec& pg) {
  if (mm == 0 || pg.yres == 0) return piecelines(mm, pg.high ? TRUE : FALSE);
  DWord n = (static_cast<DWord>(mm) * pg.yres * 10 + 127) / 254;
  return n > 0xFFFF ? static_cast<Word>(0xFFFF) : static_cast<Word>(n);
}

Word longestpiece(Word mm) {
  // Pages of 400 lines per inch are the finest whose pieces the store takes whole.
  PageRec finest{};
  finest.yres = 400;
  Word per = piecelinesof(mm, finest);
  return per > MAXPAGELINES ? MAXPAGELINES : per;
}

std::vector<Piece> cutpieces(Word lines, const Byte* marks, Word per) {
  if (per == 0 || lines <= per) per = lines > 0 ? lines : 1;
  std::vector<Piece> out;
  DWord from = 0;
  do {
    DWord to = std::min<DWord>(from + per, lines);
    Piece p{static_cast<Word>(from), static_cast<Word>(to - from), 0};
    for (DWord i = from; i < to; ++i) p.bad = static_cast<Word>(p.bad + (marks[i] != 0 ? 1 : 0));
    out.push_back(p);
    from = to;
  } while (from < lines);
  return out;
}

Bool PageWalk::collectandshow(void* walk, ScanRef scan, Bool bad) {
  auto& w = *static_cast<PageWalk*>(walk);
  if (!w.lines_.collect(scan, bad)) return FALSE;
  if (w.teed_ < w.teelines_ && w.tee_(scan, bad)) ++w.teed_;
  return TRUE;
}

// The first piece of a page of that resolution goes to `first` too, into an
// empty store that skips lines and scales them across as the page will.
void PageWalk::teeto(Store& s, WriteScan first, Word per, const PageRec& pg) {
  tee_ = first;
  teed_ = 0;
  teelines_ = per == 0 ? MAXPAGELINES : per;
  s.rowstep = rowstep(skipping(options, pg.high ? TRUE : FALSE), pg.yres);
  s.xres = pg.xres;
  clearscan(s);
}

DRes PageWalk::load(Word& page, StatusFn status, Store* shown, WriteScan first) {
  Fax& doc = *doc_;
  PageTable& ptab = doc.ptab;
  expected_ = ptab[page].lines;
  base_ = doc.pagename(page);
  // The width the store, the collector and the damaged-line rule go by:
  // lines as wide as the viewer's store keeps them.
  width_ = ptab[page].width;
  if (shown != nullptr) setscanwidth(*shown, width_);
  lines_.clear(linebytes(width_));
  inverted_ = options.inverse;
  Bool fine = ptab[page].high ? TRUE : FALSE;
  // A page to be turned is shown once it is decoded whole.
  Byte orientation = options.storedorder ? Byte{1} : ptab[page].orientation;
  bool teeing = shown != nullptr && first != nullptr && wanted_ == 0 && orientation <= 1;
  if (teeing) teeto(*shown, first, piecelinesof(mm_, ptab[page]), ptab[page]);
  if (keep_ != 0 && orientation <= 1 && mm_ == 0) lines_.keepatmost(expected_ > keep_ ? 0 : keep_);
  res_ = doc.decode(teeing ? LineSink(collectandshow, this) : lines_.sink(), status, page);
  tee_ = nullptr;
  page_ = page;
  if (res_ == ESC) return res_;
  warning_ = doc.pagewarning(res_, expected_, lines_.count());
  quarter_ = false;
  if (res_ != NOSCAN && orientation > 1 && lines_.orient(orientation, width_, linebytes, options.displaybad, inverted_))
    quarter_ = orientation >= 5;
  // A page turned a quarter has the resolutions of its stored rows the other way.
  xres_ = quarter_ ? ptab[page].yres : ptab[page].xres;
  yres_ = quarter_ ? ptab[page].xres : ptab[page].yres;
  if (res_ == NOSCAN) {
    pieces_.assign(1, Piece{});
    stand(0);
    return res_;
  }
  cut(page);
  // The store holds the first piece already unless the page turned out
  // otherwise than its entry said.
  instore_ = teeing && fine == fine_ && teed_ == current().lines;
  return res_;
}

void PageWalk::cut(Word page) {
  base_ = doc_->pagename(page);
  fine_ = doc_->ptab[page].high ? TRUE : FALSE;
  pieces_ = cutpieces(lines_.count(), lines_.marks(), piecelinesof(mm_, doc_->ptab[page]));
  // The damaged columns of a page turned a quarter cross every line of each
  // piece: a piece counts as many damaged lines as make the page's share.
  if (Word damaged = lines_.columnsdamaged(); damaged != 0)
    for (Piece& p : pieces_) {
      DWord share = (static_cast<DWord>(p.lines) * damaged + lines_.columns() - 1) / lines_.columns();
      p.bad = static_cast<Word>(share);
    }
  // A page cut into pieces says so, in the order of the page's warnings.
  if (pieces_.size() > 1) warning_ = doc_->pagewarning(SPLITPAGE, expected_, lines_.count());
  stand(wanted_ == LAST ? static_cast<Word>(pieces_.size() - 1) : 0);
  wanted_ = 0;
}

void PageWalk::stand(Word k) {
  piece_ = k;
  name_ = base_;
  if (pieces_.size() < 2) return;
  char letters[PIECELETTERS];
  pieceletters(static_cast<unsigned>(k) + 1, letters);
  name_ += letters;
}

namespace {

// The lines of a page decoded again, checked against the marks of the first
// decoding and handed on within the piece [first, end).
struct Again {
  const LineSink& sink;
  const Byte* marks;
  DWord count;  // lines the first decoding gave
  DWord first, end;
  DWord at = 0;
  bool same = true;

  static Bool take(void* again, ScanRef scan, Bool bad) {
    auto& a = *static_cast<Again*>(again);
    if (a.at >= a.count || (a.marks[a.at] != 0) != (bad != 0)) a.same = false;
    if (a.same && a.at >= a.first && a.at < a.end) (void)a.sink(scan, bad);
    ++a.at;
    return TRUE;
  }
};

}  // namespace

bool PageWalk::replay(const LineSink& sink) {
  if (res_ == ESC || res_ == NOSCAN) return false;
  const Piece& p = current();
  Again again{sink, lines_.marks(), lines_.count(), p.first, static_cast<DWord>(p.first) + p.lines};
  Word page = page_;
  Word pages = doc_->maxpages;
  DRes res = doc_->decode(LineSink(Again::take, &again), nullptr, page);
  return res != ESC && res != NOSCAN && page == page_ && doc_->maxpages == pages && again.same &&
         again.at == again.count;
}

Word PageWalk::badshare() const { return pagebad(current().lines, current().bad); }

Go PageWalk::next(Word& page) {
  if (piece_ + 1u < pieces_.size()) {
    stand(static_cast<Word>(piece_ + 1));
    return Go::PIECE;
  }
  if (page >= doc_->maxpages) return Go::STAY;
  ++page;
  wanted_ = 0;
  return Go::PAGE;
}

Go PageWalk::prev(Word& page) {
  if (piece_ > 0) {
    stand(static_cast<Word>(piece_ - 1));
    return Go::PIECE;
  }
  if (page <= 1) return Go::STAY;
  --page;
  wanted_ = LAST;
  return Go::PAGE;
}

Go PageWalk::first(Word& page) {
  if (page > 1) {
    page = 1;
    wanted_ = 0;
    return Go::PAGE;
  }
  if (piece_ == 0) return Go::STAY;
  stand(0);
  return Go::PIECE;
}

Go PageWalk::last(Word& page) {
  if (page < doc_->maxpages) {
    page = doc_->maxpages;
    wanted_ = LAST;
    return Go::PAGE;
  }
  if (piece_ + 1u >= pieces_.size()) return Go::STAY;
  stand(static_cast<Word>(pieces_.size() - 1));
  return Go::PIECE;
}

namespace {

// Black and white exchanged over the page's own `width` pixels; what pads
// a narrower page stays white.
void invertinto(const Byte* from, Byte* to, Word bytes, Word width) {
  Word used = static_cast<Word>((width + 7) / 8);
  for (Word j = 0; j < bytes; ++j) to[j] = j < used ? static_cast<Byte>(~from[j]) : from[j];
  if (width % 8 != 0) to[used - 1] |= static_cast<Byte>(0xFF >> (width % 8));
}

}  // namespace

void PageWalk::show(Store& s, WriteScan put) {
  s.rowstep = rowstep(skipping(options, fine_), yres_);
  s.xres = xres_;
  if (instore_) {
    instore_ = false;
    return;
  }
  if (s.scanwidth != width_) setscanwidth(s, width_);
  clearscan(s);
  const Piece& p = current();
  Byte* rows = lines_.rows();
  const Byte* marks = lines_.marks();
  Word bytes = lines_.bytes();
  // The page was decoded under the colours of that time; the key command
  // may have turned them round since.
  bool turn = (options.inverse != 0) != (inverted_ != 0);
  Byte line[MAXSCANBYTES];
  for (Word i = 0; i < p.lines; ++i) {
    std::size_t at = static_cast<std::size_t>(p.first) + i;
    Byte* src = rows + at * bytes;
    if (turn) {
      invertinto(src, line, bytes, width_);
      src = line;
    }
    // A store too small for the piece (the heap gave out) shows what it holds.
    if (!put(src, marks[at] != 0 ? TRUE : FALSE)) break;
  }
}

}  // namespace ranfold
