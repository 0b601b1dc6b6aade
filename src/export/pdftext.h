// The invisible text over a PDF page's image: each recognised word in text
// render mode 3 (neither filled nor stroked) at its box, in Courier, whose
// glyphs are all 0.6 em wide, so that a horizontal scaling makes the word
// exactly as wide as its box. Readers find, select and copy it; the image
// under it is untouched.
#pragma once
#include <string>

#include "export/picture.h"
#include "ocr/ocr.h"

namespace ranfold::exporter {

// The font resource's name in the page's content.
constexpr char TEXT_FONT[] = "/F0";

// The content stream's operators for the page's words.
std::string text_layer(const Picture& pic, const ocr::PageText& text);

// The word in PDF's WinAnsiEncoding, as a literal string with its
// parentheses; characters the encoding has not become '?'.
std::string winansi_string(const std::string& utf8);

}  // namespace ranfold::exporter
