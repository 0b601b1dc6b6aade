// The page view: a fine letter page drawn from the store at fit width into
// the page area of a 1920x1080 window (the status row takes the top 32
// rows), in full and after a scroll step of 32 fax lines, and the whole page
// shrunk to fit the same window.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "fixture/pages.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080 - 32;
constexpr PvPage FINE = {SCANPIXELS, 1};

bool storeletter() {
  static bool ready = false;
  if (ready) return true;
  maxscanline = 0;
  if (initscan() != TRUE) return false;
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::FINE);
  lines = 0;
  goodline = 0;
  ScanBuf line;
  for (int r = 0; r < page.height; ++r) {
    fixture::toscan(page, r, line);
    if (!writescan(line, FALSE)) break;
    ++lines;
  }
  ready = true;
  return true;
}

void BM_RedrawFitWidth(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  pvfit = PVWIDTH;
  pvtop = 400;
  for (auto _ : state) {
    pvtouch();
    benchmark::DoNotOptimize(pvpaint(WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_RedrawFitWidth)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  pvfit = PVWIDTH;
  pvtop = 0;
  pvtouch();
  pvpaint(WIDTH, HEIGHT, FINE);
  long step = 36;  // 32 fax lines at 1920 / 1728
  for (auto _ : state) {
    if (pvscroll(0, step) == FALSE) {
      step = -step;
      pvscroll(0, step);
    }
    benchmark::DoNotOptimize(pvpaint(WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_RedrawFitPage(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  pvfit = PVPAGE;
  for (auto _ : state) {
    pvtouch();
    benchmark::DoNotOptimize(pvpaint(WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_RedrawFitPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ranfold

BENCHMARK_MAIN();
