// The TIFF writer of the module ranfold-tiff: libtiff writes the document
// into memory; finish() takes it out whole.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "decode/g4encode.h"
#include "export/tiffout.h"
#include "host/tiffmem.h"

namespace ranfold::exporter {

namespace {

// libtiff's handlers set by TIFFSetErrorHandler are process-wide; these are
// the handle's own (its open options), and write into the document's own
// text for its message instead of printing it, so that documents written
// side by side keep their messages apart. Returning 1 keeps the message
// from the process-wide handlers.
int on_error(TIFF*, void* text, const char*, const char* fmt, va_list ap) {
  char buf[256];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  *static_cast<std::string*>(text) = buf;
  return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::string ascii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

void settags(TIFF* t, const Picture& pic, const PageTags& tags, int index) {
  TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pic.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pic.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(pic.height));
  TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(pic.xdpi));
  TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(pic.ydpi));
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // The number of pages is known only at the end; finish() writes it in.
  TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(index), static_cast<uint16_t>(0));
  TIFFSetField(t, TIFFTAG_SOFTWARE, "ranfold-export");
  if (!tags.documentname.empty())
    TIFFSetField(t, TIFFTAG_DOCUMENTNAME, ascii(tags.documentname).c_str());
  if (!tags.datetime.empty()) TIFFSetField(t, TIFFTAG_DATETIME, tags.datetime.c_str());
}

std::uint16_t get16(const std::vector<Byte>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t get32(const std::vector<Byte>& b, std::size_t at) {
  return static_cast<std::uint32_t>(get16(b, at)) | (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}

// Writes the page count into every PageNumber entry: the file is our own
// little-endian one, and the two SHORTs stand in the entry itself.
bool number_pages(std::vector<Byte>& b, int total) {
  if (b.size() < 8) return false;
  std::uint32_t ifd = get32(b, 4);
  for (int page = 0; page < total; ++page) {
    if (ifd == 0 || static_cast<std::size_t>(ifd) + 2 > b.size()) return false;
    std::uint16_t n = get16(b, ifd);
    if (static_cast<std::size_t>(ifd) + 2 + 12u * n + 4 > b.size()) return false;
    for (std::uint16_t e = 0; e < n; ++e) {
      std::size_t at = ifd + 2 + 12u * e;
      if (get16(b, at) != TIFFTAG_PAGENUMBER) continue;
      b[at + 10] = static_cast<Byte>(total & 0xFF);
      b[at + 11] = static_cast<Byte>(total >> 8);
    }
    ifd = get32(b, ifd + 2 + 12u * n);
  }
  return true;
}

// The document being written.
class LibTiffDoc : public TiffDoc {
 public:
  LibTiffDoc();
  ~LibTiffDoc() override;
  LibTiffDoc(const LibTiffDoc&) = delete;
  LibTiffDoc& operator=(const LibTiffDoc&) = delete;
  bool add_page(const Picture& pic, const PageTags& tags, std::string& problem) override;
  int pages() const override { return pages_; }
  bool finish(std::vector<Byte>& out, std::string& problem) override;

 private:
  host::TiffMemory stream_;
  std::vector<Byte> coded_;  // the page being written, kept for its memory
  std::string error_;        // libtiff's last message for this document
  void* tif_ = nullptr;
  int pages_ = 0;
};

LibTiffDoc::LibTiffDoc() {
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, on_error, &error_);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, on_warning, nullptr);
  // "l": little-endian whatever the machine, which number_pages relies on.
  tif_ = host::tiffmem_open(stream_, "ranfold-export", "wl", opts);
  TIFFOpenOptionsFree(opts);
}

LibTiffDoc::~LibTiffDoc() {
  if (tif_ != nullptr) TIFFClose(static_cast<TIFF*>(tif_));
}

bool LibTiffDoc::add_page(const Picture& pic, const PageTags& tags, std::string& problem) {
  auto* t = static_cast<TIFF*>(tif_);
  if (t == nullptr) {
    problem = "TIFF: the file cannot be started";
    return false;
  }
  if (pic.height <= 0) {
    problem = "TIFF: a page needs at least one line";
    return false;
  }
  error_.clear();
  settags(t, pic, tags, pages_);
  // The page's own Group 4 data, or our coder's, is the strip; libtiff writes
  // the container around it.
  const Byte* coded = pic.g4;
  std::size_t size = pic.g4size;
  if (coded == nullptr) {
    coded_.clear();
    g4encode(g4page_of(pic), coded_);
    coded = coded_.data();
    size = coded_.size();
  }
  if (TIFFWriteRawStrip(t, 0, const_cast<Byte*>(coded), static_cast<tmsize_t>(size)) < 0 ||
      !TIFFWriteDirectory(t)) {
    problem = "TIFF: " + error_;
    return false;
  }
  ++pages_;
  return true;
}

bool LibTiffDoc::finish(std::vector<Byte>& out, std::string& problem) {
  if (tif_ == nullptr) {
    problem = "TIFF: the file cannot be started";
    return false;
  }
  TIFFClose(static_cast<TIFF*>(tif_));
  tif_ = nullptr;
  if (!number_pages(stream_.bytes, pages_)) {
    problem = "TIFF: the written directories cannot be read back";
    return false;
  }
  out = std::move(stream_.bytes);
  return true;
}

}  // namespace
}  // namespace ranfold::exporter

// The module's entry point for the exporter.
extern "C" __attribute__((visibility("default"))) ranfold::exporter::TiffDoc* ranfold_new_tiff() {
  try {
    return new ranfold::exporter::LibTiffDoc;
  } catch (...) {
    return nullptr;
  }
}
