// The bit reader and the line decoder on hand-built streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxread.h"
#include "decode/faxpage.h"
#include "fixture/bits.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {
namespace {

using fixture::linebits;
using fixture::packbits;
using test::FaxInput;
using test::nextline;
using test::scanofruns;

const std::string EOL = "000000000001";

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }

// The length and the pixels are checked separately because they part at the right edge: a black
// run of 100 after 1700 white pixels gives len 1800, but its visible part is 28 pixels, so runs is
// {1700, 28}. Pixels that runs does not cover are expected white.
struct LineCase {
  const char* name;
  std::string bits;      // one line after a leading EOL, its own EOL behind
  Word len;              // what d1decode returns
  bool blank;
  std::vector<int> runs;  // the expected pixels, white first
};

// Codes written out as bits are those of T.4: 010011011 is a white make-up of 1728 and 00110101 a
// white run of 0, which together make a whole white line. A run of 0 still changes the colour, so
// {10, 0, 0, 5, 1713} comes out as 10 white, 5 black and 1713 white.
std::vector<LineCase> linecases() {
  return {
      {"whole white line", "010011011 00110101", 1728, true, {1728}},
      {"EOL alone", "", 0, false, {}},
      {"whole black line", "00110101 0000001100101 0000110111", 1728, false, {0, 1728}},
      {"1727 pixels", linebits({1000, 727}), 1727, false, {1000, 727}},
      {"last pixel black", linebits({1727, 1}), 1728, false, {1727, 1}},
      {"first pixel black", linebits({0, 1, 1727}), 1728, false, {0, 1, 1727}},
      {"black run across the end", linebits({1700, 100}), 1800, false, {1700, 28}},
      {"white beyond the end, then black", linebits({1800, 40}), 1840, false, {1728}},
      {"short line", linebits({100, 20, 30}), 150, false, {100, 20, 30}},
      {"white make-up, then EOL", "11011", 64, false, {64}},
      {"black make-up, then EOL", "00110101 0000001111", 64, false, {0, 64}},
      {"invalid prefix passed over", "000000001 1000" + fixture::runbits(true, 1725), 1728, false,
       {3, 1725}},
      {"runs of 0 change colour", linebits({10, 0, 0, 5, 1713}), 1728, false, {10, 5, 1713}},
      {"odd offsets", linebits({3, 2, 5, 9, 7, 17, 1, 1, 1683}), 1728, false,
       {3, 2, 5, 9, 7, 17, 1, 1, 1683}},
      {"extended make-up", linebits({2600}), 2600, false, {1728}},
      // 26 x 2560 + 704 = 65536 + 1728: a 16-bit count would call this good.
      {"runs add up past 16 bits", [] {
         // The expected 0xFFFF means that the count stays at its top value instead of wrapping
         // round to 1728, which would pass for a full line.
         std::string s;
         for (int i = 0; i < 26; ++i) s += "000000011111";
         return s + "011001100" + "00110101" + linebits({0, 5});
       }(), 0xFFFF, false, {1728}},
  };
}

TEST(LineDecoder, DecodesEachLineShape) {
  for (const LineCase& c : linecases()) {
    // The leading EOL yields the first empty line. Of the two behind the coded line, the first
    // closes it and the second, following at once, yields the empty line checked last; that shows
    // the decoder stopped exactly at the line's own EOL.
    FaxInput in(packbits(EOL + c.bits + EOL + EOL));
    in.startpage();
    test::Line lead = nextline(in);
    EXPECT_EQ(lead.len, 0) << c.name << ": a stream starting with EOL gives an empty line";
    test::Line l = nextline(in);
    EXPECT_EQ(l.len, c.len) << c.name;
    EXPECT_EQ(l.blank, c.blank) << c.name;
    EXPECT_EQ(l.scan, scanofruns(c.runs)) << c.name;
    EXPECT_EQ(nextline(in).len, 0) << c.name;
  }
}

TEST(LineDecoder, FillBitsOfAnyLengthBehaveLikeAPlainEOL) {
  // Lines of 7 + 20 pixels after fill of every length up to four zero bytes,
  // so the closing 1 bit falls on every bit of a byte, also behind zero bytes.
  std::string line = linebits({7, 20, 1701});
  // The EOL brings eleven 0 bits of its own, so a fill of 40 puts at least 51 zeros before the
  // closing 1. The line adds up to 7 + 20 + 1701 = 1728 pixels, so a zero too many or too few
  // taken from the neighbouring codes would show in its length or pixels.
  for (int fill = 0; fill <= 40; ++fill) {
    for (int lead = 0; lead < 8; ++lead) {
      // lead shifts the stream so the fill starts at every bit offset.
      std::string bits = zeros(lead) + EOL + line + zeros(fill) + EOL + line + zeros(fill) + EOL;
      FaxInput in(packbits(bits));
      in.startpage();
      EXPECT_EQ(nextline(in).len, 0) << fill << "/" << lead;
      for (int i = 0; i < 2; ++i) {
        test::Line l = nextline(in);
        EXPECT_EQ(l.len, 1728) << "fill " << fill << " lead " << lead;
        EXPECT_EQ(l.scan, scanofruns({7, 20, 1701})) << "fill " << fill << " lead " << lead;
      }
    }
  }
}

TEST(LineDecoder, FileEndingInsideALineEndsItThere) {
  FaxInput in(packbits(EOL + linebits({100, 50})));  // no EOL after the line
  in.startpage();
  EXPECT_EQ(nextline(in).len, 0);
  // The flag must still be clear here: it is set when the data runs out without an end-of-page
  // code, not at the start of the page.
  EXPECT_FALSE(in.dec.notfoundRTC);
  test::Line l = nextline(in);
  EXPECT_EQ(l.len, 150);
  EXPECT_EQ(l.scan, scanofruns({100, 50}));
  EXPECT_TRUE(in.dec.endofpage);
  EXPECT_TRUE(in.dec.notfoundRTC);
  EXPECT_TRUE(in.dec.endoffile);
  // Reading on after the end must keep giving empty lines and neither hang nor repeat the last
  // line.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nextline(in).len, 0);
}

TEST(LineDecoder, EmptyFileGivesOnlyEmptyLines) {
  FaxInput in({});
  in.startpage();
  EXPECT_EQ(nextline(in).len, 0);
  EXPECT_TRUE(in.dec.endofpage);
  EXPECT_TRUE(in.dec.notfoundRTC);
  EXPECT_EQ(nextline(in).len, 0);
}

TEST(LineDecoder, FailingReadEndsLikeTheFileEnd) {
  FaxInput in(packbits(EOL + linebits({1728}) + EOL));
  in.startpage();
  // The destructor closes the handle it finds in the document, so the real one is kept here and
  // put back at the end; otherwise the file would stay open.
  File open = in.doc.faxfile;
  in.doc.faxfile = -1;  // every read fails
  EXPECT_EQ(nextline(in).len, 0);
  EXPECT_TRUE(in.dec.endofpage);
  EXPECT_TRUE(in.dec.notfoundRTC);
  EXPECT_EQ(nextline(in).len, 0);
  in.doc.faxfile = open;
}

TEST(LineDecoder, PageEndInsideABlockStillFinishesTheLine) {
  std::string line = linebits({300, 400, 1028});
  // The bits before the page end are the first EOL, one whole line, its EOL and half of the second
  // line; dividing by 8 turns them into a byte offset, rounded down.
  std::vector<std::uint8_t> data = packbits(EOL + line + EOL + line + EOL + line + EOL);
  // The page ends in the middle of the second line.
  DWord end = static_cast<DWord>((12 + line.size() + 12 + line.size() / 2) / 8);
  FaxInput in(data);
  in.startpage(0, end);
  EXPECT_EQ(nextline(in).len, 0);
  EXPECT_EQ(nextline(in).len, 1728);
  // The file goes on past the page end, yet the buffer's valid part stops exactly there. The page
  // starts at 0, so the offset in the buffer equals the position in the file.
  EXPECT_EQ(in.dec.faxend - in.doc.faxbuf, static_cast<long>(end));
  EXPECT_FALSE(in.dec.endofpage);
  // To finish this line the decoder has to read beyond the page end as far as the closing EOL,
  // which is why faxpos may end up past it. The data itself has not run out, so notfoundRTC stays
  // clear.
  test::Line l = nextline(in);
  EXPECT_TRUE(in.dec.endofpage);
  EXPECT_FALSE(in.dec.notfoundRTC);
  EXPECT_EQ(l.len, 1728);
  EXPECT_EQ(l.scan, scanofruns({300, 400, 1028}));
  EXPECT_GE(in.dec.faxpos, end);
}

TEST(LineDecoder, StartsAtThePagePosition) {
  std::vector<std::uint8_t> data(37, 0xA5);  // junk before the page
  std::vector<std::uint8_t> page = packbits(EOL + linebits({5, 6, 1717}) + EOL);
  data.insert(data.end(), page.begin(), page.end());
  FaxInput in(data);
  in.startpage(37);
  EXPECT_EQ(nextline(in).len, 0);
  EXPECT_EQ(nextline(in).scan, scanofruns({5, 6, 1717}));
  // The first block begins at the page's own position and is not rounded down to a multiple of the
  // block size.
  EXPECT_EQ(in.dec.blockpos, 37u);
}

TEST(LineDecoder, ReversedBitOrderGivesIdenticalLines) {
  fixture::Bitmap b(1728, 40);
  for (int y = 0; y < b.height; ++y) b.fill(y * 37 % 1700, y, 5 + y * 13, 1);
  // The reading option has to follow the order the encoder stored. Both passes are compared with
  // the bitmap itself, so agreeing on the same wrong lines would not be enough.
  for (bool msb : {false, true}) {
    fixture::EncodeOptions opt;
    opt.msbfirst = msb;
    FaxInput in(fixture::t4encode(b, opt), ReadOptions{msb ? TRUE : FALSE, FALSE, CODEUNKNOWN});
    in.startpage();
    EXPECT_EQ(nextline(in).len, 0);
    for (int y = 0; y < b.height; ++y) {
      std::vector<Byte> want(SCANBYTES);
      fixture::toscan(b, y, want.data());
      test::Line l = nextline(in);
      EXPECT_EQ(l.len, 1728) << "msb " << msb << " row " << y;
      EXPECT_EQ(l.scan, want) << "msb " << msb << " row " << y;
    }
  }
}

TEST(LineDecoder, LinesAcrossManyBlocks) {
  // A long page of dense lines crosses several 16384-byte blocks; every line
  // must survive the refills whatever bit a block boundary falls on.
  fixture::Bitmap b(1728, 900);
  // Row y has single black pixels from y % 7 on, every 3 + y % 5 columns: row 0 has them at 0, 3,
  // 6 and so on, 576 in all. Such short runs code badly, which makes the stream long, and the
  // changing pattern shows up a row that is lost or repeated.
  for (int y = 0; y < b.height; ++y)
    for (int x = y % 7; x < 1728; x += 3 + y % 5) b.set(x, y);
  std::vector<std::uint8_t> data = fixture::t4encode(b);
  // Guards the test's purpose: if the page coded to less than this, the refills would hardly be
  // exercised.
  ASSERT_GT(data.size(), 3u * FAXBUFSIZE);
  FaxInput in(data);
  in.startpage();
  EXPECT_EQ(nextline(in).len, 0);
  for (int y = 0; y < b.height; ++y) {
    std::vector<Byte> want(SCANBYTES);
    fixture::toscan(b, y, want.data());
    ASSERT_EQ(nextline(in).scan, want) << "row " << y;
  }
}

}  // namespace
}  // namespace ranfold
