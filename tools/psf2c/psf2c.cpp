// Turns gzipped PC screen fonts (PSF1 or PSF2, 8 pixels wide, with a Unicode
// table) into C++ arrays of 256 glyphs in code page 437 order, so that the
// viewer carries its ROM fonts and needs no font file at run time.
//
//   psf2c OUT.cpp NAME=FONT.psf.gz [NAME=FONT.psf.gz ...]
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/cp437.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::uint8_t> glyphs;       // count * height bytes
  std::map<std::uint32_t, int> glyph_of;  // Unicode character -> glyph index
};

bool read_gz(const char* path, std::vector<std::uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t buf[8192];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF1 table: per glyph 16-bit characters, 0xFFFE starts a sequence (skipped),
// 0xFFFF ends the glyph's entry.
void psf1_table(const std::vector<std::uint8_t>& d, std::size_t at, int count, Font& font) {
  bool in_sequence = false;
  for (int g = 0; g < count && at + 1 < d.size(); at += 2) {
    std::uint32_t u = d[at] | d[at + 1] << 8;
    if (u == 0xFFFF) { ++g; in_sequence = false; continue; }
    if (u == 0xFFFE) { in_sequence = true; continue; }
    if (!in_sequence) font.glyph_of.emplace(u, g);
  }
}

// Decodes one UTF-8 character at `at`; advances `at`. Gives 0xFFFFFFFF on a
// malformed byte.
std::uint32_t utf8_at(const std::vector<std::uint8_t>& d, std::size_t& at) {
  std::uint8_t b = d[at++];
  int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFFFFFF;
  std::uint32_t u = more == 0 ? b : b & (0x3F >> more);
  for (; more > 0 && at < d.size(); --more) u = u << 6 | (d[at++] & 0x3F);
  return u;
}

// PSF2 table: per glyph UTF-8 characters, 0xFE starts a sequence, 0xFF ends.
void psf2_table(const std::vector<std::uint8_t>& d, std::size_t at, int count, Font& font) {
  bool in_sequence = false;
  for (int g = 0; g < count && at < d.size();) {
    if (d[at] == 0xFF) { ++g; ++at; in_sequence = false; continue; }
    if (d[at] == 0xFE) { in_sequence = true; ++at; continue; }
    std::uint32_t u = utf8_at(d, at);
    if (!in_sequence && u != 0xFFFFFFFF) font.glyph_of.emplace(u, g);
  }
}

bool parse(const std::vector<std::uint8_t>& d, Font& font, std::string& why) {
  std::size_t glyphs_at = 0, table_at = 0;
  int count = 0, charsize = 0;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 0x01) ? 512 : 256;
    charsize = font.height = d[3];
    glyphs_at = 4;
    if (!(d[2] & 0x02)) { why = "no Unicode table"; return false; }
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    psf2 = true;
    glyphs_at = le32(d, 8);
    if (!(le32(d, 12) & 1)) { why = "no Unicode table"; return false; }
    count = static_cast<int>(le32(d, 16));
    charsize = static_cast<int>(le32(d, 20));
    font.height = static_cast<int>(le32(d, 24));
    if (le32(d, 28) != 8) { why = "not 8 pixels wide"; return false; }
  } else {
    why = "not a PSF font";
    return false;
  }
  if (font.height < 1 || font.height > 32 || charsize != font.height || count < 256 ||
      count > 65536 || glyphs_at + static_cast<std::size_t>(count) * charsize > d.size()) {
    why = "bad glyph size or count";
    return false;
  }
  table_at = glyphs_at + static_cast<std::size_t>(count) * charsize;
  font.glyphs.assign(d.begin() + glyphs_at, d.begin() + table_at);
  if (psf2) psf2_table(d, table_at, count, font); else psf1_table(d, table_at, count, font);
  return true;
}

// Where the font lacks a character of the code page, its replacement glyph
// stands in, or else the question mark, as a terminal would show it.
int glyph_for(const Font& font, int byte, int& missing) {
  std::uint32_t u = ranfold::host::cp437_unicode[byte];
  if (byte == 0) u = 0x20;
  for (std::uint32_t want : {u, 0xFFFDu, 0x3Fu}) {
    auto it = font.glyph_of.find(want);
    if (it != font.glyph_of.end()) return it->second;
    if (want == u) ++missing;
  }
  return 0;
}

void emit(std::FILE* out, const std::string& name, const Font& font) {
  std::fprintf(out, "extern const Byte %s[256 * %d];\nconst Byte %s[256 * %d] = {\n",
               name.c_str(), font.height, name.c_str(), font.height);
  for (int byte = 0; byte < 256; ++byte) {
    int missing = 0;
    int g = glyph_for(font, byte, missing);
    std::fprintf(out, "   ");
    for (int r = 0; r < font.height; ++r) std::fprintf(out, " 0x%02X,", font.glyphs[g * font.height + r]);
    std::fprintf(out, "  // %02X%s\n", byte, missing ? " (not in the font)" : "");
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: psf2c OUT.cpp NAME=FONT.psf.gz ...\n");
    return 2;
  }
  std::string text;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Generated by psf2c from the console fonts; do not edit.\n"
                    "#include \"host/types.h\"\n\nnamespace ranfold::host {\n\n");
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    std::vector<std::uint8_t> data;
    Font font;
    std::string why = "cannot read it";
    if (eq == std::string::npos || !read_gz(arg.c_str() + eq + 1, data) || !parse(data, font, why)) {
      std::fprintf(stderr, "psf2c: %s: %s\n", arg.c_str(), why.c_str());
      std::fclose(out);
      std::remove(argv[1]);
      return 1;
    }
    emit(out, arg.substr(0, eq), font);
  }
  std::fprintf(out, "}  // namespace ranfold::host\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
