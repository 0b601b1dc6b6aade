// The pictures of one fax file: each page as it comes from the walk, in the
// format asked for, under its name, through the safe writing of Outputs.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/cli.h"
#include "export/emit.h"
#include "export/formats.h"
#include "export/output.h"
#include "export/pdfout.h"
#include "export/pngout.h"
#include "export/tiffout.h"
#include "export/walk.h"
#include "ocr/ocr.h"

namespace ranfold::exporter {

class Converter {
 public:
  Converter(const Options& opt, Outputs& outputs, Emitter& emit, PdfWriter& pdf, ocr::Reader& reader,
            const std::string& path);

  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Before the walk: whether the file's pictures can be written at all.
  bool prepare(std::string& problem);
  // The page the walk holds. A picture that may not be written under its
  // name is refused alone (its reason added to `problems`) and the walk goes
  // on; false when writing failed and the file can go no further.
  bool page(const PageReport& p, std::vector<std::string>& problems);
  // After the walk: the TIFF or PDF file, when there is one.
  bool finish(std::string& problem);
  unsigned written() const { return written_; }
  // The text of the page the walk holds.
  bool recognise(const PageReport& p, ocr::PageText& text, std::string& problem);

 private:
  std::string name_of(const PageReport& p) const;
  Picture picture(const PageReport& p);
  bool write(const PageReport& p, const std::string& name, std::string& problem);
  bool pcx(const Picture& pic, const std::string& name, std::string& problem);
  // The rows of a picture, each in turn to `put`; false when they are not
  // the rows the walk reported.
  using RowSource = std::function<bool(const PageReport::RowPut& put)>;
  bool streamed(const PageReport& p, const std::string& name, std::string& problem);
  bool pbm_rows_of(const Picture& pic, const RowSource& rows, const std::string& name, std::string& problem);
  bool pcx(const Picture& pic, const RowSource& rows, const std::string& name, std::string& problem);
  bool pbm(const Picture& pic, const std::string& name, std::string& problem);
  bool open_pdf(std::string& problem);
  bool pdf_failed(std::string& problem) const;
  bool finish_pdf(std::string& problem);
  void wrote(const std::string& name);
  bool printed(const std::vector<Byte>& pdf, std::string& problem);
  Byte* pbm_room(std::size_t n);
  bool g4picture(const PageReport& p, Picture& pic, std::string& problem);
  Picture unheld(const PageReport& p, bool& twice) const;
  static bool rows_again(const PageReport& p, bool twice, const PageReport::RowPut& put);
  static std::string decoded_otherwise(const PageReport& p);

  const Options& opt_;
  Outputs& out_;
  Emitter& emit_;
  PdfWriter& pdfwriter_;
  ocr::Reader& reader_;
  std::string path_;
  bool one_file() const { return format_entry(opt_.format).docname != nullptr; }
  bool pdf_page(const PageReport& p, std::string& problem);
  bool txt_page(const PageReport& p, std::string& problem);
  std::string docname_;  // the TIFF or PDF file
  std::unique_ptr<TiffDoc> tiff_;
  std::unique_ptr<PdfDoc> pdf_;
  Paper paper_ = Paper::AUTO;  // the sheets printed on, once the file's job is made
 public:
  struct PdfFile;  // where the PDF file goes while it is written

 private:
  std::unique_ptr<PdfFile> pdffile_;
  bool txt_ = false;
  std::string text_;  // the text file's pages so far
  unsigned textpages_ = 0;
  ocr::PageText pagetext_;
  DocInfo info_;
  unsigned written_ = 0;
  // The buffer of the picture files written whole, kept from page to page
  // so that it is not cleared again for every page, and the room of the
  // rows of PBM files on their way out, which is never cleared at all.
  std::vector<Byte> bytes_;
  std::unique_ptr<Byte[]> pbm_;
  std::size_t pbmsize_ = 0;
  PngEncoder png_;
  std::vector<Byte> g4_;  // a page's own Group 4 data, read to be copied
  std::vector<Byte> square_;  // the rows of a page made square
};

}  // namespace ranfold::exporter
