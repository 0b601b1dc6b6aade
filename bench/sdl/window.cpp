// Speed of the SDL window: presenting a whole changed VGA frame and a single
// changed row, scaled to the window. Needs a display (tests/window/xserver.sh
// gives a virtual one): bench_window
#include <cstdio>
#include <cstdlib>

#include "host/display.h"
#include "host/sdl/sdl.h"
#include "host/video.h"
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
  host::bios_set_mode(3);
  return 0;
}
