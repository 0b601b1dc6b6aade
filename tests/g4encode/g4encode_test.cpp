// Pages coded by our Group 4 encoder decode to exactly the source picture in
// other people's decoders: libtiff (tiffcp -c none, then tifftopnm) and
// Ghostscript's CCITTFaxDecode filter, the one PDF readers use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "decode/g4encode.h"
#include "fixture/bitmap.h"
#include "fixture/g4tiff.h"
#include "fixture/pages.h"
#include "fixture/testfiles.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::Resolution;
using testing::TempDir;

std::vector<Byte> encode(const Bitmap& b) {
  std::vector<Byte> out;
  g4encode({b.bits.data(), static_cast<std::size_t>(b.stride()), b.width, b.height, false}, out);
  return out;
}

// Peers run with a bound on time and on the size of what they write.
int run(const std::string& cmd) {
  return std::system(("ulimit -f 262144; ulimit -t 120; timeout 1200 sh -c '" + cmd + "' 2>/dev/null").c_str());
}

using ranfold::testing::slurp;


Bitmap through_libtiff(const TempDir& dir, const Bitmap& b, const std::vector<Byte>& coded) {
  std::string in = dir.path("g4.tif"), plain = dir.path("plain.tif"), pbm = dir.path("tiff.pbm");
  if (!fixture::write_g4_tiff(in, b.width, b.height, coded)) return {};
  if (run("tiffcp -c none " + in + " " + plain + " && tifftopnm " + plain + " > " + pbm) != 0) return {};
  return fixture::readpbm(pbm);
}

// Ghostscript decodes the bytes with the filter of PDF and PostScript, the
// rows each padded to a byte, 1 = black.
Bitmap through_ghostscript(const TempDir& dir, const Bitmap& b, const std::vector<Byte>& coded) {
  std::string in = dir.file("page.g4", std::string(coded.begin(), coded.end()));
  std::string raw = dir.path("gs.raw");
  std::string ps = dir.file("decode.ps",
      "/src (" + in + ") (r) file << /K -1 /Columns " + std::to_string(b.width) + " /Rows " +
      std::to_string(b.height) + " /BlackIs1 true >> /CCITTFaxDecode filter def\n"
      "/dst (" + raw + ") (w) file def\n/buf 65536 string def\n"
      "{ src buf readstring exch dst exch writestring not { exit } if } loop\n"
      "dst closefile quit\n");
  if (run("gs -q -dNODISPLAY -dBATCH -dNOPAUSE --permit-file-all=" + dir.path() + "/ " + ps) != 0)
    return {};
  std::string bytes = slurp(raw);
  Bitmap out(b.width, b.height);
  if (bytes.size() != out.bits.size()) return {};
  out.bits.assign(bytes.begin(), bytes.end());
  return out;
}

// Bits past the width in a row's last byte are no pixels; clear them so the
// peers' pictures (which have them clear) compare equal.
Bitmap tidy(Bitmap b) {
  if (b.width % 8 == 0) return b;
  Byte mask = static_cast<Byte>(0xFF << (8 - b.width % 8));
  for (int y = 0; y < b.height; ++y) b.row(y)[b.stride() - 1] &= mask;
  return b;
}

// A deterministic pseudo-random source, the same on every machine.
struct Lcg {
  std::uint32_t s;
  std::uint32_t next() { return s = s * 1664525u + 1013904223u; }
};

Bitmap noise(int w, int h, unsigned seed, int density) {
  Bitmap b(w, h);
  Lcg r{seed};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (static_cast<int>(r.next() >> 24) < density) b.set(x, y);
  return tidy(b);
}

// Runs of random lengths, so every run length and mode comes up.
Bitmap runs(int w, int h, unsigned seed, int longest) {
  Bitmap b(w, h);
  Lcg r{seed};
  for (int y = 0; y < h; ++y) {
    bool black = r.next() & 0x100;
    for (int x = 0; x < w;) {
      int n = 1 + static_cast<int>(r.next() >> 8) % longest;
      if (black) b.fill(x, y, n, 1);
      x += n;
      black = !black;
    }
  }
  return b;
}

// Rows that differ from the row above by small shifts: vertical modes.
Bitmap shifted(int w, int h, unsigned seed) {
  Bitmap b = runs(w, 1, seed, 90);
  Bitmap out(w, h);
  Lcg r{seed};
  for (int y = 0; y < h; ++y) {
    int shift = static_cast<int>(r.next() >> 29) - 4;
    for (int x = 0; x < w; ++x) {
      int from = x - shift * (y % 5);
      if (from >= 0 && from < w && b.black(from, 0)) out.set(x, y);
    }
  }
  return out;
}

Bitmap checker(int w, int h, int cell, bool startblack) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (((x / cell + y / cell) % 2 == 0) == startblack) b.set(x, y);
  return b;
}

Bitmap filled(int w, int h) {
  Bitmap b(w, h);
  b.fill(0, 0, w, h);
  return tidy(b);
}

struct Case {
  const char* name;
  std::function<Bitmap()> make;
};

const Case cases[] = {
    {"white_page", [] { return Bitmap(1728, 40); }},
    {"black_page", [] { return filled(1728, 40); }},
    {"one_row", [] { return runs(1728, 1, 3, 200); }},
    {"one_pixel_wide", [] { return noise(1, 50, 4, 128); }},
    {"width_7", [] { return noise(7, 60, 5, 128); }},
    {"width_9", [] { return noise(9, 60, 6, 100); }},
    {"width_100", [] { return runs(100, 80, 7, 12); }},
    {"pixel_checker_black_first", [] { return checker(1728, 30, 1, true); }},
    {"pixel_checker_white_first", [] { return checker(1728, 30, 1, false); }},
    {"checker_3", [] { return checker(1731, 40, 3, true); }},
    {"noise_sparse", [] { return noise(1728, 120, 8, 12); }},
    {"noise_half", [] { return noise(1728, 120, 9, 128); }},
    {"short_runs", [] { return runs(1728, 200, 10, 6); }},
    {"long_runs", [] { return runs(1728, 200, 11, 1500); }},
    {"vertical_modes", [] { return shifted(1728, 300, 12); }},
    {"b4_width", [] { return runs(2048, 100, 13, 300); }},
    {"a3_width", [] { return shifted(2432, 100, 14); }},
    // Runs past 2623 pixels need the 2560 make-up code more than once.
    {"runs_over_2623", [] { return runs(6000, 40, 15, 5900); }},
    {"white_6000", [] { return Bitmap(6000, 3); }},
    {"black_6000", [] { return filled(6000, 3); }},
    {"letter_fine", [] { return fixture::letterpage(Resolution::FINE); }},
    {"form_normal", [] { return fixture::formpage(Resolution::NORMAL); }},
    {"dark_fine", [] { return fixture::darkpage(Resolution::FINE); }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class G4Peers : public ::testing::TestWithParam<Case> {};

TEST_P(G4Peers, DecodeToTheSourcePicture) {
  Bitmap b = GetParam().make();
  std::vector<Byte> coded = encode(b);
  TempDir dir;
  Bitmap tiff = through_libtiff(dir, b, coded);
  ASSERT_EQ(tiff.height, b.height) << "libtiff";
  EXPECT_TRUE(tiff == b) << "libtiff decodes another picture";
  Bitmap gs = through_ghostscript(dir, b, coded);
  ASSERT_EQ(gs.height, b.height) << "ghostscript";
  EXPECT_TRUE(gs == b) << "ghostscript decodes another picture";
}

INSTANTIATE_TEST_SUITE_P(Pages, G4Peers, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(G4Encode, EitherPolarityGivesTheSameCode) {
  Bitmap b = fixture::letterpage(Resolution::NORMAL);
  Bitmap inverted = b;
  for (Byte& x : inverted.bits) x = static_cast<Byte>(~x);
  std::vector<Byte> a = encode(b), c;
  g4encode({inverted.bits.data(), static_cast<std::size_t>(b.stride()), b.width, b.height, true}, c);
  EXPECT_EQ(a, c);
}

TEST(G4Encode, BitsPastTheWidthAreIgnored) {
  Bitmap b = noise(13, 30, 21, 128);
  Bitmap dirty = b;
  for (int y = 0; y < b.height; ++y) dirty.row(y)[1] |= 0x07;
  EXPECT_EQ(encode(b), encode(dirty));
}

TEST(G4Encode, WhiteRowsCostOneBitEach) {
  // V0 for each row of white, then the end-of-facsimile-block code:
  // 8 rows = 8 bits, then 24 bits of EOFB.
  std::vector<Byte> out = encode(Bitmap(1728, 8));
  EXPECT_EQ(out, (std::vector<Byte>{0xFF, 0x00, 0x10, 0x01}));
}

TEST(G4Encode, AppendsToWhatIsThere) {
  std::vector<Byte> out{0xAB};
  Bitmap b(1728, 8);
  g4encode({b.bits.data(), static_cast<std::size_t>(b.stride()), b.width, b.height, false}, out);
  EXPECT_EQ(out, (std::vector<Byte>{0xAB, 0xFF, 0x00, 0x10, 0x01}));
}

// Rows handed over one at a time, each in the one buffer that the next row
// overwrites, give the code of the page coded in place (which the peers
// decode to the source picture): the coder keeps what it needs of a row.
TEST(G4Coder, RowByRowFromOneBufferIsThePagesCode) {
  for (const Case& c : cases) {
    Bitmap b = c.make();
    std::vector<Byte> out{0xAB};
    G4Coder coder(b.width, false, out);
    std::vector<Byte> line(static_cast<std::size_t>(b.stride()));
    for (int y = 0; y < b.height; ++y) {
      std::copy(b.row(y), b.row(y) + b.stride(), line.begin());
      coder.row(line.data());
      std::fill(line.begin(), line.end(), Byte{0x5A});
    }
    coder.finish();
    std::vector<Byte> whole{0xAB};
    g4encode({b.bits.data(), static_cast<std::size_t>(b.stride()), b.width, b.height, false}, whole);
    EXPECT_EQ(out, whole) << c.name;
  }
}

TEST(G4Encode, NoRowsIsTheEndCodeAlone) {
  std::vector<Byte> out;
  g4encode({nullptr, 216, 1728, 0, true}, out);
  EXPECT_EQ(out, (std::vector<Byte>{0x00, 0x10, 0x01}));
}

}  // namespace
}  // namespace ranfold
