// The SDL2 presentation: a window for the emulated screen, the keyboard and
// the speaker. Only the program links it; it makes itself known here.
#pragma once

namespace ranfold::host {

// Lets RANFOLD_VIDEO=sdl (and the default, when a display is reachable) open
// a window. Call once, before anything is shown.
void register_sdl_backend();

}  // namespace ranfold::host
