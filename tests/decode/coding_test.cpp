// The line decoders of two-dimensional coding and of rows without EOLs, on
// pages from the project's own encoder: every line exact in both ways of
// decoding, at several widths, and the two ways identical on damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "decode/faxcoding.h"
#include "decode/faxread.h"
#include "fixture/decodetrace.h"
#include "fixture/pages.h"
#include "fixture/t6encode.h"
#include "harness.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::Resolution;
using test::decodeall;
using test::Decoded;

// Checks height first, which keeps the row loop inside both pictures. Each row must then have the
// full width, no error mark and the same bytes over the whole stride. The first mismatch leaves
// this helper only; the calling test goes on with its next case.
void expectexact(const Bitmap& want, const Decoded& got, const std::string& what) {
  ASSERT_EQ(got.image.height, want.height) << what;
  for (int y = 0; y < want.height; ++y) {
    ASSERT_EQ(got.lens[y], want.width) << what << ", row " << y;
    ASSERT_FALSE(got.bad[y]) << what << ", row " << y;
    ASSERT_TRUE(std::equal(want.row(y), want.row(y) + want.stride(), got.image.row(y))) << what << ", row " << y;
  }
}

// A page of another width: the letter cut or widened, with marks at both edges.
Bitmap widened(int width) {
  Bitmap src = fixture::letterpage(Resolution::NORMAL, 5);
  Bitmap b(width, 300);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < width; ++x)
      if (x < src.width && src.black(x, y + 200)) b.set(x, y);
  // The marks put runs against both edges: three columns at the left, five at the right, a single
  // pixel in the last column of row 100, and two rows black from edge to edge. A run that ends one
  // pixel off at the line's end shows up here.
  b.fill(0, 10, 3, 40);
  b.fill(width - 5, 20, 5, 60);
  b.fill(width - 1, 100, 1, 1);
  b.fill(0, 150, width, 2);
  return b;
}

// Besides the usual fax width there are a narrower and a wider page, and one of 1003 pixels. That
// is 125 full bytes and 3 pixels more, so its rows end inside a byte.
std::vector<std::pair<std::string, Bitmap>> pages() {
  return {
      {"letter", fixture::letterpage(Resolution::FINE, 2)},
      {"form", fixture::formpage(Resolution::NORMAL)},
      {"dark", fixture::darkpage(Resolution::NORMAL)},
      {"1216 wide", widened(1216)},
      {"2432 wide", widened(2432)},
      {"1003 wide", widened(1003)},
  };
}

TEST(Coding, OwnEncoderPagesDecodeExactlyBothWays) {
  for (const auto& [name, page] : pages()) {
    for (bool serial : {false, true}) {
      std::string how = name + (serial ? ", plain" : ", fast");
      // In MR coding k sets how often a line is coded on its own: with 1 every line is, while with
      // 1000 nearly all depend on the line above, so one wrong line would spoil those below it.
      for (int k : {1, 2, 4, 1000}) {
        fixture::Encode2DOptions o;
        o.k = k;
        // Alignment is switched on for one k only, which covers it once per page and way of
        // decoding.
        o.align = k == 2;
        expectexact(page, decodeall(fixture::mrencode(page, o), CODEMR, page.width, serial),
                    how + ", MR k=" + std::to_string(k));
      }
      expectexact(page, decodeall(fixture::mmrencode(page), CODEMMR, page.width, serial), how + ", MMR");
      fixture::Encode2DOptions noeofb;
      // With no end code the decoder has to stop where the data ends and still deliver the exact
      // number of rows.
      noeofb.endcode = false;
      expectexact(page, decodeall(fixture::mmrencode(page, noeofb), CODEMMR, page.width, serial),
                  how + ", MMR without EOFB");
      expectexact(page, decodeall(fixture::rleencode(page), CODEMHNOEOL, page.width, serial), how + ", rows");
    }
  }
}

// Damaged data: both ways of decoding leave the same trace.
TEST(Coding, PlainAndFastDecodingAgreeOnDamagedData) {
  test::TempDir dir;
  // The fixed seed makes every run damage the same bits, so a round named in a failure can be
  // repeated.
  std::mt19937 rng(7);
  Bitmap page = fixture::formpage(Resolution::NORMAL);
  page.height = 200;
  fixture::Encode2DOptions o;
  std::vector<std::pair<Coding, std::vector<std::uint8_t>>> streams = {
      {CODEMR, fixture::mrencode(page, o)},
      {CODEMMR, fixture::mmrencode(page, o)},
      {CODEMHNOEOL, fixture::rleencode(page)},
  };
  for (const auto& [c, clean] : streams) {
    for (int round = 0; round < 60; ++round) {
      std::vector<std::uint8_t> data = clean;
      int flips = 1 + static_cast<int>(rng() % 12);
      // Flips one bit at a random place, 1 to 12 times a round. Two flips may hit the same bit and
      // cancel out.
      for (int i = 0; i < flips; ++i) data[rng() % data.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      // Rounds 4, 9, 14 and so on also lose their tail, and the length left may be zero.
      if (round % 5 == 4) data.resize(rng() % data.size());
      fixture::TraceOptions t;
      t.coding = c;
      t.columns = SCANPIXELS;
      t.maxlines = 3000;
      // Rounds 1, 4, 7 and so on set a page end anywhere from 0 to the full size. Round 4 has been
      // cut as well, and the added 1 keeps the divisor above zero even if nothing is left.
      if (round % 3 == 1) t.pageend = static_cast<DWord>(rng() % (data.size() + 1));
      auto fast = fixture::codingtrace(dir.path("s"), data, t, false);
      auto plain = fixture::codingtrace(dir.path("s"), data, t, true);
      // An empty difference means equal traces. What the damaged data decodes to is not judged,
      // only that both ways agree on it.
      EXPECT_EQ(fixture::difference(fast, plain, "traces", "fast ", "plain"), "")
          << "coding " << int(c) << " round " << round;
    }
  }
}

}  // namespace
}  // namespace ranfold
