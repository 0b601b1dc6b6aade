// Speed of the store and the renderer: storing lines, redrawing a whole VGA
// screen at each zoom, and the transforms of a long page.
#include <cstdio>
#include <random>
#include <vector>

#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "timing.h"
#include "video/faxvinit.h"

using namespace ranfold;

namespace {

Store store;
Renderer render;

// Stored and shown as they come, as the viewer shows a page being decoded.
void storepage(const std::vector<Byte>& noise, Word n) {
  clearscan(store);
  for (Word i = 0; i < n; ++i)
    showscan(render, const_cast<Byte*>(noise.data()) + (i % 64) * SCANBYTES, i % 50 == 7 ? TRUE : FALSE);
}

}  // namespace

int main() {
  store.maxscanline = 0;
  double init = microseconds(1, [] {
    if (initscan(store) != TRUE) std::fprintf(stderr, "no store\n");
  });
  std::printf("initscan (4599 lines)          %10.1f us\n", init);
  std::mt19937 rng(1);
  std::vector<Byte> noise(64 * SCANBYTES);
  for (Byte& b : noise) b = static_cast<Byte>(rng());
  static VideoModes video;
  static ScreenView view;
  render.store = &store;
  render.view = &view;
  render.screen = &video;
  setview(video);
  const Word n = 4599;
  double filled = microseconds(20, [&] { storepage(noise, n); });
  std::printf("writescan, per line            %10.3f us\n", filled / n);
  const char* names[] = {"half size", "squeezed", "full size"};
  for (Word z = 0; z < 3; ++z) {
    view.zoom = z;
    view.x = 5;
    view.y = 100;
    double t = microseconds(2000, [&] { movefax(render); });
    std::printf("movefax %-10s, per screen  %10.2f us (%.3f us a row)\n", names[z], t, t / video.videolines);
  }
  view.zoom = 0;
  std::printf("vertflip, %u lines          %10.2f us\n", n, microseconds(200, [] { vertflip(store); }));
  std::printf("horflip, %u lines           %10.2f us\n", n, microseconds(50, [&] { horflip(store, &render); }));
  std::printf("invertfax, %u lines         %10.2f us\n", n, microseconds(50, [&] { invertfax(store, &render); }));
  // An A4 page of 300 pixels an inch both ways: a line in three shown, its
  // pixels reduced across to a fax line's at each scale.
  const Word wide = 2480;
  if (setscanwidth(store, wide) == TRUE) {
    std::vector<Byte> widenoise(64ul * store.scanbytes);
    for (Byte& b : widenoise) b = static_cast<Byte>(rng());
    clearscan(store);
    for (Word i = 0; i < 3508 && writescan(store, widenoise.data() + (i % 64) * store.scanbytes, FALSE); ++i) {
    }
    store.rowstep = 3;
    store.xres = 300;
    for (Word z = 0; z < 3; ++z) {
      view.zoom = z;
      view.x = 5;
      view.y = 100;
      double t = microseconds(500, [&] { movefax(render); });
      std::printf("movefax %-10s, 300 dpi     %10.2f us (%.3f us a row)\n", names[z], t, t / video.videolines);
    }
  }
  finview(video);
  finscan(store);
  return 0;
}
