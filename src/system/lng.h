// The language file: numbered NUL-terminated texts, used as printf formats.
#pragma once
#include "host/types.h"

namespace ranfold {

// Loads the file (3 to 65,534 bytes; the last two bytes are not read) and
// returns the number of texts, at most 1023, or 0 with the host's error
// number set when nothing could be loaded. Every text that does not fit the
// arguments its number takes is made harmless: its conversions are shown as
// written, so a translation can never make a message read a wrong argument.
Word openLng(const char* fileName);
void closeLng();
char* getLng(Word n);
char* getLngKey(Word n);

// The arguments each message number takes, in order, one letter each:
//   's' a text (const char*),
//   'u' a 16-bit number, passed as unsigned (write %u),
//   'd' a signed 16-bit number, passed as int (write %d),
//   'l' a 32-bit number, passed as unsigned long (write %lu).
// Numbers without arguments, help lines and help rows give "".
const char* lngArgs(Word n);
// Whether `text` is a safe printf format for `args`: every conversion takes
// the next argument with a type that fits it, none is left without one, and
// there is no %n, no * width and no positional argument.
Bool lngFormatOk(const char* text, const char* args);

}  // namespace ranfold
