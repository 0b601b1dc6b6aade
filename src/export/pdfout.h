// One PDF per fax file, one page per fax page, each page one image whose
// data is the page coded in Group 4, exactly the coded data of the TIFF
// output, shown through PDF's CCITTFaxDecode filter as a stencil of the
// black pixels. The document information names the sender and the date.
// The file is written as the pages come, each page's objects once the page
// is complete, the page tree, the cross-reference table and the trailer at
// the end: the writer holds one page's coded data at a time.
//
// The module's entry point, "ranfold_new_pdf", has the type NewPdf.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "export/picture.h"
#include "ocr/ocr.h"

namespace ranfold::exporter {

struct DocInfo {
  std::string title;     // UTF-8; empty: none
  std::string author;    // the sender, UTF-8; empty: none
  std::string datetime;  // "YYYY:MM:DD HH:MM:SS" as TIFF writes dates; empty: none
};

// The page's size on paper, in points. A fax line of 1728 pels spans the
// 210 mm of an A4 sheet (B4's and A3's longer lines span theirs), and a page
// has 3.85 lines per millimetre, 7.7 at fine resolution: an A4 fax is an A4
// page. Pictures of other resolutions keep their own dots per inch.
struct PageSize {
  double width = 0;
  double height = 0;
};
PageSize pdf_page_size(const Picture& pic);

// Where a page goes on a sheet of `paper` when it is printed: at its true
// size (its dots per inch: a 1728-pel line is 215 mm), made smaller only as
// far as the sheet needs to take it whole, across its middle and from its
// top edge. In points from the sheet's lower left corner.
struct Placement {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
Placement place_on_paper(const Picture& pic, PageSize paper);

class PdfDoc {
 public:
  virtual ~PdfDoc() = default;
  // From now on, each page is a sheet of `paper` with the page placed on it
  // for printing (place_on_paper), not a page of its own size.
  virtual void set_paper(PageSize paper) = 0;
  // Where the file goes, before the first page: handed to `put` piece by
  // piece as it is written, so that it is never held whole; `put` returns
  // 0, or not 0 when the piece could not be written (the document then
  // fails).
  using Put = int (*)(const unsigned char* bytes, std::size_t n, void* to);
  virtual void set_output(Put put, void* to) = 0;
  virtual bool add_page(const Picture& pic, std::string& problem) = 0;
  // The page's recognised words as invisible text over the page added last.
  virtual bool add_text(const Picture& pic, const ocr::PageText& text, std::string& problem) = 0;
  virtual int pages() const = 0;
  // The rest of the file: the last page, the page tree, the document
  // information, the cross-reference table.
  virtual bool finish(const DocInfo& info, std::string& problem) = 0;
};

using NewPdf = PdfDoc* (*)();

// The PDF writer of a run. It lives in a module of its own, loaded the first
// time the run makes a PDF, so that no other run loads its code.
class PdfWriter {
 public:
  // A new document; null with the reason when the module cannot be loaded.
  std::unique_ptr<PdfDoc> make(std::string& problem);
  // Loads the module now, so that processes started later have it already;
  // false when it cannot be had (make then says why).
  bool load();

 private:
  NewPdf new_ = nullptr;
  NewPdf maker(std::string& why);
};

// "1997:03:05 14:30:00" as PDF writes dates, "D:19970305143000"; empty
// when the text is not in that form.
std::string pdf_date(const std::string& tiffdate);

}  // namespace ranfold::exporter
