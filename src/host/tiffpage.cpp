// The module's half of tiff_recode. libtiff reads the page through the
// viewer's own file handle, so memory files read as disk files do; the recoded page is written by libtiff into a
// TIFF in memory and its one strip taken out again.
#include "host/tiffpage.h"

#include "host/tiffmem.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ranfold::host {
namespace {

// The largest page libtiff is asked to decode: A3 at 400 lines per inch and
// far beyond, yet bounded, so a directory that claims more cannot make the
// viewer take gigabytes.
constexpr DWord MAXWIDTH = 65535;
constexpr DWord MAXROWS = 65535;
constexpr unsigned long long MAXBYTES = 64ull << 20;

// What libtiff says while one page is read: its last error, kept for the
// caller instead of being printed. Each reading has its own, handed to every
// handle it opens, so pages read on several threads at once keep their own
// words and nothing process-wide is changed.
struct Said {
  std::string last;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  Said() {
    TIFFOpenOptionsSetErrorHandlerExtR(opts, keep, this);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, ignore, nullptr);
  }
  ~Said() { TIFFOpenOptionsFree(opts); }
  Said(const Said&) = delete;
  Said& operator=(const Said&) = delete;

  static int keep(TIFF*, void* self, const char*, const char* fmt, va_list ap) {
    char buf[256];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    static_cast<Said*>(self)->last = buf;
    return 1;
  }
  static int ignore(TIFF*, void*, const char*, const char*, va_list) { return 1; }
};

// ---- the fax file, read through its handle --------------------------------

// libtiff's handle on the page: the file and the host's functions reading it.
struct Source {
  File f;
  const TiffFiles* files;
};

thandle_t handleof(Source& s) { return static_cast<thandle_t>(&s); }
Source& sourceof(thandle_t h) { return *static_cast<Source*>(h); }

tmsize_t fileread(thandle_t h, void* buf, tmsize_t n) {
  if (n <= 0) return 0;
  unsigned want = static_cast<unsigned>(std::min<tmsize_t>(n, 1 << 30));
  const Source& s = sourceof(h);
  long got = s.files->read(s.f, buf, want);
  return got < 0 ? -1 : static_cast<tmsize_t>(got);
}

tmsize_t filewrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t fileseek(thandle_t h, toff_t off, int whence) {
  const Source& s = sourceof(h);
  long long base = whence == SEEK_CUR ? s.files->tell(s.f) : whence == SEEK_END ? s.files->filelength(s.f) : 0;
  long long to = base + static_cast<long long>(off);
  if (base < 0 || to < 0 || to > 0xFFFFFFFFLL) return static_cast<toff_t>(-1);
  long at = s.files->lseek(s.f, static_cast<DWord>(to));
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

toff_t filesize(thandle_t h) {
  const Source& s = sourceof(h);
  long n = s.files->filelength(s.f);
  return n < 0 ? 0 : static_cast<toff_t>(n);
}

int noclose(thandle_t) { return 0; }
int nomap(thandle_t, void**, toff_t*) { return 0; }
void nounmap(thandle_t, void*, toff_t) {}

struct Closer {
  TIFF* t;
  ~Closer() {
    if (t) TIFFClose(t);
  }
};

// Each row, as libtiff gave it, into `bits` (rows of `out` bytes), cut to
// the row's width there.
bool readstripped(TIFF* in, DWord rows, std::size_t out, std::vector<Byte>& bits, const Said& said, std::string& why) {
  tmsize_t linesize = TIFFScanlineSize(in);
  if (linesize <= 0 || static_cast<unsigned long long>(linesize) > MAXBYTES) return why = "a row too long", false;
  std::vector<Byte> line(static_cast<std::size_t>(linesize));
  std::size_t keep = std::min<std::size_t>(out, line.size());
  for (DWord r = 0; r < rows; ++r) {
    if (TIFFReadScanline(in, line.data(), r, 0) < 0) return why = said.last, false;
    std::memcpy(bits.data() + r * out, line.data(), keep);
  }
  return true;
}

// The same from a tiled page: each tile's rows go into their place across
// (tile widths are multiples of 16 pixels, so tiles start on whole bytes).
bool readtiled(TIFF* in, DWord width, DWord rows, std::size_t out, std::vector<Byte>& bits, const Said& said,
               std::string& why) {
  uint32_t tw = 0, tl = 0;
  TIFFGetField(in, TIFFTAG_TILEWIDTH, &tw);
  TIFFGetField(in, TIFFTAG_TILELENGTH, &tl);
  tmsize_t tilesize = TIFFTileSize(in), rowsize = TIFFTileRowSize(in);
  if (tw == 0 || tl == 0 || tw % 8 != 0 || tilesize <= 0 || rowsize <= 0 ||
      static_cast<unsigned long long>(tilesize) > MAXBYTES)
    return why = "tiles of no size that can be read", false;
  std::vector<Byte> tile(static_cast<std::size_t>(tilesize));
  for (DWord y0 = 0; y0 < rows; y0 += tl)
    for (DWord x0 = 0; x0 < width; x0 += tw) {
      if (TIFFReadTile(in, tile.data(), x0, y0, 0, 0) < 0) return why = said.last, false;
      std::size_t at = x0 / 8;
      std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(rowsize), out - std::min(out, at));
      for (DWord r = 0; r < tl && y0 + r < rows && n > 0; ++r)
        std::memcpy(bits.data() + (y0 + r) * out + at, tile.data() + r * static_cast<std::size_t>(rowsize), n);
    }
  return true;
}

// The page's rows at `width` pixels, a set bit black, as the writer wants
// them for a page whose white is 0.
bool readrows(TIFF* in, DWord width, DWord& rows, std::vector<Byte>& bits, const Said& said, std::string& why) {
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(in, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric);
  if (bps != 1 || spp != 1) return why = "not one bit a pixel", false;
  if (w == 0 || h == 0 || w > MAXWIDTH) return why = "no picture of a size that can be shown", false;
  rows = std::min<DWord>(h, MAXROWS);
  std::size_t out = (width + 7) / 8;
  if (static_cast<unsigned long long>(out) * rows > MAXBYTES) return why = "a page of more than 64 MiB", false;
  bits.assign(out * rows, 0);
  bool read = TIFFIsTiled(in) ? readtiled(in, std::min<DWord>(w, width), rows, out, bits, said, why)
                              : readstripped(in, rows, out, bits, said, why);
  if (!read) return false;
  std::size_t used = std::min<std::size_t>(out, (w + 7) / 8);
  for (DWord r = 0; r < rows; ++r) {
    Byte* dst = bits.data() + r * out;
    if (photometric == PHOTOMETRIC_MINISBLACK)
      for (std::size_t i = 0; i < used; ++i) dst[i] = static_cast<Byte>(~dst[i]);
    // Pixels past the page's own width are white.
    if (w < width && w % 8 != 0) dst[w / 8] &= static_cast<Byte>(0xFF00u >> (w % 8));
    for (std::size_t i = used; i < out; ++i) dst[i] = 0;
  }
  return true;
}

bool encode(const std::vector<Byte>& bits, DWord width, DWord rows, TiffMemory& m, Said& said) {
  TIFF* t = tiffmem_open(m, "recoded", "w", said.opts);
  if (t == nullptr) return false;
  Closer c{t};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
  TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
  std::size_t stride = (width + 7) / 8;
  std::vector<Byte> row(stride);
  for (DWord r = 0; r < rows; ++r) {
    std::memcpy(row.data(), bits.data() + r * stride, stride);
    if (TIFFWriteScanline(t, row.data(), r, 0) < 0) return false;
  }
  return TIFFWriteDirectory(t) != 0;
}

bool onestrip(TiffMemory& m, std::vector<Byte>& coded, Said& said) {
  m.pos = 0;
  TIFF* t = tiffmem_open(m, "recoded", "r", said.opts);
  if (t == nullptr) return false;
  Closer c{t};
  uint64_t* counts = nullptr;
  if (!TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) || counts == nullptr) return false;
  coded.resize(static_cast<std::size_t>(counts[0]));
  return TIFFReadRawStrip(t, 0, coded.data(), static_cast<tmsize_t>(coded.size())) ==
         static_cast<tmsize_t>(coded.size());
}

}  // namespace

bool tiff_recode_in_module(const TiffFiles& files, File f, unsigned dir, DWord width, RecodedPage& out,
                           std::string& why) {
  // libtiff may fail without a word: the reason is then none.
  Said said;
  out = RecodedPage{};
  if (files.lseek(f, 0) < 0) return why = "the file cannot be read again", false;
  Source source{f, &files};
  TIFF* in = TIFFClientOpenExt("fax", "rm", handleof(source), fileread, filewrite, fileseek, noclose, filesize,
                               nomap, nounmap, said.opts);
  if (in == nullptr) return why = said.last, false;
  Closer c{in};
  if (!TIFFSetDirectory(in, static_cast<tdir_t>(dir))) return why = said.last, false;
  std::vector<Byte> bits;
  DWord rows = 0;
  if (!readrows(in, width, rows, bits, said, why)) return false;
  TiffMemory m;
  if (!encode(bits, width, rows, m, said) || !onestrip(m, out.coded, said)) return why = said.last, false;
  out.width = width;
  out.rows = rows;
  return true;
}

}  // namespace ranfold::host

// The module's entry points for the host.
extern "C" __attribute__((visibility("default"))) const char* ranfold_tiff_version() { return TIFFGetVersion(); }

extern "C" __attribute__((visibility("default"))) bool ranfold_tiff_recode(
    const ranfold::host::TiffFiles* files, ranfold::File f, unsigned dir, ranfold::DWord width,
    ranfold::host::RecodedPage& out, std::string& why) {
  return ranfold::host::tiff_recode_in_module(*files, f, dir, width, out, why);
}
