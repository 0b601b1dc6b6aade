// Speed of the decoder on a realistic bare stream: four fine pages (two
// letters, a form and a dark page), decoded page by page as the viewer does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "host/file.h"
#include "host/keys.h"
#include "scan/faxview.h"

namespace ranfold {
namespace {

std::vector<Byte> room(3000 * SCANBYTES);
Word kept = 0;

Bool intoroom(ScanRef scan, Bool) {
  std::copy(scan, scan + SCANBYTES, room.begin() + static_cast<long>(kept % 3000) * SCANBYTES);
  ++kept;
  return TRUE;
}

void nostatus() {}

struct Corpus {
  std::string path;
  DWord size = 0;
  long lines = 0;

  Corpus() {
    using fixture::Resolution;
    std::vector<fixture::Bitmap> pages = {fixture::letterpage(Resolution::FINE, 1), fixture::formpage(Resolution::FINE),
                                          fixture::darkpage(Resolution::FINE), fixture::letterpage(Resolution::FINE, 9)};
    std::vector<std::uint8_t> data = fixture::t4encode(pages);
    char name[] = "/tmp/ranfold-bench-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    size = static_cast<DWord>(data.size());
    for (const fixture::Bitmap& b : pages) lines += b.height;
  }
  ~Corpus() { std::remove(path.c_str()); }
};

void BM_DecodeStream(benchmark::State& state) {
  static Corpus corpus;
  std::vector<Byte> buf(FAXBUFSIZE);
  faxbuf = buf.data();
  faxfile = host::open_read(corpus.path.c_str(), host::SH_DENYWR);
  faxsize = corpus.size;
  maxscanread = 3000;
  host::set_key_script("wait:1000000");  // no key stops a decode
  long decoded = 0;
  for (auto _ : state) {
    std::fill(std::begin(ptab), std::end(ptab), PageRec{});
    ptab[1].pagenum = 1;
    maxpages = 1;
    for (Word p = 1; p <= 4; ++p) {
      Word current = p;
      decode(intoroom, nostatus, current);
      decoded += lines;
    }
  }
  host::close(faxfile);
  faxbuf = nullptr;
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * corpus.size);
  state.counters["lines"] = static_cast<double>(corpus.lines);
}
BENCHMARK(BM_DecodeStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ranfold

BENCHMARK_MAIN();
