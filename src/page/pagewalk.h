// The page walk of the open fax file, one for the viewer and the exporter:
// each page is decoded whole, then cut into pieces of at most the page
// length the user asked for, which share no line. The walk goes from piece
// to piece and from page to page, names each piece and chooses the warning
// it shows. The viewer's keys move it, the exporter takes every piece in
// turn; so both give the same pieces under the same names and warnings.
#pragma once
#include <string>
#include <vector>

#include "decode/fax.h"
#include "host/types.h"
#include "page/pagelines.h"
#include "scan/faxview.h"

namespace ranfold {

// A piece of a decoded page.
struct Piece {
  Word first = 0;  // its first line in the page
  Word lines = 0;
  Word bad = 0;    // damaged lines among them
};

// The lines a piece may have under a page length of `mm` millimetres, in
// lines of the page's own resolution; 0 for no limit.
Word piecelines(Word mm, Bool fine);
// The same for a page of the table: in its own lines per inch where the file
// gives them (300, 400), else by its fine flag.
Word piecelinesof(Word mm, const PageRec& pg);
// The most lines any piece can have under that page length, in lines of
// 400 per inch: what a store must hold to take every piece whole. 0 without a page
// length: a piece is then a whole page, of at most MAXPAGELINES lines.
Word longestpiece(Word mm);
// The page's `lines` lines (marks[i] nonzero for a damaged one) in pieces of
// `per` lines, the last one shorter; one piece when per is 0 or the page
// no longer.
std::vector<Piece> cutpieces(Word lines, const Byte* marks, Word per);

// Where a move of the walk goes.
enum class Go {
  STAY,   // nowhere: the walk is at that end already
  PIECE,  // to another piece of the page it holds
  PAGE,   // to another page, which the caller loads
};

// The walk through the pages of one document.
class PageWalk {
 public:
  PageWalk() = default;
  PageWalk(Fax& doc, Word maxpagelen) : doc_(&doc), mm_(maxpagelen) {}

  // Decodes entry `page` of the page table whole and cuts it, standing on
  // the piece the last move asked for (the first, or the last when the move
  // went backwards). The result is decode's: on NOSCAN the page gave no line
  // and left the table, and `page` tells where the walk now stands; on ESC
  // the user broke off. `status` is called while the page is decoded, and
  // with a store, `first` takes the lines of the first piece into it as
  // they come (the viewer's, which so shows the page as it is decoded).
  DRes load(Word& page, StatusFn status, Store* shown = nullptr, WriteScan first = nullptr);

  // The moves of the keys + - and the first and the last page: they change
  // `page` when they leave the page the walk holds.
  Go next(Word& page);
  Go prev(Word& page);
  Go first(Word& page);
  Go last(Word& page);

  DRes result() const { return res_; }
  // The pixels a line of the page loaded last has as it is seen, and whether
  // it was turned a quarter from its stored rows (its Orientation), so that
  // its lines are the stored columns.
  Word width() const { return width_; }
  bool quarter() const { return quarter_; }
  DWord expected() const { return expected_; }  // lines announced for the page, 0 none
  Bool fine() const { return fine_; }
  // The pixels per inch across and the lines per inch down of the page as
  // it is seen, where the file gives them (300, 400); else 0.
  Word xres() const { return xres_; }
  Word yres() const { return yres_; }
  Word pieces() const { return static_cast<Word>(pieces_.size()); }
  Word piece() const { return piece_; }
  const Piece& current() const { return pieces_[piece_]; }
  // The piece's share of damaged lines in percent, as the status line shows.
  Word badshare() const;
  // The page's own warning, which its first piece shows; the other pieces
  // show none.
  PageWarning warningofpage() const { return warning_; }
  PageWarning warning() const { return piece_ == 0 ? warning_ : PageWarning{0, 0}; }
  // The name of the piece on view: the page's name in the fax, with the
  // piece's letters when the page has several ("3", "3A", "3B"). A page
  // that gave no line keeps the name it had.
  const char* name() const { return name_.c_str(); }

  // Copies the piece on view into the store through `put` (which shows each
  // line as it comes) and sets the store's line skipping for the page; the
  // first piece that load gave the store as it came is there already.
  void show(Store& s, WriteScan put);

  // The lines of the page loaded last, which the pieces index; they stay
  // until the next load.
  const PageLines& lines() const { return lines_; }

  // For a reader that takes a long page's rows as they are decoded again
  // (replay) rather than from lines(): from the next load on, a page longer
  // than `most` lines keeps the rows of its first `most` lines only, and a
  // page whose entry announces more keeps none; 0, as the viewer has it,
  // keeps every row. A page to be turned, and every page under a page
  // length, is kept whole all the same: its rows are needed at once.
  void keepatmost(Word most) { keep_ = most; }
  // Decodes the page loaded last again, each line of the piece on view to
  // `sink` as it comes (its answer is not heeded: the page is decoded to its
  // end, as the load did). False when the page gave other lines than the
  // load found (in number or damage) or changed the page table.
  bool replay(const LineSink& sink);
  // Gives their memory back.
  void release() { lines_.release(); }

 private:
  Fax* doc_ = nullptr;
  Word mm_ = 0;
  Word keep_ = 0;    // see keepatmost; 0 keeps every row
  Word page_ = 0;    // the entry loaded last
  Word piece_ = 0;
  Word wanted_ = 0;  // the piece the next load stands on; LAST for the last
  DRes res_ = OK;
  DWord expected_ = 0;
  Bool fine_ = FALSE;
  Word xres_ = 0;
  Word yres_ = 0;
  Bool inverted_ = FALSE;  // the colours the page was decoded in
  Word width_ = SCANPIXELS;  // the page's pixels a line
  bool instore_ = false;   // the store holds the piece on view as load gave it
  bool quarter_ = false;
  PageWarning warning_{0, 0};
  std::string base_;  // the page's name
  std::string name_;
  std::vector<Piece> pieces_ = std::vector<Piece>(1);
  PageLines lines_;
  // Where the lines of the first piece go as well while a page is decoded,
  // and how many of them.
  WriteScan tee_ = nullptr;
  DWord teelines_ = 0;
  DWord teed_ = 0;

  static constexpr Word LAST = 0xFFFF;
  static Bool collectandshow(void* walk, ScanRef scan, Bool bad);
  void teeto(Store& s, WriteScan first, Word per, const PageRec& pg);
  void stand(Word k);
  void cut(Word page);
};

}  // namespace ranfold
