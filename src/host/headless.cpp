// Headless presentation: video memory without a window, for tests and
// scripts; the frame is seen through snapshots only, and the speaker is mute.
#include <cstdio>
#include <cstdlib>

#include "host/backend.h"

namespace ranfold::host {
namespace {

// A side of a page view larger than any screen's; its frames stay within
// some 64 MiB each.
constexpr int MAXSIDE = 8192;

class Headless final : public Backend {
 public:
  void open(int, int) override {}
  void close() override {}
  void present(const Byte*, int, int) override {}
  void pump() override {}
  void sound(int) override {}
  void nosound() override {}
  void title(const char*) override {}
  bool closed() const override { return false; }

  // RANFOLD_SIZE=WxH gives the page view a size; without it there is none.
  bool page_size(int* w, int* h) override {
    if (width < 0) {
      width = height = 0;
      const char* v = std::getenv("RANFOLD_SIZE");
      int a = 0, b = 0;
      char end = 0;
      if (v != nullptr && std::sscanf(v, "%dx%d%c", &a, &b, &end) == 2 && a > 0 && b > 0 && a <= MAXSIDE &&
          b <= MAXSIDE) {
        width = a;
        height = b;
      } else if (v != nullptr) {
        std::fprintf(stderr, "RANFOLD_SIZE=%s is no size (WIDTHxHEIGHT, up to %dx%d)\n", v, MAXSIDE, MAXSIDE);
      }
    }
    *w = width;
    *h = height;
    return width > 0;
  }

 private:
  int width = -1, height = -1;
};

}  // namespace

std::unique_ptr<Backend> make_headless() { return std::make_unique<Headless>(); }

}  // namespace ranfold::host
