// The page view: a fine letter page drawn from the store at fit width into
// the page area of a 1920x1080 window (the status row takes the top 32
// rows), in full and after a scroll step of 32 fax lines, and the whole page
// shrunk to fit the same window; then the whole frame of 1920x1080 as the
// display composes it for a presentation (page, status row, text), headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "fixture/pages.h"
#include "host/display.h"
#include "host/video.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080 - 32;
constexpr PvPage FINE = {SCANPIXELS, 1};
// The store and the page view of every benchmark; the painter reaches them
// without a capture.
Store store;
PageView view;

bool storeletter() {
  static bool ready = false;
  if (ready) return true;
  store.maxscanline = 0;
  if (initscan(store) != TRUE) return false;
  view.store = &store;
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::FINE);
  ScanBuf line;
  for (int r = 0; r < page.height; ++r) {
    fixture::toscan(page, r, line);
    if (!writescan(store, line, FALSE)) break;
  }
  ready = true;
  return true;
}

void BM_RedrawFitWidth(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  view.pvfit = PVWIDTH;
  view.pvtop = 400;
  for (auto _ : state) {
    pvtouch(view);
    benchmark::DoNotOptimize(pvpaint(view, WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_RedrawFitWidth)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  view.pvfit = PVWIDTH;
  view.pvtop = 0;
  pvtouch(view);
  pvpaint(view, WIDTH, HEIGHT, FINE);
  long step = 36;  // 32 fax lines at 1920 / 1728
  for (auto _ : state) {
    if (pvscroll(view, 0, step) == FALSE) {
      step = -step;
      pvscroll(view, 0, step);
    }
    benchmark::DoNotOptimize(pvpaint(view, WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_RedrawFitPage(benchmark::State& state) {
  if (!storeletter()) return state.SkipWithError("no store");
  view.pvfit = PVPAGE;
  for (auto _ : state) {
    pvtouch(view);
    benchmark::DoNotOptimize(pvpaint(view, WIDTH, HEIGHT, FINE));
  }
}
BENCHMARK(BM_RedrawFitPage)->Unit(benchmark::kMillisecond);

// The display's own part: the page drawn and composed with the status row.
void composed(benchmark::State& state, bool scroll) {
  if (!storeletter()) return state.SkipWithError("no store");
  setenv("RANFOLD_VIDEO", "headless", 1);
  setenv("RANFOLD_VIEW", "page", 1);
  setenv("RANFOLD_SIZE", "1920x1080", 1);
  host::display_set_painter([](int w, int h) { return pvpaint(view, w, h, FINE); });
  host::bios_set_mode(0x11);
  if (!host::display_page_view()) return state.SkipWithError("no page view");
  view.pvfit = PVWIDTH;
  host::display_pump(true);
  long step = 36;
  for (auto _ : state) {
    if (!scroll) {
      pvtouch(view);
    } else if (pvscroll(view, 0, step) == FALSE) {
      step = -step;
      pvscroll(view, 0, step);
    }
    host::display_pump(true);
  }
}
void BM_ComposedRedraw(benchmark::State& state) { composed(state, false); }
void BM_ComposedScrollStep(benchmark::State& state) { composed(state, true); }
BENCHMARK(BM_ComposedRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ranfold

BENCHMARK_MAIN();
