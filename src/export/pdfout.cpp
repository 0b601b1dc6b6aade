/*
 * Loads the PDF module on first need and wraps the documents it makes in owning pointers.
 */
#include "export/pdfout.h"

#include "host/module.h"

namespace ranfold::exporter {

namespace {

NewPdf maker(std::string& why) {
  static NewPdf make = nullptr;
  // A failed load is not remembered: the next call tries again and can give its reason, which is
  // how make_pdf reports what load_pdf_writer dropped.
  if (make == nullptr)
    make = reinterpret_cast<NewPdf>(host::module_function("ranfold-pdf.so", "ranfold_new_pdf", why));
  return make;
}

}  // namespace

bool load_pdf_writer() {
  std::string why;
  return maker(why) != nullptr;
}

std::unique_ptr<PdfDoc> make_pdf(std::string& problem) {
  std::string why;
  NewPdf make = maker(why);
  if (make == nullptr) {
    problem = "PDF: the PDF writer cannot be loaded: " + why;
    return nullptr;
  }
  std::unique_ptr<PdfDoc> doc(make());
  if (!doc) problem = "PDF: the document cannot be started";
  return doc;
}

}  // namespace ranfold::exporter
