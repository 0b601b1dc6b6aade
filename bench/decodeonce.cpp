// Decodes every page of a G3 TIFF once, with Ranfold's page decoder or with
// libtiff's TIFFReadEncodedStrip, for counting instructions (callgrind.sh).
//   bench_decodeonce ranfold|libtiff FILE.tif
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "fixture/containers.h"
#include "host/keys.h"
#include "memtiff.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace {

void nostatus() {}

// At file scope because storeline gets only a line and its flag, with no argument that could carry
// the store.
ranfold::Store store;
ranfold::Bool storeline(ranfold::ScanRef scan, ranfold::Bool bad) { return ranfold::writescan(store, scan, bad); }

int ranfold_once(const char* path) {
  using namespace ranfold;
  host::set_key_script("wait:1000000");
  // Set up as the exporter does: buffers, then the store for 3000 lines.
  if (!initmisc()) return 1;
  store.maxscanline = 3000;
  Fax doc;
  if (!initscan(store) || doc.readhead(path) == nullptr) return 1;
  long total = 0;
  for (Word p = 1; p <= doc.maxpages; ++p) {
    // decode gets a copy, so p keeps counting the pages whatever becomes of the argument.
    Word current = p;
    // Emptied for each page, so that lines counts this page alone when it is added to the total;
    // without it earlier pages would be counted again.
    clearscan(store);
    doc.decode(storeline, nostatus, current);
    total += store.lines;
  }
  std::printf("%ld lines\n", total);
  return 0;
}

int libtiff_once(const char* path) {
  std::vector<std::uint8_t> data = ranfold::fixture::read_file(path);
  // m holds a pointer to data, which therefore has to stay alive and unmoved until TIFFClose.
  ranfold::MemTiff m{&data};
  ::TIFF* tif = ranfold::openmemtiff(m);
  if (tif == nullptr) return 1;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(TIFFStripSize(tif)) * 2);
  long total = 0;
  do {
    // TIFFStripSize answers for the current directory, so the buffer is fitted again to each page.
    out.resize(static_cast<std::size_t>(TIFFStripSize(tif)));
    // Only strip 0 is decoded, yet the page's whole IMAGELENGTH is added below: the total matches
    // the work done only for pages of a single strip.
    if (TIFFReadEncodedStrip(tif, 0, out.data(), static_cast<tmsize_t>(out.size())) < 0) return 1;
    std::uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    total += h;
  } while (TIFFReadDirectory(tif));
  TIFFClose(tif);
  std::printf("%ld lines\n", total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ranfold|libtiff FILE.tif\n", argv[0]);
    return 2;
  }
  return std::strcmp(argv[1], "ranfold") == 0 ? ranfold_once(argv[2]) : libtiff_once(argv[2]);
}
