// Code page 437, the character set of the PC's ROM fonts and of the texts the
// viewer shows: the Unicode character each of the 256 bytes stands for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ranfold::host {

// Bytes 1 to 31 and 127 are the ROM font's pictures (faces, card suits,
// arrows, the house), as the BIOS draws them; byte 0 is a blank.
extern const std::uint16_t cp437_unicode[256];

// The byte that stands for `code`, or -1 when code page 437 has none.
int cp437_from_unicode(std::uint32_t code);

// Appends `u` (below U+10000, as every character of the code page is) to
// `out` in UTF-8.
void put_utf8(std::uint32_t u, std::string& out);

// A text in code page 437 as UTF-8. Control bytes keep their meaning; only
// the upper half needs the table.
std::string utf8_of_cp437(std::string_view text);

}  // namespace ranfold::host
