#include "export/pdfout.h"

// qpdf's smart pointers are std::shared_ptr throughout; no old interface.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>

#include "decode/g4encode.h"

namespace ranfold::exporter {

using Handle = QPDFObjectHandle;

struct PdfDoc::Impl {
  QPDF pdf;
  std::vector<Byte> coded;
};

namespace {

constexpr double POINTS_PER_MM = 72 / 25.4;

// The three standard fax lines and the sheets they span.
double line_mm(int width) {
  switch (width) {
    case 2048: return 250;  // B4
    case 2432: return 297;  // A3
    default: return width * 210.0 / 1728;
  }
}

bool fax_resolution(const Picture& pic) {
  return pic.xdpi == 204 && (pic.ydpi == 98 || pic.ydpi == 196);
}

Handle real(double v) { return Handle::newReal(v, 2); }

Handle image_of(QPDF& pdf, const Picture& pic, const std::vector<Byte>& coded) {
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
  image.replaceStreamData(std::string(coded.begin(), coded.end()), Handle::newName("/CCITTFaxDecode"),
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

}  // namespace

PageSize pdf_page_size(const Picture& pic) {
  if (!fax_resolution(pic))
    return {pic.width * 72.0 / pic.xdpi, pic.height * 72.0 / pic.ydpi};
  double lines_per_mm = pic.ydpi == 196 ? 7.7 : 3.85;
  return {line_mm(pic.width) * POINTS_PER_MM, pic.height / lines_per_mm * POINTS_PER_MM};
}

PdfDoc::PdfDoc() : impl_(std::make_unique<Impl>()) {
  impl_->pdf.setSuppressWarnings(true);
  impl_->pdf.emptyPDF();
}

PdfDoc::~PdfDoc() = default;

bool PdfDoc::add_page(const Picture& pic, std::string& problem) {
  if (pic.height <= 0) {
    problem = "PDF: a page needs at least one line";
    return false;
  }
  try {
    QPDF& pdf = impl_->pdf;
    impl_->coded.clear();
    g4encode(g4page_of(pic), impl_->coded);
    PageSize size = pdf_page_size(pic);
    char draw[128];
    std::snprintf(draw, sizeof draw, "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q\n", size.width, size.height);
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/Im0", image_of(pdf, pic, impl_->coded));
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", Handle::newArray({Handle::newInteger(0), Handle::newInteger(0),
                                                   real(size.width), real(size.height)}));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf.newStream(std::string(draw)));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  ++pages_;
  return true;
}

bool PdfDoc::finish(const DocInfo& info, std::vector<Byte>& out, std::string& problem) {
  try {
    add_info(impl_->pdf, info);
    QPDFWriter w(impl_->pdf);
    w.setOutputMemory();
    // The same pages give the same file, byte for byte.
    w.setDeterministicID(true);
    w.write();
    std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    out.assign(b->getBuffer(), b->getBuffer() + b->getSize());
  } catch (const std::exception& e) {
    problem = std::string("PDF: ") + e.what();
    return false;
  }
  return true;
}

std::string pdf_date(const std::string& tiffdate) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = '\0';
  if (std::sscanf(tiffdate.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
  return buf;
}

}  // namespace ranfold::exporter
