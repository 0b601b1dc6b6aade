// The walk of one fax file through the page walk the viewer uses (page/
// pagewalk.h): page 1, then each next piece and page, so that pages found in
// a bare stream are added and pages without lines drop out of the table,
// with the viewer's names and warnings. Each page is decoded whole and, with
// a length limit, cut into pieces that share no row. For a writer that
// takes rows one after another, a long page's rows need not be held: the
// page is then decoded a second time, its rows handed on as they come.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::exporter {

struct PageReport {
  std::string label;
  Word index = 0;       // position in the page table
  DWord start = 0;      // first byte of the page's coded data
  DWord end = 0;        // just past it
  DWord announced = 0;  // lines the container or an earlier cut announced; 0 none
  Word lines = 0;       // lines decoded
  Word bad = 0;         // damaged lines among them
  Word badshare = 0;    // in percent, rounded
  bool fine = false;
  std::string coding;   // "MH", "MR" or "MMR", or the TIFF compression libtiff read: "none", "LZW", ...
  Byte orientation = 1; // the TIFF Orientation of the page, 1 (as stored) to 8
  Word width = 0;       // pixels a line, as stored
  Word picwidth = 0;    // pixels a row of the picture: the width as the page is seen
  Word xdpi = 0;        // pixels per inch across, 0 for the fax standard's
  std::string sender;   // code page 437, empty when the file names none
  std::string date;     // the page's date, else the file's own
  std::string date_iso;     // the same in ISO 8601; empty when there is none
  std::string date_source;  // "page", "file header" or "file time"; empty: none
  std::vector<std::string> warnings;  // UTF-8
  bool split = false;  // the warning is the viewer's note that the page was cut
  // The page's picture (or this piece of it): rows of the shaped lines
  // (pagelines), and its vertical dots per inch.
  Word first_row = 0;
  Word rows = 0;
  int ydpi = 98;
  // Those rows, `rowbytes` each, held by the walk while `ready` has the page;
  // null when the walk did not keep them all (see walk_file's `keep`).
  const Byte* view = nullptr;
  Word rowbytes = 0;
  // Without a view, the page is decoded again while `ready` has it: each
  // row in turn, shaped as the view's would be, to `put`; false when the
  // page then gives other lines than before.
  using RowPut = std::function<void(const Byte* row)>;
  std::function<bool(const RowPut& put)> rows_again;
  // The page's own coded data, [start, end) of `file` (open while `ready`
  // has the page), is Group 4 that decodes cleanly to exactly these rows:
  // a writer that keeps that coding may copy it (read_g4) instead of coding
  // the rows again.
  bool g4 = false;
  File file = -1;
  bool msbfirst = false;  // its bytes carry the first bit in their most significant bit
};

// The coded data of a page whose `g4` is set, first bit in the most
// significant bit, into `out`; false when it cannot be read whole or holds
// more than one coded picture (a page stored in several strips).
bool read_g4(const PageReport& p, std::vector<Byte>& out);

struct DroppedPage {
  std::string label;
  std::string warning;
  bool nofax = false;  // no black-and-white page, left out of the table
};

struct FileReport {
  std::string path;
  std::string container;            // the type label, such as "ZFax/h"
  std::vector<PageReport> pages;    // the pages with lines, in order
  std::vector<DroppedPage> dropped; // pages that gave no line or are no fax
  std::vector<std::string> notes;   // what the container says of the whole file, UTF-8
  std::string problem;              // empty when the file converted
};

struct WalkSettings {
  Word displaybad = 3;
  bool invert = false;
  bool reversebits = false;
  bool bitorderset = false;  // bare streams are read in that bit order alone
  Byte coding = 0xFF;        // the coding of bare streams, 0xFF recognised
  Word width = 0;            // the pixels a line of a bare stream has, 0 found from the data
  bool skiplines = false;    // drop every other line of fine pages (2 of 3 or 3 of 4 at 300, 400)
  Word maxlength = 0;        // millimetres, 0 = no limit
  bool storedorder = false;  // TIFF pages as stored, whatever their Orientation
};

// Brings up the services the walk needs (language file, work buffer) and
// sets the options for a whole run from the command line's settings; false
// after a message when they cannot be had.
bool start_walks(const WalkSettings& ws);
void end_walks();

// The pages the containers list, for the progress bar: bare streams count
// one page until their pages are found.
unsigned count_pages(const std::vector<std::string>& paths);

// Called while the page's lines are held; false stops the walk of this file.
using PageReady = std::function<bool(const PageReport&)>;
// Decided before each page: whether the walk is still wanted at all.
using GoOn = std::function<bool()>;
// Told now and then while pages are decoded how far the decoder has come in
// the file, in bytes.
using Decoded = std::function<void(DWord position)>;
// With `keep`, a page of more lines than that keeps no more of its rows
// (PageWalk::keepatmost): its report has rows_again instead of a view.
void walk_file(const std::string& path, const PageReady& ready, const GoOn& goon, const Decoded& decoded,
               FileReport& report, Word keep = 0);

}  // namespace ranfold::exporter
