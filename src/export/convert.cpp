#include "export/convert.h"

#include <cstdio>

#include "container/faxhead.h"
#include "export/names.h"
#include "export/pbmout.h"
#include "export/picture.h"
#include "export/pngout.h"
#include "export/progress.h"
#include "export/text.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold::exporter {
namespace {

// The current page of the store as the picture every format writes.
Picture store_picture(const Options& opt) {
  bool skip = opt.skiplines && skipline;
  return take_picture(scanlinep, badscan, lines, displaybad, skip, inverse != 0, ptab[page].high != 0, scanwidth,
                      ptab[page].xres);
}

}  // namespace

bool Converter::prepare(std::string& problem) {
  if (!one_file()) return true;
  bool tiff = opt_.format == Format::TIFF;
  docname_ = tiff ? tiff_name(opt_.outdir, path_) : pdf_name(opt_.outdir, path_);
  if (host::same_file(docname_.c_str(), path_.c_str())) {
    problem = docname_ + " is the fax file itself; use -o to write it elsewhere";
    return false;
  }
  if (!out_.may_write(docname_, problem)) return false;
  if (tiff)
    tiff_ = std::make_unique<TiffDoc>();
  else
    pdf_ = std::make_unique<PdfDoc>();
  return true;
}

std::string Converter::name_of(const PageReport& p) const {
  switch (opt_.format) {
    case Format::PNG: return page_picture_name(opt_.outdir, path_, p.label, "png");
    case Format::PBM: return page_picture_name(opt_.outdir, path_, p.label, "pbm");
    case Format::PCX: return pcx_name(opt_.outdir, path_, p.label);
    case Format::TIFF: case Format::PDF: break;
  }
  return docname_;
}

bool Converter::page(const PageReport& p, std::vector<std::string>& problems) {
  std::string problem;
  if (tiff_) {
    PageTags tags{p.sender, tiff_datetime(p.date)};
    if (tiff_->add_page(store_picture(opt_), tags, problem)) return true;
    problems.push_back(problem);
    return false;
  }
  if (pdf_) {
    // The document's sender and date are those of its first page.
    if (pdf_->pages() == 0) info_ = {clean_utf8(file_name_of(path_)), utf8_of(p.sender), tiff_datetime(p.date)};
    if (pdf_->add_page(store_picture(opt_), problem)) return true;
    problems.push_back(problem);
    return false;
  }
  std::string name = name_of(p);
  if (!out_.may_write(name, problem)) {
    problems.push_back(problem);
    return true;
  }
  if (!write(name, problem)) {
    problems.push_back(problem);
    return false;
  }
  wrote(name);
  return true;
}

bool Converter::write(const std::string& name, std::string& problem) {
  std::vector<Byte> bytes;
  switch (opt_.format) {
    case Format::PNG:
      if (!encode_png(store_picture(opt_), bytes, problem)) return false;
      break;
    case Format::PBM: bytes = encode_pbm(store_picture(opt_)); break;
    case Format::PCX: return pcx(name, problem);
    case Format::TIFF: case Format::PDF: return false;
  }
  return out_.commit(name, bytes, problem);
}

// The viewer's own PCX writer, through a temporary file.
bool Converter::pcx(const std::string& name, std::string& problem) {
  File f = out_.begin(name, problem);
  if (f < 0) return false;
  // Half the lines of a fine page only when asked; the walk puts the option
  // back after the file.
  setskipline(opt_.skiplines && skipline ? TRUE : FALSE);
  outfile = f;
  ioerr = FALSE;
  pcxinit(skipline ? static_cast<Word>((lines + 1) / 2) : lines, faxbuf);
  for (Word i = 0; i < lines; ++i) pcxout(scanlinep[i], badscan[i] != 0 ? TRUE : FALSE);
  // The writer forgets a failed write when it closes, so ask before.
  writeoutbuf();
  bool complete = !ioerr;
  if (!complete) problem = "cannot write " + name + ": " + system_reason();
  pcxfin();
  return out_.end(-1, complete, problem);
}

bool Converter::finish(std::string& problem) {
  std::vector<Byte> bytes;
  if (tiff_ && tiff_->pages() > 0) {
    if (!tiff_->finish(bytes, problem)) return false;
  } else if (pdf_ && pdf_->pages() > 0) {
    if (!pdf_->finish(info_, bytes, problem)) return false;
  } else {
    return true;
  }
  if (!out_.commit(docname_, bytes, problem)) return false;
  wrote(docname_);
  return true;
}

void Converter::wrote(const std::string& name) {
  ++written_;
  if (!opt_.verbose) return;
  progress::clear();
  std::fprintf(stderr, "ranfold-export: %s: wrote %s\n", clean_utf8(path_).c_str(), clean_utf8(name).c_str());
}

}  // namespace ranfold::exporter
