// Two-dimensional pages whose horizontal codes hold runs of length 0, of
// either colour, at the start, inside and at the end of lines, and lines
// coded against them in every mode: they decode as libtiff decodes them,
// pixel for pixel, in MR and in MMR, in the fast decoding and the plain one.
// The pages are coded here code by code; libtiff reading them without a
// word proves them sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/testfiles.h"
#include "decode/faxcoding.h"
#include "fixture/bitmap.h"
#include "fixture/bits.h"
#include "fixture/containers.h"
#include "harness.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using test::TempDir;

constexpr int WIDTH = 40;

// A line as its codes, and the image it stands for (1 = black).
struct Line {
  std::string bits;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(WIDTH, 0);
};

// The coder's side of the reference line: its changes, zero-length runs
// kept as two changes at one place, read by the walk the decoders of the
// field use (b1 moves on by pairs of changes while it is not right of a0 once
// the line has a change).
struct Coder {
  std::vector<int> ref;  // the reference line's changes
  std::mt19937 rng;

  explicit Coder(unsigned seed) : rng(seed) {}

  int at(int i) const { return i < 0 ? 0 : i < static_cast<int>(ref.size()) ? ref[i] : WIDTH; }
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // Runs are 0 half of the time.
  int run(int most) {
    if (most <= 0 || pick(2) == 0) return 0;
    return 1 + pick(std::min(most, 9));
  }

  static void paint(Line& l, int from, int to, int colour) {
    for (int x = from; x < to && x < WIDTH; ++x) l.pixels[x] = static_cast<std::uint8_t>(colour);
  }

  // A one-dimensional line of runs, white first, summing to the width.
  Line oned() {
    Line l;
    std::vector<int> changes;
    int pos = 0, white = -1;
    for (int colour = 0; pos < WIDTH; colour ^= 1) {
      int r = pos + 9 >= WIDTH ? WIDTH - pos : run(WIDTH - pos);
      l.bits += fixture::runbits(colour != 0, r);
      paint(l, pos, pos + r, colour);
      pos += r;
      if (pos < WIDTH) changes.push_back(pos);
      if (colour && pos < WIDTH && white == 0 && r == 0) changes.resize(changes.size() - 2);
      white = r;
    }
    ref = changes;
    return l;
  }

  // A two-dimensional line against ref; `first` the code it starts with
  // (0 for any).
  Line twod(const std::string& first = "") {
    Line l;
    std::vector<int> changes;
    int a0 = 0, lo = -1, k = 0;
    std::string want = first;
    while (a0 < WIDTH) {
      int colour = static_cast<int>(changes.size() & 1);
      while (at(k) <= lo) k += 2;
      int b1 = at(k), b2 = at(k + 1);
      std::string code = want;
      want.clear();
      if (code.empty()) {
        const char* codes[] = {"H", "H", "P", "V0", "VR1", "VR2", "VL1", "VL2", "VL3"};
        code = codes[pick(9)];
      }
      if (code == "P" && b2 < WIDTH) {
        l.bits += "0001";
        paint(l, a0, b2, colour);
        a0 = b2;
        lo = changes.empty() ? b2 - 1 : b2;
        k += 2;
        continue;
      }
      if (code[0] == 'V') {
        int d = code == "V0" ? 0 : (code[1] == 'R' ? 1 : -1) * (code[2] - '0');
        int a1 = b1 + d;
        if (a1 > lo && a1 <= WIDTH) {
          static const char* vbits[] = {"0000010", "000010", "010", "1", "011", "000011", "0000011"};
          l.bits += vbits[d + 3];
          paint(l, a0, a1, colour);
          if (a1 < WIDTH) changes.push_back(a1);
          a0 = lo = a1;
          k += d < 0 ? -1 : 1;
          continue;
        }
      }
      // Horizontal: two runs, 0 long half of the time, the last one reaching
      // the line's end when little is left.
      int r1 = run(WIDTH - a0);
      int r2 = a0 + r1 + 9 >= WIDTH ? WIDTH - a0 - r1 : run(WIDTH - a0 - r1);
      if (changes.size() >= 2 * WIDTH) r2 = WIDTH - a0 - r1;  // room for the changes
      l.bits += "001" + fixture::runbits(colour != 0, r1) + fixture::runbits(colour == 0, r2);
      paint(l, a0, a0 + r1, colour);
      paint(l, a0 + r1, a0 + r1 + r2, colour ^ 1);
      for (int c : {a0 + r1, a0 + r1 + r2})
        if (c < WIDTH) changes.push_back(c);
      a0 = lo = a0 + r1 + r2;
    }
    ref = changes;
    return l;
  }
};

struct Page {
  std::vector<Line> lines;
  std::vector<bool> oned;  // MR: the tag bit of each line
};

// Starts that the codes of a line can take against a line above that starts
// with zero-length runs: every mode once.
const char* const starts[] = {"P", "V0", "VR1", "VL1", "H"};

Page makepage(unsigned seed, bool mr) {
  Coder c(seed);
  Page p;
  auto add = [&](Line l, bool oned) {
    p.lines.push_back(std::move(l));
    p.oned.push_back(oned);
  };
  // The case of the scanned pages: H(0,0) first, a pass first below it.
  Line zero;
  zero.bits = "001" + fixture::runbits(false, 0) + fixture::runbits(true, 0) + "001" +
              fixture::runbits(false, WIDTH / 2) + fixture::runbits(true, WIDTH / 2);
  Coder::paint(zero, WIDTH / 2, WIDTH, 1);
  c.ref = {0, 0, WIDTH / 2};
  add(zero, false);
  add(c.twod("P"), false);
  for (int i = 0; i < 60; ++i) {
    bool oned = mr && c.pick(6) == 0;
    add(oned ? c.oned() : c.twod(starts[c.pick(5)]), oned);
  }
  return p;
}

std::vector<std::uint8_t> encode(const Page& p, bool mr) {
  std::string bits;
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (mr) bits += std::string(fixture::eolbits()) + (p.oned[i] ? "1" : "0");
    bits += p.lines[i].bits;
  }
  if (mr)
    for (int i = 0; i < 6; ++i) bits += std::string(fixture::eolbits()) + "1";
  else
    bits += std::string(fixture::eolbits()) + fixture::eolbits();
  return fixture::packbits(bits);
}

// A TIFF of the one strip, first bit in the least significant position.
fixture::Bytes tiff(const std::vector<std::uint8_t>& data, int height, bool mr) {
  using namespace fixture;
  TiffPage page;
  page.data = data;
  page.entries = {tiff_long(256, WIDTH),      tiff_long(257, static_cast<std::uint32_t>(height)),
                  tiff_short(258, 1),         tiff_short(259, mr ? 3 : 4),
                  tiff_short(262, 0),         tiff_short(266, 2),
                  tiff_stripoffsets(),        tiff_short(277, 1),
                  tiff_long(278, static_cast<std::uint32_t>(height)), tiff_stripbytecounts(),
                  tiff_long(mr ? 292 : 293, mr ? 1 : 0)};
  return tiff_file({page}).bytes;
}

using ranfold::testing::slurp;

// libtiff's image of the page, and anything it said while reading it.
Bitmap libtiffimage(const TempDir& dir, const fixture::Bytes& file, std::string& said) {
  fixture::write_file(dir.path("in.tif"), file);
  std::string cmd = "cd " + dir.path() +
                    " && timeout 60 tiffcp -f msb2lsb -c none in.tif out.tif 2>said.txt && timeout 60 tifftopnm -quiet out.tif > out.pbm";
  int rc = std::system(cmd.c_str());
  said = slurp(dir.path("said.txt"));
  if (rc != 0) return {};
  return fixture::readpbm(dir.path("out.pbm"));
}

TEST(ZeroLengthRuns, TwoDimensionalPagesDecodeAsLibtiffDecodesThem) {
  for (bool mr : {false, true}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      std::string what = std::string(mr ? "MR" : "MMR") + ", page " + std::to_string(seed);
      Page p = makepage(seed, mr);
      const int height = static_cast<int>(p.lines.size());
      std::vector<std::uint8_t> data = encode(p, mr);
      TempDir dir;
      std::string said;
      Bitmap want = libtiffimage(dir, tiff(data, height, mr), said);
      ASSERT_EQ(want.height, height) << what << ": " << said;
      // libtiff reads the page without a word: the coder made sound lines.
      ASSERT_EQ(said, "") << what;
      for (int y = 0; y < height; ++y) {
        Bitmap line(WIDTH, 1);
        for (int x = 0; x < WIDTH; ++x) line.set(x, 0, p.lines[y].pixels[x] != 0);
        ASSERT_TRUE(std::equal(want.row(y), want.row(y) + want.stride(), line.row(0))) << what << ", row " << y;
      }
      for (bool serial : {false, true}) {
        test::Decoded got = test::decodeall(data, mr ? CODEMR : CODEMMR, WIDTH, serial);
        std::string how = what + (serial ? ", plain" : ", fast");
        ASSERT_EQ(got.image.height, height) << how;
        for (int y = 0; y < height; ++y) {
          EXPECT_FALSE(got.bad[y]) << how << ", row " << y;
          ASSERT_TRUE(std::equal(want.row(y), want.row(y) + want.stride(), got.image.row(y))) << how << ", row " << y;
        }
      }
    }
  }
}

// The same pages with bits turned over: the fast decoding and the plain one
// still give the same lines, lengths and marks, wherever the damage leaves
// zero-length runs, passes and runs past the line's end.
TEST(ZeroLengthRuns, DamagedPagesDecodeAlikeFastAndPlain) {
  long damaged = 0;
  for (bool mr : {false, true}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      Page p = makepage(seed, mr);
      std::vector<std::uint8_t> data = encode(p, mr);
      std::mt19937 rng(seed);
      for (int i = 0; i < 3; ++i) data[rng() % data.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      std::string what = std::string(mr ? "MR" : "MMR") + ", damaged page " + std::to_string(seed);
      test::Decoded fast = test::decodeall(data, mr ? CODEMR : CODEMMR, WIDTH, false);
      test::Decoded plain = test::decodeall(data, mr ? CODEMR : CODEMMR, WIDTH, true);
      EXPECT_EQ(fast.lens, plain.lens) << what;
      EXPECT_EQ(fast.bad, plain.bad) << what;
      EXPECT_EQ(fast.twod, plain.twod) << what;
      EXPECT_EQ(fast.image, plain.image) << what;
      damaged += std::count(fast.bad.begin(), fast.bad.end(), true);
    }
  }
  // The damage reaches the decoding: lines are marked.
  EXPECT_GT(damaged, 100);
}

}  // namespace
}  // namespace ranfold
