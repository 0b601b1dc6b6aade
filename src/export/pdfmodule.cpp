#include "export/pdfout.h"

// qpdf's smart pointers are std::shared_ptr throughout; no old interface.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>

#include "decode/g4encode.h"
#include "export/pdftext.h"

namespace ranfold::exporter {

using Handle = QPDFObjectHandle;

namespace {

Handle real(double v) { return Handle::newReal(v, 2); }

Handle image_of(QPDF& pdf, const Picture& pic, const Byte* coded, std::size_t size) {
  Handle image = Handle::newStream(&pdf);
  Handle dict = Handle::newDictionary();
  dict.replaceKey("/Type", Handle::newName("/XObject"));
  dict.replaceKey("/Subtype", Handle::newName("/Image"));
  dict.replaceKey("/Width", Handle::newInteger(pic.width));
  dict.replaceKey("/Height", Handle::newInteger(pic.height));
  // A stencil that paints the black pixels onto the white page: renderers
  // draw a stencil pixel for pixel, where a grey image may be smoothed.
  dict.replaceKey("/ImageMask", Handle::newBool(true));
  dict.replaceKey("/BitsPerComponent", Handle::newInteger(1));
  image.replaceDict(dict);
  Handle parms = Handle::newDictionary();
  parms.replaceKey("/K", Handle::newInteger(-1));
  parms.replaceKey("/Columns", Handle::newInteger(pic.width));
  parms.replaceKey("/Rows", Handle::newInteger(pic.height));
  image.replaceStreamData(std::string(reinterpret_cast<const char*>(coded), size), Handle::newName("/CCITTFaxDecode"),
                          parms);
  return image;
}

void add_info(QPDF& pdf, const DocInfo& info) {
  Handle dict = Handle::newDictionary();
  if (!info.title.empty()) dict.replaceKey("/Title", Handle::newUnicodeString(info.title));
  if (!info.author.empty()) dict.replaceKey("/Author", Handle::newUnicodeString(info.author));
  std::string date = pdf_date(info.datetime);
  if (!date.empty()) dict.replaceKey("/CreationDate", Handle::newString(date));
  dict.replaceKey("/Creator", Handle::newString("ranfold-export"));
  pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dict));
}

// The document being written.
class QpdfDoc : public PdfDoc {
 public:
  QpdfDoc() {
    pdf_.setSuppressWarnings(true);
    pdf_.emptyPDF();
  }
  void set_paper(PageSize paper) override { paper_ = paper; }
  bool add_page(const Picture& pic, std::string& problem) override;
  bool add_text(const Picture& pic, const ocr::PageText& text, std::string& problem) override;
  int pages() const override { return pages_; }
  bool finish(const DocInfo& info, Put put, void* to, std::string& problem) override;

 private:
  QPDF pdf_;
  std::vector<Byte> coded_;
  Handle last_;  // the page added last
  int pages_ = 0;
  PageSize paper_;  // 0 wide: each page its own size
};

bool QpdfDoc::add_page(const Picture& pic, std::string& problem) {
  if (pic.height <= 0) {
    problem = "PDF: a page needs at least one line";
    return false;
  }
  try {
    QPDF& pdf = pdf_;
    // A page's own Group 4 data goes in as it is; other pages are coded.
    const Byte* coded = pic.g4;
    std::size_t codedsize = pic.g4size;
    if (coded == nullptr) {
      coded_.clear();
      g4encode(g4page_of(pic), coded_);
      coded = coded_.data();
      codedsize = coded_.size();
    }
    PageSize size = paper_.width > 0 ? paper_ : pdf_page_size(pic);
    char draw[160];
    if (paper_.width > 0) {
      Placement at = place_on_paper(pic, paper_);
      std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f %.2f %.2f cm /Im0 Do Q\n", at.width, at.height, at.x, at.y);
    } else {
      std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q\n", size.width, size.height);
    }
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/Im0", image_of(pdf, pic, coded, codedsize));
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", Handle::newArray({Handle::newInteger(0), Handle::newInteger(0),
                                                   real(size.width), real(size.height)}));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf.newStream(std::string(draw)));
    last_ = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(last_), false);
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  ++pages_;
  return true;
}

// A content stream of its own after the page's image, and the font it uses
// (one of PDF's standard fonts, which readers have without embedding it).
bool QpdfDoc::add_text(const Picture& pic, const ocr::PageText& text, std::string& problem) {
  std::string ops = text_layer(pic, text);
  if (ops.empty()) return true;
  try {
    Handle font = Handle::newDictionary();
    font.replaceKey("/Type", Handle::newName("/Font"));
    font.replaceKey("/Subtype", Handle::newName("/Type1"));
    font.replaceKey("/BaseFont", Handle::newName("/Courier"));
    font.replaceKey("/Encoding", Handle::newName("/WinAnsiEncoding"));
    Handle fonts = Handle::newDictionary();
    fonts.replaceKey(TEXT_FONT, font);
    last_.getKey("/Resources").replaceKey("/Font", fonts);
    QPDFPageObjectHelper(last_).addPageContents(pdf_.newStream(ops), false);
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  return true;
}

bool QpdfDoc::finish(const DocInfo& info, Put put, void* to, std::string& problem) {
  try {
    add_info(pdf_, info);
    Pl_Function out("ranfold-export", nullptr, put, to);
    QPDFWriter w(pdf_);
    w.setOutputPipeline(&out);
    // The same pages give the same file, byte for byte.
    w.setDeterministicID(true);
    w.write();
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace
}  // namespace ranfold::exporter

// The module's one entry point.
extern "C" __attribute__((visibility("default"))) ranfold::exporter::PdfDoc* ranfold_new_pdf() {
  try {
    return new ranfold::exporter::QpdfDoc;
  } catch (...) {
    return nullptr;
  }
}
