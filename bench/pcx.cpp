// How long the PCX writer takes for whole pages: a fine business letter and a
// page of speckles (the worst case for run-length code), written to
// /dev/null through the 16 KiB buffer.
//
//   build/bin/bench_pcx
#include <chrono>
#include <cstdio>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/pages.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace fx = ranfold::fixture;
using namespace ranfold;

namespace {

// Mean milliseconds for one whole page, opening and closing the output included. Each round
// overwrites bytes, so it ends as the size of one page, not a sum.
double export_ms(const std::vector<std::vector<Byte>>& lines, int rounds, DWord* bytes) {
  static Byte buf[FAXBUFSIZE];
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    PcxWriter w;
    pcxuse(w, host::create_rw("/dev/null"));
    pcxinit(w, static_cast<Word>(lines.size()), buf);
    for (const auto& l : lines) pcxout(w, const_cast<Byte*>(l.data()), FALSE);
    *bytes = static_cast<DWord>(w.outblocks) * FAXBUFSIZE + static_cast<DWord>(w.outbufp - w.outbuf);
    // The size is taken before this call, from the full blocks and the fill of the current one: 2
    // blocks and 100 bytes of 16384 make 32868. Whatever closing adds is not in it.
    pcxfin(w);
  }
  std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
  return d.count() / rounds;
}

std::vector<std::vector<Byte>> scanlines(const fx::Bitmap& b) {
  std::vector<std::vector<Byte>> out(b.height, std::vector<Byte>(SCANBYTES));
  for (int y = 0; y < b.height; ++y) fx::toscan(b, y, out[y].data());
  return out;
}

}  // namespace

int main() {
  fx::Bitmap noise(SCANPIXELS, 2286);
  unsigned seed = 1;
  // The fixed seed gives the same speckles in every run. Bits 16 to 23 are used since the low bits
  // of such a generator repeat after short periods; the first step gives 1103527590, hence the
  // byte 198.
  for (auto& v : noise.bits) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  struct Case {
    const char* name;
    fx::Bitmap page;
  } cases[] = {{"fine letter, 2286 lines", fx::letterpage(fx::Resolution::FINE, 1)},
               {"speckles, 2286 lines", noise}};
  for (const Case& c : cases) {
    DWord bytes = 0;
    // The lines are unpacked while the argument is built, before the clock in export_ms starts.
    double ms = export_ms(scanlines(c.page), 50, &bytes);
    // The rate is of unpacked lines going in, not PCX coming out: 500000 bytes in 2 ms are 250000
    // a millisecond, or 250 MB/s.
    std::printf("%-26s %8.3f ms a page, %7lu bytes of PCX, %6.1f MB/s of lines\n", c.name, ms,
                static_cast<unsigned long>(bytes), c.page.height * SCANBYTES / ms / 1000.0);
  }
  return 0;
}
