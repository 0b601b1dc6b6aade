// The page decoder of a document, over its line decoders and bit reader.
// Internal to the decoder, as faxread.h is.
#pragma once
#include "decode/fax.h"
#include "decode/faxcoding.h"

namespace ranfold {

struct PageRun;
struct Reading;
struct Probe;

struct Decoder : LineDecoders {
  explicit Decoder(Fax& d);

  Fax& doc;
  // The document's table and file, as the page decoder names them.
  PageTable& ptab;
  Word& maxpages;
  DWord& faxsize;
  File& faxfile;
  Word& maxscanread;

  Word nofax();
  // Decodes the page of cpage, updating it, and fills npage with what follows.
  DRes decodeblock(const LineSink& writescan, StatusFn status, PageRec& cpage, PageRec& npage);
  DRes decode(const LineSink& writescan, StatusFn status, Word& page);
  PageWarning pagewarning(DRes res, DWord expected, Word lines) const;

 private:
  // The coding of the page being decoded.
  Coding pagecoding = CODEMH;
  // The page being decoded is the last the container lists, and the entry
  // after it is numbered, so nothing after its end can become a page.
  bool lastlisted = false;
  // The page asked for could not be placed (see dropunreached).
  bool unplaced = false;
  // The lines of a two-dimensional page that ended uncut for being longer
  // than the count of pieces goes (see uncountable), 0 for any other page.
  DWord overlong = 0;

  // Pages with EOLs end with their end-of-page marker or the file; the others
  // with their data or the count of rows their file gives.
  bool eolcoded() const { return pagecoding == CODEMH || pagecoding == CODEMR; }
  Word nextline();
  void invertline();
  bool damaged(Word len) const;
  bool isline(Word len) const;
  void startread(const PageRec& cpage);
  void skiplines(DWord skip, PageRun& run);
  void setup(PageRec& cpage, PageRun& run);
  void checkpoint(PageRun& run);
  bool takeline(const LineSink& writescan, PageRun& run, Word len);
  DRes cutpage(PageRec& cpage, PageRec& npage, const PageRun& run);
  bool uncountable(const PageRec& cpage, const PageRun& run);
  DRes dropunreached(Word& page);
  DWord findnext(bool& found);
  DRes endpage(PageRec& cpage, PageRec& npage);
  DRes addfound(Word& page, PageRec& npage);
  bool placed(Word i);
  void dropunplaced(Word& page);
  DRes reach(Word& page);
  // The whole lines among the first ones of page `pg` read in the bit order
  // `msbfirst`, and the bit order so taken for each TIFF page whose
  // directory does not give it (bitorder.cpp).
  Word wholelinesof(const PageRec& pg, Bool msbfirst);
  void guessbitorders();
  // The recogniser of bare streams (recognise.cpp).
  Probe probe(Bool msbfirst, Coding c, Word width);
  Reading readingof(Bool msbfirst, Coding c);
  Reading bestreading();
};

}  // namespace ranfold
