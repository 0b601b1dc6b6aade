/*
 * Turns the output of the program under test and of command-line tools into values a test can
 * compare: netpbm text or bytes into bitmaps, JSON into a tree, and PDF or TIFF files into the
 * coded bytes of one page. Both parsers are small cursors over a string they only refer to, so the
 * text must outlive the reader. Failures come back as an empty bitmap, an empty string or false
 * with a reason. A failed command in the bitmap helper or a missed JSON lookup also marks the
 * running test as failed, and the test goes on.
 */
#include "support.h"

#include <tiffio.h>

#include <cctype>
#include <cstdlib>
#include <regex>

namespace ranfold::exporter::testing {
namespace {

struct PnmReader {
  const std::string& s;
  std::size_t pos = 0;

  // A comment is skipped up to its newline, which the next turn of the loop then takes as an
  // ordinary blank.
  void blanks() {
    while (pos < s.size()) {
      if (s[pos] == '#') {
        while (pos < s.size() && s[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(s[pos]))) {
        ++pos;
      } else {
        return;
      }
    }
  }
  // The bound on v is tested before each digit, so v ends at 9999999 at most and cannot overflow;
  // digits beyond that stay unread. False means no digit stood there.
  bool number(int& v) {
    blanks();
    std::size_t start = pos;
    v = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && v < 1000000)
      v = v * 10 + (s[pos++] - '0');
    return pos > start;
  }
  // Gives -1 when the input runs out, which no real sample can be. Raw samples take two bytes,
  // high byte first, once maxval reaches 256.
  int sample(bool raw, int maxval) {
    if (!raw) {
      int v = 0;
      return number(v) ? v : -1;
    }
    if (maxval < 256) return pos < s.size() ? static_cast<unsigned char>(s[pos++]) : -1;
    if (pos + 1 >= s.size()) return -1;
    int v = static_cast<unsigned char>(s[pos]) * 256 + static_cast<unsigned char>(s[pos + 1]);
    pos += 2;
    return v;
  }
};

// For raw data the position is left at the first data byte, and parse_one adds the length; plain
// data is consumed here.
fixture::Bitmap read_bits(PnmReader& r, int w, int h, bool raw) {
  fixture::Bitmap b(w, h);
  if (raw) {
    std::size_t n = static_cast<std::size_t>(b.stride()) * h;
    ++r.pos;  // the one blank after the header
    // The first test keeps the subtraction in the second from wrapping round when the header ends
    // the input.
    if (r.pos > r.s.size() || r.s.size() - r.pos < n) return {};
    std::copy(r.s.begin() + static_cast<long>(r.pos), r.s.begin() + static_cast<long>(r.pos + n),
              b.bits.begin());
    return b;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Plain bits need no blanks between them, so "101" is three pixels; number() would read it
      // as one value.
      r.blanks();
      if (r.pos >= r.s.size()) return {};
      b.set(x, y, r.s[r.pos++] == '1');
    }
  return b;
}

}  // namespace

namespace {

// Reads one picture of kind P1 to P6 starting at `at` and, on success, moves `at` just past it, so
// that a stream can be read by repeated calls. Grey and colour are reduced to black and white.
fixture::Bitmap parse_one(const std::string& s, std::size_t& at) {
  PnmReader r{s, at};
  r.blanks();
  if (s.size() < r.pos + 2 || s[r.pos] != 'P' || s[r.pos + 1] < '1' || s[r.pos + 1] > '6') return {};
  int kind = s[r.pos + 1] - '0';
  r.pos += 2;
  int w = 0, h = 0, maxval = 1;
  if (!r.number(w) || !r.number(h) || w <= 0 || h <= 0) return {};
  bool raw = kind >= 4;
  // Bitmaps have no maxval in their header, so they must branch off before it is read.
  if (kind == 1 || kind == 4) {
    fixture::Bitmap b = read_bits(r, w, h, raw);
    at = r.pos + (raw ? static_cast<std::size_t>(b.stride()) * h : 0);
    return b;
  }
  if (!r.number(maxval) || maxval <= 0) return {};
  // Exactly one blank separates header and raw samples. Calling blanks() here would also swallow
  // samples whose bytes happen to look like a space or '#'.
  if (raw) ++r.pos;
  int channels = kind == 3 || kind == 6 ? 3 : 1;
  fixture::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int c = 0; c < channels; ++c) {
        int v = r.sample(raw, maxval);
        if (v < 0) return {};
        sum += v;
      }
      // A pixel is set when its mean is below half of maxval. With maxval 255, grey 127 gives 254
      // < 255 and is set, while 128 gives 256 and is not.
      b.set(x, y, 2 * sum < channels * maxval);
    }
  at = r.pos;
  return b;
}

}  // namespace

// Only the first picture counts; whatever follows it is ignored.
fixture::Bitmap parse_pnm(const std::string& s) {
  std::size_t at = 0;
  return parse_one(s, at);
}

std::vector<fixture::Bitmap> parse_pnm_stream(const std::string& s) {
  std::vector<fixture::Bitmap> all;
  std::size_t at = 0;
  for (;;) {
    // A second reader looks ahead past trailing blanks, so they end the stream instead of counting
    // as a broken picture. Empty input gives an empty list.
    PnmReader r{s, at};
    r.blanks();
    if (r.pos >= s.size()) return all;
    fixture::Bitmap b = parse_one(s, at);
    if (b.height == 0) {
      all.push_back(b);  // the caller sees the failure as an empty picture
      return all;
    }
    all.push_back(std::move(b));
  }
}

fixture::Bitmap read_pnm_of(const fs::path& dir, const std::string& command) {
  Result r = run(dir, command);
  if (r.status != 0) ADD_FAILURE() << command << ": " << r.err;
  return parse_pnm(r.out);
}

// ---- JSON ---------------------------------------------------------------

namespace {

struct JsonReader {
  const std::string& s;
  std::size_t pos = 0;
  std::string why;
  int depth = 0;

  void blanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
  }
  // Keeps the first reason only, the one nearest the cause, and returns false so that callers can
  // return its result directly.
  bool fail(const std::string& w) {
    if (why.empty()) why = w + " at " + std::to_string(pos);
    return false;
  }
  bool literal(const char* word) {
    std::size_t n = std::char_traits<char>::length(word);
    if (s.compare(pos, n, word) != 0) return fail(std::string("expected ") + word);
    pos += n;
    return true;
  }
  bool hex4(unsigned& v) {
    if (pos + 4 > s.size()) return fail("short \\u");
    v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s[pos++];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return fail("bad \\u");
      // Setting bit 0x20 makes a letter lower case, so 'A' and 'a' both give 10.
      v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return true;
  }
  // Appends to `out` without clearing it, so callers must pass an empty string.
  bool string(std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return fail("expected a string");
    ++pos;
    while (pos < s.size() && s[pos] != '"') {
      unsigned char c = static_cast<unsigned char>(s[pos++]);
      if (c < 0x20) return fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (pos >= s.size()) return fail("short escape");
      char e = s[pos++];
      // The two strings run in parallel: the escape letter at index k in `from` stands for the
      // character at index k in `to`.
      static const std::string from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
      if (std::size_t k = from.find(e); k != std::string::npos) {
        out += to[k];
      } else if (e == 'u') {
        unsigned v = 0;
        if (!hex4(v)) return false;
        if (v < 0x80) {
          out += static_cast<char>(v);
        } else if (v < 0x800) {
          out += static_cast<char>(0xC0 | (v >> 6));
          out += static_cast<char>(0x80 | (v & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (v >> 12));
          out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (v & 0x3F));
        }
      } else {
        return fail("bad escape");
      }
    }
    if (pos >= s.size()) return fail("unterminated string");
    ++pos;
    return true;
  }
  bool number(double& v) {
    std::size_t start = pos;
    if (pos < s.size() && s[pos] == '-') ++pos;
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return fail("bad number");
    if (s[pos] == '0' && pos + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[pos + 1])))
      return fail("leading zero");
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.' ||
                              s[pos] == 'e' || s[pos] == 'E' || s[pos] == '+' || s[pos] == '-'))
      ++pos;
    v = std::strtod(s.substr(start, pos - start).c_str(), nullptr);
    return true;
  }
  bool value(Json& j) {
    // Bounds the recursion: 64 nested arrays pass, a 65th fails. Error returns leave the depth
    // raised, which does no harm because the whole parse ends with them.
    if (++depth > 64) return fail("too deep");
    blanks();
    if (pos >= s.size()) return fail("no value");
    char c = s[pos];
    bool ok = true;
    if (c == '{') {
      j.kind = Json::OBJECT;
      ++pos;
      blanks();
      if (pos < s.size() && s[pos] == '}') {
        ++pos;
      } else {
        for (;;) {
          blanks();
          std::string key;
          if (!string(key)) return false;
          // Must come before the value is parsed, since j.fields[key] creates the entry.
          if (j.fields.count(key)) return fail("repeated key " + key);
          blanks();
          if (pos >= s.size() || s[pos++] != ':') return fail("expected :");
          if (!value(j.fields[key])) return false;
          blanks();
          // After a comma the loop demands another key, so {"a":1,} is refused.
          if (pos < s.size() && s[pos] == ',') { ++pos; continue; }
          if (pos < s.size() && s[pos] == '}') { ++pos; break; }
          return fail("expected , or }");
        }
      }
    } else if (c == '[') {
      j.kind = Json::ARRAY;
      ++pos;
      blanks();
      if (pos < s.size() && s[pos] == ']') {
        ++pos;
      } else {
        for (;;) {
          // The item is parsed in place. The reference stays good because the nested call adds
          // only to that item, not to this list.
          j.items.emplace_back();
          if (!value(j.items.back())) return false;
          blanks();
          if (pos < s.size() && s[pos] == ',') { ++pos; continue; }
          if (pos < s.size() && s[pos] == ']') { ++pos; break; }
          return fail("expected , or ]");
        }
      }
    } else if (c == '"') {
      j.kind = Json::STRING;
      ok = string(j.text);
    } else if (c == 't' || c == 'f') {
      j.kind = Json::BOOL;
      j.boolean = c == 't';
      ok = literal(c == 't' ? "true" : "false");
    } else if (c == 'n') {
      // Sets no kind: j is freshly made at every call, so it keeps the one it was constructed
      // with.
      ok = literal("null");
    } else {
      j.kind = Json::NUMBER;
      ok = number(j.number);
    }
    --depth;
    return ok;
  }
};

// Static, so the lookups can return a reference to it. It has no fields or items, so a further
// lookup on it fails as well and cannot crash.
const Json& none() {
  static const Json n;
  return n;
}

}  // namespace

const Json& Json::operator[](const std::string& k) const {
  auto it = fields.find(k);
  if (kind != OBJECT || it == fields.end()) {
    ADD_FAILURE() << "no field " << k;
    return none();
  }
  return it->second;
}

const Json& Json::operator[](std::size_t i) const {
  if (kind != ARRAY || i >= items.size()) {
    ADD_FAILURE() << "no item " << i;
    return none();
  }
  return items[i];
}

// The text must hold exactly one value, with blanks allowed around it. On failure `out` may be
// partly filled; on success `why` is empty.
bool parse_json(const std::string& text, Json& out, std::string& why) {
  JsonReader r{text, 0, "", 0};
  out = Json{};
  bool ok = r.value(out);
  r.blanks();
  if (ok && r.pos != text.size()) ok = r.fail("text after the value");
  why = r.why;
  return ok;
}

// Pages count from 1. Goes from the page list to the page object, from there to its /Im0 image,
// and returns that stream still encoded. The colon in the pattern keeps page 1 from matching page
// 11.
std::string pdf_image_data(const fs::path& dir, const std::string& pdf, int k) {
  Result pages = run(dir, "qpdf --show-pages " + pdf);
  std::smatch m;
  if (!std::regex_search(pages.out, m, std::regex("page " + std::to_string(k) + ": ([0-9]+) 0 R"))) return "";
  Result page = run(dir, "qpdf --show-object=" + m[1].str() + " " + pdf);
  if (!std::regex_search(page.out, m, std::regex("/Im0 ([0-9]+) 0 R"))) return "";
  return run(dir, "qpdf --show-object=" + m[1].str() + " --raw-stream-data " + pdf).out;
}

// Returns the first strip of page k, counted from 1, still compressed; libtiff counts directories
// from 0.
std::string tiff_strip(const fs::path& path, int k) {
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (t == nullptr) return "";
  std::string data;
  if (TIFFSetDirectory(t, static_cast<tdir_t>(k - 1))) {
    tmsize_t n = TIFFRawStripSize(t, 0);
    // The size is signed, and a negative one cast directly would ask for an enormous buffer. A
    // read of any other length than n is discarded whole.
    data.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0 || TIFFReadRawStrip(t, 0, data.data(), n) != n) data.clear();
  }
  TIFFClose(t);
  return data;
}

}  // namespace ranfold::exporter::testing
