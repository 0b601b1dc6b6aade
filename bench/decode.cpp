// The decoder against libtiff's on the same G3 strips: the 99 pages of the
// benchmark corpus, and the fine letter page alone. Ranfold decodes page by
// page as the viewer does, from a file in the page cache; libtiff decodes each
// strip with TIFFReadEncodedStrip from a TIFF held in memory. The ratio of
// their times is printed at the end.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/fax.h"
#include "fixture/corpus.h"
#include "host/file.h"
#include "host/keys.h"
#include "system/workbuf.h"
#include "memtiff.h"

namespace ranfold {
namespace {

struct Corpus {
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> tiff;
  int pages = 0;
  std::string path;

  explicit Corpus(const std::vector<fixture::CorpusPage>& p)
      : stream(fixture::corpus_stream(p)), tiff(fixture::corpus_tiff(p)), pages(static_cast<int>(p.size())) {
    char name[] = "/tmp/ranfold-bench-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(stream.data(), 1, stream.size(), f);
    std::fclose(f);
  }
  ~Corpus() { std::remove(path.c_str()); }
};

const Corpus& whole() {
  static Corpus c(fixture::corpus());
  return c;
}

// Page 0 of the corpus is a fine letter.
const Corpus& letter() {
  static Corpus c({fixture::corpuspage(0)});
  return c;
}

std::vector<Byte> room(3000 * SCANBYTES);
Word kept = 0;

Bool intoroom(ScanRef scan, Bool) {
  std::memcpy(room.data() + static_cast<long>(kept % 3000) * SCANBYTES, scan, SCANBYTES);
  ++kept;
  return TRUE;
}

void nostatus() {}

// Lines a second, and bytes of coded data a second.
void rates(benchmark::State& state, long lines, std::size_t bytes) {
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Every page of the table as the viewer takes them.
long decodepages(Fax& doc, Word pages) {
  long total = 0;
  for (Word p = 1; p <= pages; ++p) {
    Word current = p;
    doc.decode(intoroom, nostatus, current);
    total += doc.decoded;
  }
  return total;
}

void ranfold_decode(benchmark::State& state, const Corpus& c) {
  host::set_key_script("wait:1000000");  // no key stops a decode
  Fax doc;
  doc.faxfile = host::open_read(c.path.c_str(), host::SH_DENYWR);
  doc.faxsize = static_cast<DWord>(c.stream.size());
  doc.maxscanread = 3000;
  long total = 0;
  for (auto _ : state) {
    doc.ptab.clear();
    doc.ptab[1].pagenum = 1;
    doc.maxpages = 1;
    total += decodepages(doc, static_cast<Word>(c.pages));
  }
  rates(state, total, c.stream.size());
}

void libtiff_decode(benchmark::State& state, const std::vector<std::uint8_t>& tiff, std::size_t bytes) {
  MemTiff m{&tiff};
  ::TIFF* tif = openmemtiff(m);
  if (tif == nullptr) {
    state.SkipWithError("libtiff cannot open the corpus");
    return;
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(3000) * SCANBYTES);
  long decoded = 0;
  for (auto _ : state) {
    TIFFSetDirectory(tif, 0);
    do {
      std::uint32_t h = 0;
      TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
      if (TIFFReadEncodedStrip(tif, 0, out.data(), static_cast<tmsize_t>(out.size())) < 0) {
        state.SkipWithError("libtiff cannot read a strip");
        break;
      }
      decoded += h;
    } while (TIFFReadDirectory(tif));
  }
  TIFFClose(tif);
  rates(state, decoded, bytes);
}

// The corpus's pages coded in two dimensions, as TIFF files that libtiff
// reads from memory and Ranfold from a file, through its container reader.
struct Tiff2D {
  std::vector<std::uint8_t> tiff;
  std::string path;
  explicit Tiff2D(bool mmr) : tiff(fixture::corpus_tiff2d(fixture::corpus(), mmr)) {
    char name[] = "/tmp/ranfold-bench-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(tiff.data(), 1, tiff.size(), f);
    std::fclose(f);
  }
  ~Tiff2D() { std::remove(path.c_str()); }
};

const Tiff2D& mrtiff() {
  static Tiff2D t(false);
  return t;
}

const Tiff2D& mmrtiff() {
  static Tiff2D t(true);
  return t;
}

void ranfold_tiff(benchmark::State& state, const Tiff2D& t) {
  host::set_key_script("wait:1000000");
  long total = 0;
  Fax doc;
  for (auto _ : state) {
    if (doc.readhead(t.path.c_str()) == nullptr) {
      state.SkipWithError("Ranfold cannot open the corpus");
      break;
    }
    doc.maxscanread = 3000;  // the limit readhead takes from a store there is none of here
    total += decodepages(doc, doc.maxpages);
  }
  rates(state, total, t.tiff.size());
}

void libtiff_tiff(benchmark::State& state, const Tiff2D& t) { libtiff_decode(state, t.tiff, t.tiff.size()); }

void BM_RanfoldMR99(benchmark::State& s) { ranfold_tiff(s, mrtiff()); }
void BM_LibtiffMR99(benchmark::State& s) { libtiff_tiff(s, mrtiff()); }
void BM_RanfoldMMR99(benchmark::State& s) { ranfold_tiff(s, mmrtiff()); }
void BM_LibtiffMMR99(benchmark::State& s) { libtiff_tiff(s, mmrtiff()); }
BENCHMARK(BM_RanfoldMR99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffMR99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RanfoldMMR99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffMMR99)->Unit(benchmark::kMillisecond);

void BM_Ranfold99(benchmark::State& s) { ranfold_decode(s, whole()); }
void BM_Libtiff99(benchmark::State& s) { libtiff_decode(s, whole().tiff, whole().stream.size()); }
void BM_RanfoldLetter(benchmark::State& s) { ranfold_decode(s, letter()); }
void BM_LibtiffLetter(benchmark::State& s) { libtiff_decode(s, letter().tiff, letter().stream.size()); }
BENCHMARK(BM_Ranfold99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libtiff99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RanfoldLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffLetter)->Unit(benchmark::kMillisecond);

// Keeps the time of each run for the ratios.
class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0 && !r.error_occurred) time_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void ratio(const char* what, const char* ours, const char* theirs) const {
    auto a = time_.find(ours), b = time_.find(theirs);
    if (a != time_.end() && b != time_.end() && a->second > 0)
      std::printf("%s: Ranfold %.2fx libtiff's throughput\n", what, b->second / a->second);
  }

 private:
  std::map<std::string, double> time_;
};

}  // namespace
}  // namespace ranfold

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The corpora are coded before any benchmark runs, so that no timing holds it.
  ranfold::mrtiff();
  ranfold::mmrtiff();
  ranfold::Ratios r;
  benchmark::RunSpecifiedBenchmarks(&r);
  r.ratio("99 pages", "BM_Ranfold99", "BM_Libtiff99");
  r.ratio("fine letter", "BM_RanfoldLetter", "BM_LibtiffLetter");
  r.ratio("99 pages, MR", "BM_RanfoldMR99", "BM_LibtiffMR99");
  r.ratio("99 pages, MMR", "BM_RanfoldMMR99", "BM_LibtiffMMR99");
  benchmark::Shutdown();
  return 0;
}
