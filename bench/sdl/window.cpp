// Speed of the SDL window: presenting a whole changed VGA frame and a single
// changed row, scaled to the window; then the page view of a fine page from
// the store to the presented window, redrawn whole at fit width and after a
// scroll step. Needs a display (tests/window/xserver.sh gives a virtual one;
// XSERVER_SCREEN=1920x1080 for a window of 1920x1040): bench_window
#include <cstdio>
#include <cstdlib>

#include "host/display.h"
#include "host/sdl/sdl.h"
#include "host/video.h"
#include "scan/faxview.h"
#include "scan/pageview.h"
#include "system/options.h"
#include "../timing.h"

using namespace ranfold;

int main() {
  setenv("RANFOLD_VIDEO", "sdl", 1);
  host::register_sdl_backend();
  if (host::presentation() != host::Presentation::SDL) {
    std::fprintf(stderr, "bench_window: no window here\n");
    return 1;
  }
  host::bios_set_mode(0x11);
  Byte* mem = host::video_memory(0xA000);
  double whole = microseconds(200, [&] {
    for (int i = 0; i < 480 * 80; i += 80) mem[i] ^= 0xFF;
    host::display_pump(true);
  });
  std::printf("window present, whole frame    %10.1f us\n", whole);
  double one = microseconds(200, [&] {
    mem[240 * 80] ^= 0xFF;
    host::display_pump(true);
  });
  std::printf("window present, one row        %10.1f us\n", one);
  double idle = microseconds(200, [] { host::display_pump(true); });
  std::printf("window pump, nothing changed   %10.1f us\n", idle);
  // A fine page of 2200 lines of text-like stripes in the store.
  static Store store;
  if (initscan(store) != TRUE) return 1;
  ScanBuf line;
  for (int r = 0; r < 2200; ++r) {
    for (int b = 0; b < SCANBYTES; ++b) line[b] = (r % 24 < 14 && b % 9 < 6) ? static_cast<Byte>(0x55 << (r & 1)) : 0xFF;
    if (!writescan(store, line, FALSE)) break;
  }
  static PageView view;
  view.store = &store;
  host::display_set_painter([](int w, int h) { return pvpaint(view, w, h, PvPage{SCANPIXELS, 1}); });
  host::display_set_page_view(true);
  host::display_pump(true);
  double redraw = microseconds(100, [] {
    pvtouch(view);
    host::display_pump(true);
  });
  std::printf("page view, fit width, redraw   %10.1f us\n", redraw);
  long step = 36;
  double scroll = microseconds(100, [&] {
    if (pvscroll(view, 0, step) == FALSE) {
      step = -step;
      pvscroll(view, 0, step);
    }
    host::display_pump(true);
  });
  std::printf("page view, scroll step         %10.1f us\n", scroll);
  finscan(store);
  host::bios_set_mode(3);
  return 0;
}
