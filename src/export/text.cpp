/*
 * Makes UTF-8 out of code page 437 text and of bytes of unknown encoding, and quotes it for JSON.
 * Message texts are looked up by number, first through getLng and then in a built-in English
 * table, formatted, and converted last. Text for the terminal goes through the UTF-8 repair before
 * control characters are masked, because the masking relies on whole, valid sequences.
 */
#include "export/text.h"

#include <cstdarg>
#include <cstdio>

#include "host/cp437.h"
#include "system/lng.h"

namespace ranfold::exporter {

std::string utf8_of(const std::string& cp437) { return host::utf8_of_cp437(cp437); }

std::string clean_utf8(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // The lead byte's top bits give the sequence length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80, or 0xF8 and above, gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is refused here, before the loop reads its further
    // bytes.
    bool ok = n > 0 && i + n <= bytes.size();
    std::uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; ok && k < n; ++k) {
      auto t = static_cast<unsigned char>(bytes[i + k]);
      ok = (t & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && c >= least[n] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (ok) {
      out.append(bytes, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is given up, so that a good character after a broken sequence survives: E2
      // 41 becomes U+FFFD and "A".
      ++i;
    }
  }
  return out;
}

std::string shown(const std::string& bytes) {
  std::string in = clean_utf8(bytes), out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    auto next = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
    // U+0080 to U+009F are coded as C2 80 to C2 9F; both bytes together become one '?'.
    if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += (b < 0x20 || b == 0x7F) ? '?' : in[i];
    }
  }
  return out;
}

// Bytes from 0x80 up pass unchanged, so the caller must pass valid UTF-8, for example from
// clean_utf8.
std::string json_string(const std::string& utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

namespace {

// The exporter's warnings and reasons in English, for a language file that
// could not be read or lacks them: what the exporter reports never depends
// on that file.
const char* builtin(int n) {
  // The placeholders must agree in type and order with the arguments callers give lng_text: 135
  // takes an unsigned and then a C string.
  switch (n) {
    case 10: return "The page has no end-of-page code";
    case 11: return "The page has %u lines more than its file says";
    case 12: return "The page has %u lines fewer than its file says";
    case 13: return "No scan line found on this page";
    case 14: return "The page is too long and was split into parts";
    case 111: return "it is empty";
    case 112: return "it is a directory";
    case 113: return "it is a PDF document";
    case 114: return "it is a PNG picture";
    case 115: return "it is a JPEG picture";
    case 116: return "it is a GIF picture";
    case 117: return "it is text";
    case 118: return "its data gives no line of fax coding";
    case 119: return "it holds no black-and-white page";
    case 120: return "Page %u is not a black-and-white page";
    case 121: return "Page %u cannot be read";
    case 135: return "Page %u cannot be read: %s";
    case 122: return "%u pages are left out: they are no black-and-white fax pages";
    case 123: return "Page %u lies over the file's header or another page's data";
    case 124: return "The chain of pages leads back to an earlier page after page %u";
    case 125: return "The file ends inside the link after page %u: no page follows it";
    case 126: return "The next page after page %u cannot be read";
    case 127: return "The file has more pages than can be read: none after page %u";
    case 128: return "Page %u: JBIG compression is not supported";
    case 129: return "Page %u is wider than 32768 pixels, the widest line read";
    case 130: return "The page is damaged from line %u on";
    case 133: return "none of its pages can be read";
    case 134: return "it is a BigTIFF file, which is not read";
    default: return nullptr;
  }
}

}  // namespace

std::string lng_text(int n, ...) {
  // A negative number would wrap round to some other text's number in the cast, so it skips the
  // lookup and ends as "#-1", for example.
  const char* fmt = n >= 0 ? getLng(static_cast<ranfold::Word>(n)) : nullptr;
  if (fmt == nullptr) fmt = builtin(n);
  if (fmt == nullptr) return std::string("#").append(std::to_string(n));
  char buf[256];
  va_list ap;
  va_start(ap, n);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // A message longer than 255 bytes is cut off here.
  std::vsnprintf(buf, sizeof buf, fmt, ap);
#pragma GCC diagnostic pop
  va_end(ap);
  return utf8_of(buf);
}

}  // namespace ranfold::exporter
