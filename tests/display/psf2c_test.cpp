// The font converter of the build: PSF1 (gzipped) and PSF2 fonts with Unicode
// tables become glyph arrays in code page 437 order; bad fonts give a clear
// message and leave no output behind.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/testfiles.h"
#include "host/cp437.h"

namespace ranfold::host {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr int HEIGHT = 4;
constexpr int FFFDGLYPH = 7;     // the replacement glyph also stands for U+FFFD
constexpr int UNLISTED = 0xB0;   // a code page byte the fonts leave out

// Glyph g has the rows g, ~g, g, 0x5A; code page byte b is drawn by glyph
// 255 - b, so that the table, not the order, decides.
Bytes glyph_rows() {
  Bytes rows;
  for (int g = 0; g < 256; ++g) {
    for (unsigned char r : {static_cast<unsigned char>(g), static_cast<unsigned char>(~g),
                            static_cast<unsigned char>(g), static_cast<unsigned char>(0x5A)}) {
      rows.push_back(r);
    }
  }
  return rows;
}

std::vector<std::uint32_t> characters_of(int g) {
  std::vector<std::uint32_t> u;
  int b = 255 - g;
  if (b != UNLISTED) u.push_back(cp437_unicode[b]);
  if (g == FFFDGLYPH) u.push_back(0xFFFD);
  return u;
}

void put16(Bytes& d, std::uint32_t v) {
  d.push_back(v & 0xFF);
  d.push_back(v >> 8 & 0xFF);
}
void put32(Bytes& d, std::uint32_t v) {
  put16(d, v & 0xFFFF);
  put16(d, v >> 16);
}
void put_utf8(Bytes& d, std::uint32_t u) {
  if (u < 0x80) {
    d.push_back(u);
  } else if (u < 0x800) {
    d.push_back(0xC0 | u >> 6);
    d.push_back(0x80 | (u & 0x3F));
  } else {
    d.push_back(0xE0 | u >> 12);
    d.push_back(0x80 | (u >> 6 & 0x3F));
    d.push_back(0x80 | (u & 0x3F));
  }
}

Bytes psf1() {
  Bytes d = {0x36, 0x04, 0x02, HEIGHT};  // 256 glyphs with a Unicode table
  Bytes rows = glyph_rows();
  d.insert(d.end(), rows.begin(), rows.end());
  for (int g = 0; g < 256; ++g) {
    for (std::uint32_t u : characters_of(g)) put16(d, u);
    if (g == 'A') {  // a sequence, A with a combining ring, belongs to no byte
      put16(d, 0xFFFE);
      put16(d, 'A');
      put16(d, 0x030A);
    }
    put16(d, 0xFFFF);
  }
  return d;
}

Bytes psf2(std::uint32_t width = 8) {
  Bytes d;
  put32(d, 0x864AB572);
  for (std::uint32_t v : {0u, 32u, 1u, 256u, static_cast<unsigned>(HEIGHT), static_cast<unsigned>(HEIGHT), width})
    put32(d, v);
  Bytes rows = glyph_rows();
  d.insert(d.end(), rows.begin(), rows.end());
  for (int g = 0; g < 256; ++g) {
    for (std::uint32_t u : characters_of(g)) put_utf8(d, u);
    if (g == 'A') {
      d.push_back(0xFE);
      put_utf8(d, 'A');
      put_utf8(d, 0x030A);
    }
    d.push_back(0xFF);
  }
  return d;
}

class Psf2c : public ::testing::Test {
 protected:

  fs::path write(const char* name, const Bytes& d, bool gzip) {
    fs::path p = dir / name;
    if (gzip) {
      gzFile f = gzopen(p.c_str(), "wb");
      gzwrite(f, d.data(), static_cast<unsigned>(d.size()));
      gzclose(f);
    } else {
      std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
    }
    return p;
  }

  // Runs the converter; gives its exit status and its messages.
  int convert(const std::string& args, std::string& messages) {
    std::string cmd = std::string(RANFOLD_BIN_DIR) + "/psf2c " + (dir / "out.cpp").string() + " " + args +
                      " 2>" + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    std::ifstream err(dir / "err.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    messages = ss.str();
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  // The glyph rows of array `name` in the converter's output, 256 glyphs.
  std::vector<Bytes> glyphs(const std::string& name) {
    std::ifstream in(dir / "out.cpp");
    std::string line;
    std::vector<Bytes> out;
    bool inside = false;
    while (std::getline(in, line) && out.size() < 256) {
      if (line.rfind("const Byte " + name + "[", 0) == 0) { inside = true; continue; }
      if (!inside) continue;
      Bytes rows;
      std::istringstream ss(line.substr(0, line.find("//")));
      std::string v;
      while (ss >> v) rows.push_back(static_cast<unsigned char>(std::stoul(v, nullptr, 16)));
      out.push_back(rows);
    }
    return out;
  }

  ::ranfold::testing::TempDir tmp;
  fs::path dir = tmp.root();
};

void expect_cp437_order(const std::vector<Bytes>& got) {
  ASSERT_EQ(got.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    int g = b == UNLISTED ? FFFDGLYPH : b == 0 ? 255 - ' ' : 255 - b;
    Bytes want = {static_cast<unsigned char>(g), static_cast<unsigned char>(~g), static_cast<unsigned char>(g), 0x5A};
    EXPECT_EQ(got[b], want) << "byte " << b;
  }
}

TEST_F(Psf2c, BothFormatsComeOutInCodePageOrder) {
  fs::path one = write("one.psf.gz", psf1(), true);
  fs::path two = write("two.psf", psf2(), false);
  std::string messages;
  ASSERT_EQ(convert("first=" + one.string() + " second=" + two.string(), messages), 0) << messages;
  expect_cp437_order(glyphs("first"));
  expect_cp437_order(glyphs("second"));
}

struct BadCase {
  const char* name;
  Bytes font;
  const char* message;
};

TEST_F(Psf2c, BadFontsAreRefused) {
  Bytes truncated = psf1();
  truncated.resize(600);
  Bytes notable = psf1();
  notable[2] = 0x00;
  const BadCase cases[] = {
      {"truncated", truncated, "bad glyph size or count"},
      {"no table", notable, "no Unicode table"},
      {"nine wide", psf2(9), "not 8 pixels wide"},
      {"not a font", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {"empty", Bytes{}, "not a PSF font"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path p = write("bad.psf", c.font, false);
    std::string messages;
    EXPECT_EQ(convert("font=" + p.string(), messages), 1);
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    EXPECT_FALSE(fs::exists(dir / "out.cpp"));
  }
  std::string messages;
  EXPECT_EQ(convert("font=" + (dir / "missing.psf").string(), messages), 1);
  EXPECT_NE(messages.find("cannot read it"), std::string::npos) << messages;
}

}  // namespace
}  // namespace ranfold::host
