// Headless presentation: video memory without a window, for tests and
// scripts; the frame is seen through snapshots only, and the speaker is mute.
#include "host/backend.h"

namespace ranfold::host {
namespace {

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
};

}  // namespace

std::unique_ptr<Backend> make_headless() { return std::make_unique<Headless>(); }

}  // namespace ranfold::host
