// The speaker's square wave as samples, apart from any audio device.
#pragma once
#include <cstdint>

namespace ranfold::host {

struct Tone {
  int rate = 44100;  // samples per second
  int herz = 0;      // 0: silence
  long played = 0;   // samples of the tone so far
  long left = -1;    // samples still to play; -1 while the tone is held
  long phase = 0;

  // A tone of `hz` until stop().
  void start(int hz);
  // The tone was held for `held` samples of time: it ends once it has
  // played that many, even if none were played yet.
  void stop(long held);
  void render(std::int16_t* out, int count);
};

}  // namespace ranfold::host
