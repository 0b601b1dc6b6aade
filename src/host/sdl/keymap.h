// SDL keyboard events as the PC BIOS reports keys: the character in the low
// byte, the scan code in the high byte, 0 in the low byte for an extended key.
#pragma once
#include <SDL_keycode.h>

#include "host/types.h"

namespace ranfold::host {

// The key of a key press, or 0 when the press gives no key of its own: a
// printable character without Ctrl or Alt arrives as text input instead
// (bios_text_keys), so that the keyboard layout and Shift are honoured.
Word bios_key(SDL_Keycode sym, Uint16 mod);

// The keys of a text input event (UTF-8), code page 437 characters, at most
// `room`; gives how many. Characters outside the code page are dropped.
int bios_text_keys(const char* utf8, Word* keys, int room);

}  // namespace ranfold::host
