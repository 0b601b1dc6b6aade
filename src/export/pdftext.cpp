/*
 * Turns recognised words into the PDF operators of a text layer. Each word goes from UTF-8 to
 * single bytes in an escaped literal string, then gets a font size, a horizontal scaling and a
 * position from its boxes. Boxes are in pixels counted down from the top, so they are scaled by
 * the size pdf_page_size gives and their vertical positions flipped to PDF's upward axis.
 */
#include "export/pdftext.h"

#include <cstdio>

#include "export/pdfout.h"

namespace ranfold::exporter {
namespace {

// The characters WinAnsiEncoding keeps at 0x80 to 0x9F, from 0x80 up; 0
// where it has none.
constexpr unsigned short WINANSI_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The next character of the UTF-8 text; U+FFFD for a broken sequence.
unsigned next_char(const std::string& s, std::size_t& i) {
  // The caller must keep `i` below the size. At least one byte is consumed on every call, so a
  // loop over broken text still ends.
  unsigned c = static_cast<unsigned char>(s[i++]);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c >= 0x80 && more == 0) return 0xFFFD;
  c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
  for (; more > 0; --more) {
    // The byte that breaks a sequence is not consumed but starts the next character: C3 41 gives
    // U+FFFD and then 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

unsigned char winansi(unsigned c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
  if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
  // The test for 0 keeps the table's gaps from matching a NUL character, which becomes '?' as
  // U+FFFD does.
  for (unsigned k = 0; k < 32; ++k)
    if (WINANSI_80[k] != 0 && WINANSI_80[k] == c) return static_cast<unsigned char>(0x80 + k);
  return '?';
}

// A format may use fewer than three numbers, since printf functions ignore surplus arguments.
void append(std::string& out, const char* format, double a, double b = 0, double c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  out += buf;
}

}  // namespace

std::string winansi_string(const std::string& utf8) {
  std::string out = "(";
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char b = winansi(next_char(utf8, i));
    // A bare parenthesis or backslash could end the literal string early or change its meaning.
    if (b == '(' || b == ')' || b == '\\') out += '\\';
    out += static_cast<char>(b);
  }
  return out + ")";
}

std::string text_layer(const Picture& pic, const ocr::PageText& text) {
  if (text.words.empty() || pic.width <= 0 || pic.height <= 0) return "";
  PageSize size = pdf_page_size(pic);
  double sx = size.width / pic.width, sy = size.height / pic.height;
  std::string out = "BT 3 Tr\n";
  for (const ocr::RecognisedWord& w : text.words) {
    std::string s = winansi_string(w.text);
    std::size_t chars = s.size() - 2;
    for (char c : s) chars -= c == '\\';
    // A word whose line box has no height falls back on its own box; otherwise the words of a line
    // share one font size and baseline.
    const ocr::Box& line = w.line.bottom > w.line.top ? w.line : w.box;
    double em = (line.bottom - line.top) * sy;
    double wide = (w.box.right - w.box.left) * sx;
    // Both divisors of the scaling below must be above zero.
    if (chars == 0 || em <= 0 || wide <= 0) continue;
    // The baseline above the line's descenders, a fifth of the line's height.
    double base = size.height - line.bottom * sy + em * 0.2;
    out += TEXT_FONT;
    // Five characters at 10 points are 30 points wide unscaled; a box of 36 points gives a Tz of
    // 120 percent.
    append(out, " %.2f Tf %.2f Tz ", em, 100 * wide / (chars * 0.6 * em));
    append(out, "1 0 0 1 %.2f %.2f Tm ", w.box.left * sx, base);
    out += s + " Tj\n";
  }
  return out + "ET\n";
}

}  // namespace ranfold::exporter
