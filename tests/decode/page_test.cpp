// The page decoder: page end, further pages, cutting, and the page table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxread.h"
#include "fixture/bits.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "host/keys.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::byteofbit;
using fixture::EncodeOptions;
using fixture::T4Layout;
using fixture::t4encode;
using test::FaxInput;

// The store stand-in: keeps every line until it has room for no more.
struct Store {
  std::vector<std::vector<Byte>> scans;
  std::vector<bool> bad;
  size_t room = 100000;
} store;

Bool collect(ScanRef scan, Bool bad) {
  if (store.scans.size() >= store.room) return FALSE;
  store.scans.emplace_back(scan, scan + SCANBYTES);
  store.bad.push_back(bad != 0);
  return TRUE;
}

int statuscalls = 0;
void countstatus() { ++statuscalls; }

// A page of n lines, each line's black run telling its row apart.
Bitmap numbered(int n, int width = SCANPIXELS) {
  Bitmap b(width, n);
  for (int y = 0; y < n; ++y) b.fill(10 + (y * 17) % 1600, y, 3 + y % 50, 1);
  return b;
}

std::vector<Byte> scanrow(const Bitmap& b, int y) {
  std::vector<Byte> s(SCANBYTES);
  fixture::toscan(b, y, s.data());
  return s;
}

// Each test decodes in a document of its own; a table of cases starts each
// case (SetUp) on an empty table of it. Its members are named here as the
// decoder names them.
class PageDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    store = Store{};
    statuscalls = 0;
    in_.reset();
    doc.closefax();
    ptab.clear();
    page = 1;
    maxpages = 0;
    maxscanread = 3000;
    options.inverse = FALSE;
    lastwarn = FALSE;
    test::nokeys();
  }

  // A bare stream: one listed page, an empty look-ahead entry.
  void barefile(const std::vector<std::uint8_t>& data) {
    in_.reset();  // its destructor closes the document's file
    in_ = std::make_unique<FaxInput>(doc, data);
    ptab[1] = PageRec{0, 0, 0, nullptr, nullptr, 1, 1};
    maxpages = 1;
  }
  // A listed page at pagepos..pageend with a numbered entry after it.
  DRes block(const std::vector<std::uint8_t>& data, PageRec& cpage, PageRec& npage) {
    in_.reset();  // its destructor closes the document's file
    in_ = std::make_unique<FaxInput>(doc, data);
    return dec.decodeblock(collect, countstatus, cpage, npage);
  }
  DRes decode(WriteScan w, StatusFn s, Word& p) { return doc.decode(w, s, p); }
  PageWarning pagewarning(DRes res, Word expected, Word lines) { return doc.pagewarning(res, expected, lines); }
  void finptab() { doc.finptab(); }
  void expectrows(const Bitmap& b, int from, int count) {
    ASSERT_GE(store.scans.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(store.scans[i], scanrow(b, from + i)) << "line " << i;
  }

  Fax doc;
  Decoder& dec = doc.decoder();
  PageTable& ptab = doc.ptab;
  Word& page = doc.page;
  Word& maxpages = doc.maxpages;
  Word& maxscanread = doc.maxscanread;
  DWord& faxsize = doc.faxsize;
  Word& decoded = doc.decoded;
  Word& badlines = doc.badlines;
  Bool& notfoundRTC = dec.notfoundRTC;
  DWord& faxpos = dec.faxpos;
  std::unique_ptr<FaxInput> in_;
};

TEST_F(PageDecode, WholePageEndsAtTheSixthEOL) {
  Bitmap b = numbered(300);
  T4Layout lay;
  std::vector<std::uint8_t> data = t4encode(b, {}, &lay);
  data.resize(data.size() + 40, 0xFF);  // whatever follows the page is not read as it
  PageRec cpage{0, static_cast<DWord>(data.size()), 0, nullptr, nullptr, 1, 1};
  PageRec npage{};
  npage.pagenum = 2;
  EXPECT_EQ(block(data, cpage, npage), OK);
  EXPECT_EQ(decoded, 300);
  EXPECT_EQ(badlines, 0);
  expectrows(b, 0, 300);
  EXPECT_EQ(cpage.lines, 300);
  EXPECT_EQ(cpage.pageend, byteofbit(lay.rtcend[0]));
  EXPECT_FALSE(notfoundRTC);
}

TEST_F(PageDecode, FirstLineWithoutEOLIsKeptOnlyWhenWhole) {
  struct Case {
    const char* name;
    int firstwidth;  // pixels of the first line
    int kept;
  } cases[] = {{"whole first line", SCANPIXELS, 40}, {"partial first line", 1000, 39}};
  for (const Case& c : cases) {
    SetUp();
    Bitmap first = numbered(1, c.firstwidth), rest = numbered(40);
    std::string bits = fixture::linebits(fixture::rowruns(first, 0));
    for (int y = 1; y < 40; ++y) bits += std::string(fixture::eolbits()) + fixture::linebits(fixture::rowruns(rest, y));
    for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
    PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 2;
    EXPECT_EQ(block(fixture::packbits(bits), cpage, npage), OK) << c.name;
    EXPECT_EQ(decoded, c.kept) << c.name;
    if (c.kept == 40) {
      EXPECT_EQ(store.scans[0], scanrow(first, 0)) << c.name;
    }
    EXPECT_EQ(store.scans.back(), scanrow(rest, 39)) << c.name;
    EXPECT_EQ(badlines, 0) << c.name;  // a dropped first line is not counted
  }
}

TEST_F(PageDecode, FiveEmptyLinesEndThePageFourDoNot) {
  std::string line = fixture::linebits({100, 8, 1620});
  std::string eol = fixture::eolbits();
  for (int empties : {1, 4, 5}) {
    SetUp();
    std::string bits = eol + line;
    for (int i = 0; i <= empties; ++i) bits += eol;
    bits += line + eol + line;
    for (int i = 0; i < 6; ++i) bits += eol;
    PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 2;
    EXPECT_EQ(block(fixture::packbits(bits), cpage, npage), OK) << empties;
    EXPECT_EQ(decoded, empties < 5 ? 3 : 1) << empties << " empty lines";
  }
}

TEST_F(PageDecode, EmptyLinesBeforeTheFirstLineNeverEndThePage) {
  std::string bits;
  for (int i = 0; i < 20; ++i) bits += fixture::eolbits();
  bits += fixture::linebits({1728});
  for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
  PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
  npage.pagenum = 2;
  EXPECT_EQ(block(fixture::packbits(bits), cpage, npage), OK);
  EXPECT_EQ(decoded, 1);
}

TEST_F(PageDecode, DamagedLinesAreStoredMarkedAndCounted) {
  Bitmap b = numbered(10);
  std::string bits;
  for (int y = 0; y < 10; ++y) {
    std::vector<int> runs = fixture::rowruns(b, y);
    if (y == 3) runs.back() -= 5;  // 1723 pixels
    if (y == 7) runs.back() += 9;  // 1737 pixels
    bits += fixture::eolbits() + fixture::linebits(runs);
  }
  for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
  PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
  npage.pagenum = 2;
  EXPECT_EQ(block(fixture::packbits(bits), cpage, npage), OK);
  EXPECT_EQ(decoded, 10);
  EXPECT_EQ(badlines, 2);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(store.bad[y], y == 3 || y == 7) << y;
}

TEST_F(PageDecode, InverseStoresLinesInverted) {
  Bitmap b = numbered(5);
  options.inverse = TRUE;
  PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
  npage.pagenum = 2;
  EXPECT_EQ(block(t4encode(b), cpage, npage), OK);
  ASSERT_EQ(decoded, 5);
  for (int y = 0; y < 5; ++y) {
    std::vector<Byte> want = scanrow(b, y);
    for (Byte& x : want) x = static_cast<Byte>(~x);
    EXPECT_EQ(store.scans[y], want);
  }
}

TEST_F(PageDecode, StatusEvery193LinesUnlessAWarningShows) {
  for (Bool warn : {FALSE, TRUE}) {
    SetUp();
    lastwarn = warn;
    PageRec cpage{0, 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 2;
    // No EOL in front of the first line: it is read ahead and the pass at
    // line 0 happens once, as do those at 193 and 386.
    EncodeOptions opt;
    opt.leadingeol = false;
    EXPECT_EQ(block(t4encode(numbered(400), opt), cpage, npage), OK);
    EXPECT_EQ(statuscalls, warn ? 0 : 3);
  }
}

TEST_F(PageDecode, FileEndingInsideThePage) {
  Bitmap b = numbered(50);
  EncodeOptions opt;
  opt.rtc = false;
  std::vector<std::uint8_t> data = t4encode(b, opt);
  data.resize(data.size() - 3);  // the last line is cut short
  barefile(data);
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), OK);
  EXPECT_TRUE(notfoundRTC);
  EXPECT_EQ(maxpages, 1);  // no page added
  EXPECT_EQ(ptab[1].lines, decoded);
  EXPECT_GE(decoded, 49);
  expectrows(b, 0, 49);
  // Two bytes before the reader's position, which ran into the EOL block.
  EXPECT_EQ(ptab[1].pageend, faxpos - 2);
  EXPECT_GE(faxpos, data.size());
}

TEST_F(PageDecode, NothingButEmptyLinesIsNoScanAndRemovesThePage) {
  std::string bits;
  for (int i = 0; i < 30; ++i) bits += fixture::eolbits();
  barefile(fixture::packbits(bits));
  ptab[2] = PageRec{20, 0, 0, nullptr, nullptr, 0, 2};  // a second page listed
  ptab[3].pagenum = 3;
  maxpages = 2;
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), NOSCAN);
  EXPECT_EQ(maxpages, 1);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(ptab[1].pagenum, 2);  // the old second page moved down
}

// A page listed without a place of its own after a page that ran to the end
// of the data is no page: the file holds nothing for it.
TEST_F(PageDecode, ListedPagesPastTheDataGoAtOnce) {
  std::string bits;
  for (int i = 0; i < 30; ++i) bits += fixture::eolbits();
  barefile(fixture::packbits(bits));
  for (Word i = 2; i <= 500; ++i) ptab[i].pagenum = i;
  ptab[501].pagenum = 501;
  maxpages = 500;
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), NOSCAN);
  EXPECT_EQ(maxpages, 0);
  EXPECT_EQ(p, 1);
}

TEST_F(PageDecode, BareStreamOfTwoPagesAddsOnlyThem) {
  Bitmap one = numbered(120), two = numbered(80);
  T4Layout lay;
  std::vector<std::uint8_t> data = t4encode(std::vector<Bitmap>{one, two}, {}, &lay);
  barefile(data);
  Word p = 1;
  ASSERT_EQ(decode(collect, countstatus, p), ADDPAGE);
  EXPECT_EQ(decoded, 120);
  ASSERT_EQ(maxpages, 2);
  EXPECT_EQ(ptab[1].lines, 120);
  // The new page starts two bytes before the first line of page two.
  EXPECT_EQ(ptab[2].pagepos, byteofbit(lay.eolend[120]) - 2);
  EXPECT_EQ(ptab[2].pageend, data.size());
  EXPECT_EQ(ptab[2].pagenum, 2);

  // The bytes after the last end-of-page code give no line: no page.
  store = Store{};
  p = 2;
  ASSERT_EQ(decode(collect, countstatus, p), OK);
  EXPECT_EQ(decoded, 80);
  expectrows(two, 0, 80);
  EXPECT_EQ(maxpages, 2);
  EXPECT_EQ(notfoundRTC, FALSE);
  store = Store{};
  EXPECT_EQ(decode(collect, countstatus, p), OK);
  EXPECT_EQ(maxpages, 2);
}

// Line noise or padding after the last page is no page either, so long as
// it gives no whole line.
TEST_F(PageDecode, NoiseAfterTheLastPageIsNoPage) {
  Bitmap one = numbered(60);
  std::vector<std::uint8_t> data = t4encode(std::vector<Bitmap>{one});
  for (std::uint8_t b : {0x00, 0x80, 0x01, 0x35, 0xFF, 0x00, 0x00, 0x12, 0xA5, 0x5A}) data.push_back(b);
  barefile(data);
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), OK);
  EXPECT_EQ(maxpages, 1);
  EXPECT_EQ(decoded, 60);
}

// Zero bytes after a page's end-of-page code, in the block and far past it,
// are passed over: the page after them starts exactly where its first line
// does, and zeros up to the end give no page.
TEST_F(PageDecode, ZerosAfterAPageArePassedOverExactly) {
  Bitmap one = numbered(40), two = numbered(30);
  for (std::size_t zeros : {std::size_t{3}, std::size_t{5000}, std::size_t{3} << 20}) {
    SCOPED_TRACE(zeros);
    std::vector<std::uint8_t> data = t4encode(std::vector<Bitmap>{one});
    std::size_t at = data.size() + zeros;
    data.resize(at);
    T4Layout lay;
    std::vector<std::uint8_t> second = t4encode(std::vector<Bitmap>{two}, {}, &lay);
    data.insert(data.end(), second.begin(), second.end());
    finptab();
    std::fill(std::begin(ptab), std::end(ptab), PageRec{});
    barefile(data);
    Word p = 1;
    ASSERT_EQ(decode(collect, countstatus, p), ADDPAGE);
    ASSERT_EQ(maxpages, 2);
    EXPECT_EQ(ptab[2].pagepos, at + byteofbit(lay.eolend[0]) - 2);
    store = Store{};
    p = 2;
    ASSERT_EQ(decode(collect, countstatus, p), OK);
    expectrows(two, 0, 30);
    store = Store{};
    std::vector<std::uint8_t> tail = t4encode(std::vector<Bitmap>{one});
    tail.resize(tail.size() + zeros);
    std::fill(std::begin(ptab), std::end(ptab), PageRec{});
    barefile(tail);
    p = 1;
    EXPECT_EQ(decode(collect, countstatus, p), OK);
    EXPECT_EQ(maxpages, 1);
    EXPECT_EQ(decoded, 40);
  }
}

// A Group 4 page of white lines (one bit each) far longer than the pieces
// it may be cut into: it is cut into pieces until the lines before the next
// would pass sixteen pieces, then ends there with a warning naming its last
// line; the walk over it ends after a bounded number of pieces.
TEST_F(PageDecode, TwoDimensionalPageTooLongForPiecesEnds) {
  std::vector<std::uint8_t> data(200000 / 8, 0xFF);
  in_ = std::make_unique<FaxInput>(doc, data);
  ptab[1] = PageRec{0, static_cast<DWord>(data.size()), 0, nullptr, nullptr, 0, 1};
  ptab[1].coding = CODEMMR;
  ptab[1].exact = 1;
  ptab[2].pagenum = 2;
  maxpages = 1;
  maxscanread = 3000;
  Word p = 1;
  DRes res = OK;
  int pieces = 0;
  for (; pieces < 100; ++pieces, ++p) {
    store = Store{};
    res = decode(collect, countstatus, p);
    if (res != SPLITPAGE && res != INSPAGE) break;
  }
  EXPECT_EQ(res, OK);
  EXPECT_LT(pieces, 30);
  EXPECT_EQ(maxpages, pieces + 1);
  PageWarning w = pagewarning(res, 0, decoded);
  EXPECT_EQ(w.msg, OVERLONGTEXT);
  EXPECT_GT(w.arg, 15u * 3000u);
  EXPECT_LE(w.arg, 17u * 3000u);
  EXPECT_EQ(store.scans.size(), decoded);
}

TEST_F(PageDecode, FullTableTakesNoFurtherPage) {
  Bitmap one = numbered(20), two = numbered(20);
  // Two EOLs in front, so the last page of the table has a place of its own.
  std::vector<std::uint8_t> data = fixture::packbits(std::string(fixture::eolbits()) + fixture::eolbits());
  std::vector<std::uint8_t> pages = t4encode(std::vector<Bitmap>{one, two});
  data.insert(data.end(), pages.begin(), pages.end());
  barefile(data);
  ptab[MAXFAXPAGES] = ptab[1];
  ptab[MAXFAXPAGES].pagenum = MAXFAXPAGES;
  ptab[MAXFAXPAGES].pagepos = 3;
  ptab[1] = PageRec{};
  maxpages = MAXFAXPAGES;
  Word p = MAXFAXPAGES;
  EXPECT_EQ(decode(collect, countstatus, p), OK);
  EXPECT_EQ(maxpages, MAXFAXPAGES);
  EXPECT_EQ(ptab[MAXFAXPAGES + 1].pagenum, 0);
}

TEST_F(PageDecode, EscAtLineZeroStopsBeforeAnyLine) {
  barefile(t4encode(numbered(30)));
  host::push_key(0x011B);
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), ESC);
  EXPECT_TRUE(store.scans.empty());
  EXPECT_EQ(maxpages, 1);
  EXPECT_EQ(ptab[1].pageend, faxsize);  // the only change: the end was filled in
  EXPECT_EQ(ptab[1].lines, 0);
}

// Cutting an over-long page: where the rest starts and what each piece keeps.
struct CutCase {
  const char* name;
  int rows;
  int maxread;
  int blankrow;     // an all-white row, -1 for none
  size_t room;      // store capacity
  int restline;     // line the rest starts at
};

TEST_F(PageDecode, OverlongPageIsCutAtTheRightLine) {
  const CutCase cases[] = {
      {"no blank line", 150, 100, -1, 100000, 64},        // checkpoints 64 and 96: older 64
      {"at 70 lines", 150, 70, -1, 100000, 32},           // checkpoints 32 and 64: older 32
      {"blank line after the checkpoint", 150, 100, 80, 100000, 80},
      {"blank line before the checkpoint", 150, 100, 40, 100000, 64},
      {"the cut line is blank", 150, 100, 100, 100000, 100},
      // Back at line 0 the rest would be the same piece again, and so would
      // every piece after it: it starts at the line that did not fit.
      {"cut before line 32", 60, 20, -1, 100000, 20},
      {"store full", 150, 3000, -1, 90, 32},              // 90 lines: checkpoints 64 and 32
  };
  for (const CutCase& c : cases) {
    SetUp();
    Bitmap b = numbered(c.rows);
    if (c.blankrow >= 0) b.fill(0, c.blankrow, SCANPIXELS, 1, false);
    T4Layout lay;
    std::vector<std::uint8_t> data(10, 0);  // the page starts at byte 10
    std::vector<std::uint8_t> coded = t4encode(b, {}, &lay);
    data.insert(data.end(), coded.begin(), coded.end());
    auto pos = [&](int row) { return 10 + byteofbit(lay.eolend[row]); };
    maxscanread = static_cast<Word>(c.maxread);
    store.room = c.room;
    barefile(data);
    ptab[1] = PageRec{10, 0, 150, nullptr, nullptr, 1, 4};
    ptab[2] = PageRec{0, 0, 0, nullptr, nullptr, 0, 5};
    maxpages = 1;
    Word p = 1;
    ASSERT_EQ(decode(collect, countstatus, p), SPLITPAGE) << c.name;
    int kept = std::min<int>(c.maxread, static_cast<int>(c.room));
    EXPECT_EQ(decoded, kept) << c.name;
    EXPECT_EQ(ptab[1].lines, kept) << c.name;
    EXPECT_EQ(ptab[1].pageend, pos(kept)) << c.name;
    ASSERT_EQ(maxpages, 2) << c.name;
    const PageRec& rest = ptab[2];
    DWord start = c.restline == 0 ? 10 : pos(c.restline);
    EXPECT_EQ(rest.pagepos, start - 2) << c.name;
    EXPECT_EQ(rest.pageend, data.size()) << c.name;
    EXPECT_EQ(rest.lines, 150 - c.restline) << c.name;
    EXPECT_EQ(rest.pagenum, 4) << c.name;
    EXPECT_EQ(rest.high, 1) << c.name;
    EXPECT_EQ(ptab[3].pagenum, 5) << c.name;  // the old next entry moved up

    // The rest decodes from its start; the cut page again ends where it did.
    store = Store{};
    p = 2;
    maxscanread = 3000;
    store.room = 100000;
    EXPECT_EQ(decode(collect, countstatus, p), OK) << c.name;
    EXPECT_EQ(decoded, c.rows - c.restline) << c.name;
    expectrows(b, c.restline, c.rows - c.restline);
    store = Store{};
    p = 1;
    EXPECT_EQ(decode(collect, countstatus, p), OK) << c.name;
    EXPECT_EQ(decoded, kept) << c.name;
  }
}

TEST_F(PageDecode, CutNearTheFileStartMovesOn) {
  // Line 0 at byte 0 or 1: the rest may neither start two bytes before it
  // nor where the piece began.
  Bitmap b = numbered(40);
  maxscanread = 10;
  for (int lead : {0, 1}) {
    SetUp();
    maxscanread = 10;
    std::vector<std::uint8_t> data(static_cast<size_t>(lead), 0);
    std::vector<std::uint8_t> coded = t4encode(b);
    data.insert(data.end(), coded.begin(), coded.end());
    PageRec cpage{static_cast<DWord>(lead), 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 1;
    EXPECT_EQ(block(data, cpage, npage), INSPAGE) << lead;
    EXPECT_GT(npage.pagepos, cpage.pagepos) << lead;
    EXPECT_LT(npage.pagepos, cpage.pageend) << lead;
  }
}

TEST_F(PageDecode, PieceStartingInsideTheLineBeforeLosesNoLine) {
  // Two bytes before the EOL's last bit lies inside the codes of the line
  // before; read as codes they could run over the EOL and the lines after it.
  Bitmap b = numbered(150);
  T4Layout lay;
  std::vector<std::uint8_t> data = t4encode(b, {}, &lay);
  for (int row = 1; row < 120; ++row) {
    SetUp();
    PageRec cpage{byteofbit(lay.eolend[row]) - 2, 0, 0, nullptr, nullptr, 0, 1}, npage{};
    npage.pagenum = 2;
    EXPECT_EQ(block(data, cpage, npage), OK) << row;
    ASSERT_EQ(decoded, 150 - row) << "piece from row " << row;
    EXPECT_EQ(store.scans.front(), scanrow(b, row)) << row;
    EXPECT_EQ(badlines, 0) << row;
  }
}

TEST_F(PageDecode, LineDroppingFollowsTheResolutionUnlessFixed) {
  struct Case {
    Byte high;
    Bool skipdef, skipline, expect;
  } const cases[] = {
      {1, FALSE, FALSE, TRUE}, {0, FALSE, TRUE, FALSE}, {1, TRUE, FALSE, FALSE}, {0, TRUE, TRUE, TRUE}};
  for (const Case& c : cases) {
    SetUp();
    barefile(t4encode(numbered(3)));
    ptab[1].high = c.high;
    ptab[2].pagenum = 2;
    options.skipdef = c.skipdef;
    options.skipline = c.skipline;
    Word p = 1;
    EXPECT_EQ(decode(collect, countstatus, p), OK);
    // The page's skipping comes from the page and the option; decoding
    // changes neither.
    EXPECT_EQ(skipping(options, ptab[1].high) != 0, c.expect != 0) << int(c.high) << int(c.skipdef);
    EXPECT_EQ(options.skipline, c.skipline);
    EXPECT_EQ(ptab[1].high, c.high);
  }
  options.skipdef = FALSE;
  options.skipline = FALSE;
}

// Streams that are not fax data end in bounded time with what they gave.
TEST_F(PageDecode, GarbageEndsWithinTheFile) {
  std::vector<std::pair<const char*, std::vector<std::uint8_t>>> inputs;
  inputs.push_back({"zero bytes", std::vector<std::uint8_t>(50000, 0x00)});
  inputs.push_back({"one bits", std::vector<std::uint8_t>(50000, 0xFF)});
  std::vector<std::uint8_t> noise(70000);
  unsigned seed = 12345;
  for (auto& c : noise) c = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  inputs.push_back({"noise", noise});
  std::string makeups;  // white 2560 over and over: one endless line
  for (int i = 0; i < 20000; ++i) makeups += "000000011111";
  inputs.push_back({"endless run", fixture::packbits(makeups)});
  std::string prefixes;  // invalid prefixes only
  for (int i = 0; i < 20000; ++i) prefixes += "000000001";
  inputs.push_back({"invalid prefixes", fixture::packbits(prefixes)});
  for (auto& [name, data] : inputs) {
    SetUp();
    maxscanread = 500;
    barefile(data);
    for (Word p = 1; p <= maxpages && p < 10; ++p) {
      Word current = p;
      DRes res = decode(collect, countstatus, current);
      EXPECT_NE(res, ESC) << name;
      EXPECT_LE(decoded, maxscanread) << name;
      EXPECT_LE(ptab[current].pageend, faxsize) << name;
    }
  }
}

TEST_F(PageDecode, SameNumberFollowingIsInsPageAndMerges) {
  Bitmap b = numbered(100);
  barefile(t4encode(b));
  maxscanread = 80;  // checkpoints at 32 and 64: the rest starts at 32
  ptab[1].pagenum = 1;
  ptab[2] = PageRec{0, 0, 0, nullptr, nullptr, 0, 1};  // already a piece of page 1
  ptab[3].pagenum = 2;
  maxpages = 2;
  Word p = 1;
  EXPECT_EQ(decode(collect, countstatus, p), INSPAGE);
  EXPECT_EQ(maxpages, 2);
  EXPECT_NE(ptab[2].pagepos, 0u);  // filled in where it was 0
  EXPECT_EQ(ptab[2].pageend, faxsize);
  EXPECT_EQ(ptab[2].lines, 0);  // the announced count was 0: nothing to take off
  EXPECT_EQ(ptab[1].lines, 80);
}

}  // namespace
}  // namespace ranfold
