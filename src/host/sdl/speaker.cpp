// A tone lasts as long as the program held it: the audio thread renders in
// blocks of several milliseconds, so a 5 ms beep stopped before its first
// block still plays its 5 ms.
#include "host/sdl/speaker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ranfold::host {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Whether the machine has anything to play a tone on: a sound server of the
// session, or a sound card's PCM device. Without one, asking the audio
// libraries only fills the terminal with their complaints.
bool sound_device_present() {
  if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    std::string r = run;
    if (exists(r + "/pulse/native") || exists(r + "/pipewire-0")) return true;
  }
  DIR* d = opendir("/dev/snd");
  if (d == nullptr) return false;
  bool pcm = false;
  while (dirent* e = readdir(d))
    if (std::strncmp(e->d_name, "pcm", 3) == 0) pcm = true;
  closedir(d);
  return pcm;
}

}  // namespace

SquareWave::~SquareWave() {
  if (device != 0) SDL_CloseAudioDevice(device);
}

bool SquareWave::ready() {
  if (tried) return device != 0;
  tried = true;
  if (!sound_device_present() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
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
  return true;
}

void SquareWave::rest() {
  if (device == 0 || !playing) return;
  SDL_LockAudioDevice(device);
  bool done = tone.herz == 0 || tone.left == 0;
  SDL_UnlockAudioDevice(device);
  if (!done) return;
  // The audio thread sleeps too while nothing sounds.
  SDL_PauseAudioDevice(device, 1);
  playing = false;
}

void SquareWave::sound(int hz) {
  if (hz <= 0 || !ready()) return;
  SDL_LockAudioDevice(device);
  tone.start(hz);
  started = SDL_GetTicks();
  SDL_UnlockAudioDevice(device);
  if (!playing) SDL_PauseAudioDevice(device, 0);
  playing = true;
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
