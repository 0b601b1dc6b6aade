#include "export/convert.h"

#include <algorithm>
#include <cstdio>

#include "container/faxhead.h"
#include "decode/g4encode.h"
#include "export/emit.h"
#include "export/names.h"
#include "export/pbmout.h"
#include "export/picture.h"
#include "export/pngout.h"
#include "export/print.h"
#include "export/text.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/workbuf.h"

namespace ranfold::exporter {
namespace {

// The page's rows, as the walk shaped them, as the picture every format writes.
Picture picture_of(const PageReport& p) {
  Picture pic;
  pic.width = p.picwidth;
  if (p.xdpi != 0) pic.xdpi = p.xdpi;
  pic.ydpi = p.ydpi;
  pic.height = p.rows;
  pic.rowbytes = p.rowbytes;
  pic.view = p.view;
  return pic;
}

ocr::Image ocr_image(const Picture& pic) {
  return {pic.data(), pic.stride(), pic.width, pic.height, pic.xdpi, pic.ydpi};
}

}  // namespace

// Where the PDF writer puts its file: the temporary file, through a buffer
// of its own (the writer hands over a few bytes at a time), and why a write
// to it failed, said at once.
struct Converter::PdfFile {
  static constexpr std::size_t BUFFER = 64 * 1024;
  File f;
  std::string failed;
  std::vector<Byte> held;

  bool flush() {
    if (!held.empty() && host::write(f, held.data(), static_cast<unsigned>(held.size())) !=
                             static_cast<long>(held.size()))
      failed = system_reason();
    held.clear();
    return failed.empty();
  }
};

namespace {

int put_pdf(const unsigned char* bytes, std::size_t n, void* to) {
  auto* out = static_cast<Converter::PdfFile*>(to);
  if (out->held.size() + n > Converter::PdfFile::BUFFER && !out->flush()) return 1;
  if (n >= Converter::PdfFile::BUFFER) {
    if (host::write(out->f, bytes, static_cast<unsigned>(n)) != static_cast<long>(n)) out->failed = system_reason();
    return out->failed.empty() ? 0 : 1;
  }
  out->held.insert(out->held.end(), bytes, bytes + n);
  return 0;
}

// A PDF to be printed is kept whole, for the printing command's input.
int put_bytes(const unsigned char* bytes, std::size_t n, void* to) {
  auto* out = static_cast<std::vector<Byte>*>(to);
  out->insert(out->end(), bytes, bytes + n);
  return 0;
}

}  // namespace

// With --square, normal pages have every row twice.
Picture Converter::picture(const PageReport& p) {
  Picture pic = picture_of(p);
  return opt_.square && half_high(pic) ? doubled_rows(pic, square_) : pic;
}

bool Converter::recognise(const PageReport& p, ocr::PageText& text, std::string& problem) {
  if (reader_.read(ocr_image(picture_of(p)), text, problem)) return true;
  problem = "page " + p.label + ": " + problem;
  return false;
}

bool Converter::prepare(std::string& problem) {
  if (opt_.print) {
    pdf_ = pdfwriter_.make(problem);
    paper_ = paper_of(opt_.paper, opt_.printer);
    if (pdf_ == nullptr) return false;
    pdf_->set_paper(sheet_of(paper_));
    bytes_.clear();
    pdf_->set_output(&put_bytes, &bytes_);
    return true;
  }
  if (!one_file()) return true;
  bool tiff = opt_.format == Format::TIFF;
  const FormatEntry& format = format_entry(opt_.format);
  docname_ = format.docname(opt_.outdir, path_);
  txt_ = format.text;
  if (host::same_file(docname_.c_str(), path_.c_str())) {
    problem = docname_ + " is the fax file itself; use -o to write it elsewhere";
    return false;
  }
  if (!out_.may_write(docname_, problem)) return false;
  if (txt_) return true;
  if (tiff) {
    tiff_ = new_tiff_doc(problem);
    return tiff_ != nullptr;
  }
  pdf_ = pdfwriter_.make(problem);
  return pdf_ != nullptr;
}

std::string Converter::name_of(const PageReport& p) const {
  const FormatEntry& format = format_entry(opt_.format);
  return format.pagename != nullptr ? format.pagename(opt_.outdir, path_, p.label) : docname_;
}

// The picture for a file that stores Group 4: with the page's own coding
// when that gives exactly its rows, so that it is copied, not made again;
// a page whose rows the walk did not keep is coded as they are decoded
// again.
bool Converter::g4picture(const PageReport& p, Picture& pic, std::string& problem) {
  bool twice = false;
  pic = p.view != nullptr ? picture(p) : unheld(p, twice);
  // Rows doubled to make the page square are no longer the page's coding.
  bool doubled = pic.height != static_cast<int>(p.rows);
  if (p.g4 && !doubled && read_g4(p, g4_)) {
    pic.g4 = g4_.data();
    pic.g4size = g4_.size();
    return true;
  }
  if (p.view != nullptr) return true;
  g4_.clear();
  G4Coder coder(pic.width, true, g4_);
  if (!rows_again(p, twice, [&](const Byte* row) { coder.row(row); })) {
    problem = decoded_otherwise(p);
    return false;
  }
  coder.finish();
  pic.g4 = g4_.data();
  pic.g4size = g4_.size();
  return true;
}

// The picture of a page whose rows the walk did not keep, as picture()
// would give it: with --square each row is to come twice.
Picture Converter::unheld(const PageReport& p, bool& twice) const {
  Picture pic = picture_of(p);
  twice = opt_.square && half_high(pic);
  if (twice) {
    pic.height *= 2;
    pic.ydpi *= 2;
  }
  return pic;
}

bool Converter::rows_again(const PageReport& p, bool twice, const PageReport::RowPut& put) {
  if (!p.rows_again) return false;
  if (!twice) return p.rows_again(put);
  return p.rows_again([&](const Byte* row) {
    put(row);
    put(row);
  });
}

std::string Converter::decoded_otherwise(const PageReport& p) {
  return "page " + p.label + ": the page decodes otherwise the second time";
}

bool Converter::page(const PageReport& p, std::vector<std::string>& problems) {
  std::string problem;
  if (tiff_) {
    PageTags tags{p.sender, tiff_datetime(p.date)};
    Picture pic;
    if (g4picture(p, pic, problem) && tiff_->add_page(pic, tags, problem)) return true;
    problems.push_back(problem);
    return false;
  }
  if (pdf_ || txt_) {
    if ((pdf_ ? pdf_page(p, problem) : txt_page(p, problem))) return true;
    problems.push_back(problem);
    return false;
  }
  std::string name = name_of(p);
  if (!out_.may_write(name, problem)) {
    problems.push_back(problem);
    return true;
  }
  if (!write(p, name, problem)) {
    problems.push_back(problem);
    return false;
  }
  wrote(name);
  return true;
}

bool Converter::pdf_page(const PageReport& p, std::string& problem) {
  // The document's sender and date are those of its first page.
  if (pdf_->pages() == 0) info_ = {clean_utf8(file_name_of(path_)), utf8_of(p.sender), tiff_datetime(p.date)};
  // The text's boxes are in the pixels the engine read, which --square
  // does not double; the page keeps its size on paper either way.
  Picture pic = picture_of(p);
  Picture page;
  if (!g4picture(p, page, problem) || !open_pdf(problem)) return false;
  if (!pdf_->add_page(page, problem)) {
    pdf_failed(problem);
    return false;
  }
  if (!opt_.ocr) return true;
  return recognise(p, pagetext_, problem) && pdf_->add_text(pic, pagetext_, problem);
}

// The pages' text, a form feed before every page but the first.
bool Converter::txt_page(const PageReport& p, std::string& problem) {
  if (!recognise(p, pagetext_, problem)) return false;
  if (textpages_++ > 0) text_ += '\f';
  text_ += pagetext_.text;
  return true;
}

// Room for PBM files, which are filled whole: never cleared at all.
Byte* Converter::pbm_room(std::size_t n) {
  if (n > pbmsize_) {
    pbm_.reset(new Byte[n]);
    pbmsize_ = n;
  }
  return pbm_.get();
}

bool Converter::write(const PageReport& p, const std::string& name, std::string& problem) {
  std::vector<Byte>& bytes = bytes_;
  if (p.view == nullptr) return streamed(p, name, problem);
  switch (opt_.format) {
    case Format::PNG:
      if (!png_.encode(picture(p), bytes, problem)) return false;
      return out_.commit(name, bytes, problem);
    case Format::PBM: return pbm(picture(p), name, problem);
    case Format::PCX: return pcx(picture(p), name, problem);
    case Format::TIFF: case Format::PDF: case Format::TXT: return false;
  }
  return false;
}

// PBM files go out a few rows at a time, so that a long page's picture is
// never held twice; a held picture's rows go as a streamed page's do.
bool Converter::pbm(const Picture& pic, const std::string& name, std::string& problem) {
  return pbm_rows_of(pic, [&](const PageReport::RowPut& put) {
    for (int i = 0; i < pic.height; ++i) put(pic.row(i));
    return true;
  }, name, problem);
}

// A page whose rows the walk did not keep: written as they are decoded
// again, each row twice with --square as picture() doubles them.
bool Converter::streamed(const PageReport& p, const std::string& name, std::string& problem) {
  bool twice = false;
  Picture pic = unheld(p, twice);
  RowSource rows = [&](const PageReport::RowPut& put) { return rows_again(p, twice, put); };
  bool ok = false;
  switch (opt_.format) {
    case Format::PBM: ok = pbm_rows_of(pic, rows, name, problem); break;
    case Format::PCX: ok = pcx(pic, rows, name, problem); break;
    case Format::PNG:
      ok = png_.encode(pic, rows, bytes_, problem) && out_.commit(name, bytes_, problem);
      break;
    case Format::TIFF: case Format::PDF: case Format::TXT:
      problem = "page " + p.label + ": its rows were not kept";
      return false;
  }
  if (!ok && problem.empty()) problem = decoded_otherwise(p);
  return ok;
}

// PBM rows as they come, a few at a time to the file.
bool Converter::pbm_rows_of(const Picture& pic, const RowSource& rows, const std::string& name,
                            std::string& problem) {
  constexpr std::size_t CHUNK = 64 * 1024;
  File f = out_.begin(name, problem);
  if (f < 0) return false;
  std::string head = pbm_header(pic);
  bool ok = host::write(f, head.data(), static_cast<unsigned>(head.size())) == static_cast<long>(head.size());
  std::size_t rowbytes = (static_cast<std::size_t>(pic.width) + 7) / 8;
  std::size_t per = std::max<std::size_t>(1, CHUNK / rowbytes), held = 0;
  Byte* room = pbm_room(per * rowbytes);
  int written = 0;
  auto flush = [&] {
    std::size_t n = held * rowbytes;
    ok = ok && host::write(f, room, static_cast<unsigned>(n)) == static_cast<long>(n);
    held = 0;
  };
  Picture one = pic;
  one.height = 1;
  bool same = rows([&](const Byte* row) {
    // A page that gives more rows than before ends where its header says.
    if (!ok || written == pic.height) return;
    ++written;
    one.view = row;
    pbm_rows(one, room + held * rowbytes);
    if (++held == per) flush();
  });
  flush();
  if (!ok) problem = "cannot write " + name + ": " + system_reason();
  ok = ok && same && written == pic.height;
  std::string closing;
  bool done = out_.end(f, ok, closing);
  if (ok && !done) problem = closing;
  return ok && done;
}

// The viewer's own PCX writer, through a temporary file. The rows are
// already shaped: damaged lines shown and skipped lines left out.
bool Converter::pcx(const Picture& pic, const std::string& name, std::string& problem) {
  return pcx(pic, [&](const PageReport::RowPut& put) {
    for (int i = 0; i < pic.height; ++i) put(pic.row(i));
    return true;
  }, name, problem);
}

bool Converter::pcx(const Picture& pic, const RowSource& rows, const std::string& name, std::string& problem) {
  File f = out_.begin(name, problem);
  if (f < 0) return false;
  // The rows come shaped, skipped lines left out: the writer skips none.
  PcxWriter w;
  w.width = static_cast<Word>(pic.width);
  w.linebytes = static_cast<Word>(pic.rowbytes);
  pcxuse(w, f);
  pcxinit(w, static_cast<Word>(pic.height), faxbuf);
  int written = 0;
  // The writer only reads the lines it is given.
  bool same = rows([&](const Byte* row) {
    if (written == pic.height) return;
    ++written;
    pcxout(w, const_cast<Byte*>(row), FALSE);
  });
  // The writer forgets a failed write when it closes, so ask before.
  writeoutbuf(w);
  bool complete = !w.ioerr;
  if (!complete) problem = "cannot write " + name + ": " + system_reason();
  complete = complete && same && written == pic.height;
  pcxfin(w);
  bool done = out_.end(f, complete, problem);
  return complete && done;
}

Converter::Converter(const Options& opt, Outputs& outputs, Emitter& emit, PdfWriter& pdf, ocr::Reader& reader,
                     const std::string& path)
    : opt_(opt), out_(outputs), emit_(emit), pdfwriter_(pdf), reader_(reader), path_(path) {}

Converter::~Converter() {
  std::string ignored;
  if (pdffile_) out_.end(pdffile_->f, false, ignored);
}

// The PDF file goes to its temporary file from its first page on, as the
// writer writes it.
bool Converter::open_pdf(std::string& problem) {
  if (pdffile_ || opt_.print) return true;
  File f = out_.begin(docname_, problem);
  if (f < 0) return false;
  pdffile_ = std::make_unique<PdfFile>(PdfFile{f, {}, {}});
  pdffile_->held.reserve(PdfFile::BUFFER);
  pdf_->set_output(&put_pdf, pdffile_.get());
  return true;
}

// Why the PDF file could not be written, when a write to it failed.
bool Converter::pdf_failed(std::string& problem) const {
  if (!pdffile_ || pdffile_->failed.empty()) return false;
  problem = "cannot write " + docname_ + ": " + pdffile_->failed;
  return true;
}

bool Converter::finish_pdf(std::string& problem) {
  bool ok = pdf_->finish(info_, problem) && pdffile_->flush();
  if (pdf_failed(problem)) ok = false;
  std::string closing;
  bool done = out_.end(pdffile_->f, ok, closing);
  pdffile_.reset();
  if (ok && !done) problem = closing;
  if (!done) return false;
  wrote(docname_);
  return true;
}

bool Converter::finish(std::string& problem) {
  std::vector<Byte>& bytes = bytes_;
  if (tiff_ && tiff_->pages() > 0) {
    if (!tiff_->finish(bytes, problem)) return false;
  } else if (pdf_ && pdf_->pages() > 0) {
    if (!opt_.print) return finish_pdf(problem);
    if (!pdf_->finish(info_, problem)) return false;
    return printed(bytes, problem);
  } else if (txt_ && textpages_ > 0) {
    bytes.assign(text_.begin(), text_.end());
  } else {
    return true;
  }
  if (!out_.commit(docname_, bytes.data(), bytes.size(), problem)) return false;
  wrote(docname_);
  return true;
}

bool Converter::printed(const std::vector<Byte>& pdf, std::string& problem) {
  Paper paper = paper_;
  if (!print_document(pdf, lp_command(opt_.printer, opt_.copies, paper, file_name_of(path_)), problem))
    return false;
  ++written_;
  if (opt_.verbose)
    emit_.err("ranfold-export: " + shown(path_) + ": printed " + std::to_string(pdf_->pages()) + " page(s) on " +
              media_of(paper) + "\n");
  return true;
}

void Converter::wrote(const std::string& name) {
  ++written_;
  if (!opt_.verbose) return;
  emit_.err("ranfold-export: " + shown(path_) + ": wrote " + shown(name) + "\n");
}

}  // namespace ranfold::exporter
