// The PC speaker as an SDL audio square wave; mute when there is no audio
// device.
#pragma once
#include <SDL.h>

namespace ranfold::host {

class SquareWave {
 public:
  ~SquareWave();
  void sound(int herz);
  void nosound();

 private:
  static void fill(void* self, Uint8* stream, int len);
  bool ready();

  SDL_AudioDeviceID device = 0;
  bool tried = false;
  int rate = 0;
  // Shared with the audio thread, under the device lock.
  int herz = 0;
  long played = 0;     // samples of the tone so far
  long left = -1;      // samples still to play; -1 until nosound
  Uint32 started = 0;  // SDL ticks at sound()
  long phase = 0;
};

}  // namespace ranfold::host
