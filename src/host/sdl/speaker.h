// The PC speaker as an SDL audio square wave; mute when there is no audio
// device.
#pragma once
#include <SDL.h>

#include "host/sdl/tone.h"

namespace ranfold::host {

class SquareWave {
 public:
  ~SquareWave();
  void sound(int herz);
  void nosound();
  // Called before a long wait: a tone that has ended lets the device rest.
  void rest();

 private:
  static void fill(void* self, Uint8* stream, int len);
  bool ready();

  SDL_AudioDeviceID device = 0;
  bool tried = false;
  bool playing = false;
  Tone tone;           // shared with the audio thread, under the device lock
  Uint32 started = 0;  // SDL ticks at sound()
};

}  // namespace ranfold::host
