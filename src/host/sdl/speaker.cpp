// A tone lasts as long as the program held it: the audio thread renders in
// blocks of several milliseconds, so a 5 ms beep stopped before its first
// block still plays its 5 ms.
#include "host/sdl/speaker.h"

#include <algorithm>

namespace ranfold::host {
namespace {
constexpr Sint16 LOUDNESS = 4000;
}

SquareWave::~SquareWave() {
  if (device != 0) SDL_CloseAudioDevice(device);
}

bool SquareWave::ready() {
  if (tried) return device != 0;
  tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  SDL_AudioSpec have = {};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 256;  // 5.8 ms blocks: a short beep stays short
  want.callback = &SquareWave::fill;
  want.userdata = this;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) return false;
  rate = have.freq;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SquareWave::sound(int hz) {
  if (hz <= 0 || !ready()) return;
  SDL_LockAudioDevice(device);
  herz = hz;
  played = 0;
  left = -1;
  started = SDL_GetTicks();
  SDL_UnlockAudioDevice(device);
}

void SquareWave::nosound() {
  if (device == 0) return;
  SDL_LockAudioDevice(device);
  if (herz != 0 && left < 0) {
    long held = static_cast<long>(SDL_GetTicks() - started) * rate / 1000;
    left = std::max(0L, held - played);
    if (left == 0) herz = 0;
  }
  SDL_UnlockAudioDevice(device);
}

void SquareWave::fill(void* self, Uint8* stream, int len) {
  SquareWave& s = *static_cast<SquareWave*>(self);
  Sint16* out = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < len / 2; ++i) {
    if (s.herz == 0) {
      out[i] = 0;
      continue;
    }
    // Half a period high, half low.
    s.phase = (s.phase + 2L * s.herz) % (2L * s.rate);
    out[i] = s.phase < s.rate ? LOUDNESS : -LOUDNESS;
    ++s.played;
    if (s.left > 0 && --s.left == 0) s.herz = 0;
  }
}

}  // namespace ranfold::host
