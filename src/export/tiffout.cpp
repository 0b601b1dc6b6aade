#include "export/tiffout.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "decode/g4encode.h"
#include "host/tiffmem.h"

namespace ranfold::exporter {

// libtiff writes the document into memory; finish() takes it out whole.
struct TiffDoc::Stream : host::TiffMemory {};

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

// Works byte by byte, so a two-byte UTF-8 letter becomes two question marks.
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
  // Describes the pixels as a reader decodes them from the strip, not the Picture's rows, where a
  // set bit is white.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // The whole page is one strip, matching the single strip 0 that add_page writes.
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

// Low byte first: 34 12 reads as 0x1234. Neither reader checks bounds, so number_pages tests the
// size before each use.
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
  // The 8-byte header holds the offset of the first directory at byte 4.
  std::uint32_t ifd = get32(b, 4);
  for (int page = 0; page < total; ++page) {
    if (ifd == 0 || static_cast<std::size_t>(ifd) + 2 > b.size()) return false;
    std::uint16_t n = get16(b, ifd);
    // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next one:
    // 10 entries take 126 bytes.
    if (static_cast<std::size_t>(ifd) + 2 + 12u * n + 4 > b.size()) return false;
    for (std::uint16_t e = 0; e < n; ++e) {
      std::size_t at = ifd + 2 + 12u * e;
      if (get16(b, at) != TIFFTAG_PAGENUMBER) continue;
      // The entry's value starts at byte 8 with the page index; the total follows at byte 10. A
      // total of 300 is stored as 2C 01.
      b[at + 10] = static_cast<Byte>(total & 0xFF);
      b[at + 11] = static_cast<Byte>(total >> 8);
    }
    // The link is 0 after the last directory. If that comes before `total` pages are numbered, the
    // next round returns false.
    ifd = get32(b, ifd + 2 + 12u * n);
  }
  return true;
}

}  // namespace

TiffDoc::TiffDoc() : stream_(std::make_unique<Stream>()) {
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, on_error, &error_);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, on_warning, nullptr);
  // "l": little-endian whatever the machine, which number_pages relies on.
  tif_ = host::tiffmem_open(*stream_, "ranfold-export", "wl", opts);
  TIFFOpenOptionsFree(opts);
}

TiffDoc::~TiffDoc() {
  if (tif_ != nullptr) TIFFClose(static_cast<TIFF*>(tif_));
}

bool TiffDoc::add_page(const Picture& pic, const PageTags& tags, std::string& problem) {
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

bool TiffDoc::finish(std::vector<Byte>& out, std::string& problem) {
  if (tif_ == nullptr) {
    problem = "TIFF: the file cannot be started";
    return false;
  }
  // Closing lets libtiff write out what is still pending, so the bytes are read only afterwards.
  // Clearing the pointer keeps the destructor from closing again and makes later calls fail with a
  // message.
  TIFFClose(static_cast<TIFF*>(tif_));
  tif_ = nullptr;
  if (!number_pages(stream_->bytes, pages_)) {
    problem = "TIFF: the written directories cannot be read back";
    return false;
  }
  out = std::move(stream_->bytes);
  return true;
}

std::string iso_datetime(const std::string& faxdate) {
  std::string t = tiff_datetime(faxdate);
  // tiff_datetime gives 19 characters or none. Swapping three separators turns "2024:03:05
  // 14:07:00" into "2024-03-05T14:07:00".
  if (t.size() != 19) return "";
  t[4] = t[7] = '-';
  t[10] = 'T';
  return t;
}

std::string iso_of_dos(DWord packed) {
  // The date is in the high half and the time in the low half, with seconds in steps of two:
  // 0x586570E5 gives 2024-03-05T14:07:10.
  unsigned date = packed >> 16, time = packed & 0xFFFF;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15,
                date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  return buf;
}

std::string tiff_datetime(const std::string& faxdate) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int day = 0, year = 0, hour = 0, minute = 0;
  char mon[4] = "";
  char tail = '\0';
  if (std::sscanf(faxdate.c_str(), "%2d-%3[A-Za-z]-%2d %2d:%2d%c", &day, mon, &year, &hour,
                  &minute, &tail) != 5)
    return "";
  const char* m = std::strstr(months, mon);
  // The name must start on a multiple of 3 and have 3 letters: "Mar" is at 6, so month 3, while
  // "anF" at 1 and the short "Ma" are refused.
  if (m == nullptr || (m - months) % 3 != 0 || std::strlen(mon) != 3) return "";
  int month = static_cast<int>(m - months) / 3 + 1;
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || year < 0) return "";
  // DOS dates begin in 1980, so two digits below 80 are this century's.
  int fullyear = year >= 80 ? 1900 + year : 2000 + year;
  char buf[64];
  // The fax date has no seconds, so they are written as 00: "05-Mar-24 14:07" becomes "2024:03:05
  // 14:07:00".
  std::snprintf(buf, sizeof buf, "%04d:%02d:%02d %02d:%02d:00", fullyear, month, day, hour, minute);
  return buf;
}

}  // namespace ranfold::exporter
