// Texts for the terminal and for JSON: the fax's own texts and the language
// file are in code page 437, the terminal and JSON speak UTF-8.
#pragma once
#include <string>

namespace ranfold::exporter {

std::string utf8_of(const std::string& cp437);
// The text with every byte that is not part of valid UTF-8 replaced by
// U+FFFD; file names are bytes and need not be UTF-8.
std::string clean_utf8(const std::string& bytes);
// The text as a terminal may be given it: valid UTF-8 as clean_utf8 makes
// it, with every control character (C0, DEL and C1) shown as '?', so that a
// file name cannot move the cursor or start an escape sequence.
std::string shown(const std::string& bytes);
// A JSON string literal, quotes included, of a UTF-8 text.
std::string json_string(const std::string& utf8);
// Text n of the language file formatted with its arguments, in UTF-8; "#n"
// when the language file has no such text.
std::string lng_text(int n, ...);

}  // namespace ranfold::exporter
