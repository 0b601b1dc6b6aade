// A tone lasts as long as the program held it: the audio thread renders in
// blocks of several milliseconds, so a 5 ms beep stopped before its first
// block still plays its 5 ms.
#include "host/sdl/speaker.h"

namespace ranfold::host {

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
  tone.rate = have.freq;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SquareWave::sound(int hz) {
  if (hz <= 0 || !ready()) return;
  SDL_LockAudioDevice(device);
  tone.start(hz);
  started = SDL_GetTicks();
  SDL_UnlockAudioDevice(device);
}

void SquareWave::nosound() {
  if (device == 0) return;
  SDL_LockAudioDevice(device);
  tone.stop(static_cast<long>(SDL_GetTicks() - started) * tone.rate / 1000);
  SDL_UnlockAudioDevice(device);
}

void SquareWave::fill(void* self, Uint8* stream, int len) {
  static_cast<SquareWave*>(self)->tone.render(reinterpret_cast<std::int16_t*>(stream), len / 2);
}

}  // namespace ranfold::host
