// One PDF per fax file, one page per fax page, each page one image whose
// data is the page coded in Group 4, exactly the coded data of the TIFF
// output, shown through PDF's CCITTFaxDecode filter as a stencil of the
// black pixels. The document
// information names the sender and the date. Written with qpdf, which
// takes the coded data as it is and writes a sound cross-reference table.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "export/picture.h"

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

class PdfDoc {
 public:
  PdfDoc();
  ~PdfDoc();
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;

  bool add_page(const Picture& pic, std::string& problem);
  int pages() const { return pages_; }
  // The whole file in `out`.
  bool finish(const DocInfo& info, std::vector<Byte>& out, std::string& problem);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int pages_ = 0;
};

// "1997:03:05 14:30:00" as PDF writes dates, "D:19970305143000"; empty
// when the text is not in that form.
std::string pdf_date(const std::string& tiffdate);

}  // namespace ranfold::exporter
