/*
 * Counts a tone in samples, so that the rest of a short one can play out in later render() calls
 * after stop().
 */
#include "host/sdl/tone.h"

namespace ranfold::host {
namespace {
constexpr std::int16_t LOUDNESS = 4000;
}

void Tone::start(int hz) {
  herz = hz > 0 ? hz : 0;
  played = 0;
  left = -1;
}

void Tone::stop(long held) {
  if (herz == 0 || left >= 0) return;
  // Held for 220 samples with none played, 220 are left; with 256 already played, the tone ends at
  // once.
  left = held > played ? held - played : 0;
  if (left == 0) herz = 0;
}

void Tone::render(std::int16_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (herz == 0) {
      out[i] = 0;
      continue;
    }
    // Half a period high, half low.
    phase = (phase + 2L * herz) % (2L * rate);
    out[i] = phase < rate ? LOUDNESS : -LOUDNESS;
    ++played;
    if (left > 0 && --left == 0) herz = 0;
  }
}

}  // namespace ranfold::host
