/*
 * Fetches the function that creates PDF documents from a separately loaded module and keeps its
 * address, so load and make share one lookup.
 */
#include "export/pdfout.h"

#include "host/module.h"

namespace ranfold::exporter {

NewPdf PdfWriter::maker(std::string& why) {
  // Only success is kept: after a failed lookup new_ stays null and the next call tries again.
  if (new_ == nullptr)
    new_ = reinterpret_cast<NewPdf>(host::module_function("ranfold-pdf.so", "ranfold_new_pdf", why));
  return new_;
}

bool PdfWriter::load() {
  std::string why;
  return maker(why) != nullptr;
}

std::unique_ptr<PdfDoc> PdfWriter::make(std::string& problem) {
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
