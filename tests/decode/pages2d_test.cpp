// Pages coded in two dimensions and without EOLs through the page decoder:
// damaged lines as the coding makes them, cut pages whose pieces hold the
// page's own lines, pages found after one another in a bare MR stream, and
// the reading of a bare stream recognised from its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "decode/faxcoding.h"
#include "decode/faxread.h"
#include "fixture/bits.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "harness.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::Encode2DOptions;
using fixture::RowStarts;
using test::FaxInput;

std::vector<std::vector<Byte>> kept;
std::vector<bool> keptbad;

Bool keep(ScanRef scan, Bool bad) {
  kept.emplace_back(scan, scan + SCANBYTES);
  keptbad.push_back(bad != 0);
  return TRUE;
}

void quiet() {}

// A page whose rows all differ: a black run that moves and changes length.
Bitmap rows(int n) {
  Bitmap b(SCANPIXELS, n);
  for (int y = 0; y < n; ++y) {
    b.fill(10 + (y * 17) % 1600, y, 3 + y % 50, 1);
    b.fill(1650 - (y * 5) % 700, y, 2 + y % 7, 1);
  }
  return b;
}

std::vector<Byte> scanrow(const Bitmap& b, int y) {
  std::vector<Byte> s(SCANBYTES);
  fixture::toscan(b, y, s.data());
  return s;
}

// Flips one bit in the codes of row y, a few bits after its start.
void damagerow(std::vector<std::uint8_t>& data, const RowStarts& starts, int y) {
  std::size_t bit = starts[static_cast<std::size_t>(y)] + 2;
  data[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
}

class Pages2D : public ::testing::Test {
 protected:
  void SetUp() override {
    kept.clear();
    keptbad.clear();
    in_.reset();
    doc.closefax();
    ptab.clear();
    page = 1;
    maxpages = 0;
    maxscanread = 3000;
    doc.opts = ReadOptions{};
    options.inverse = FALSE;
    lastwarn = FALSE;
    test::nokeys();
  }
  DRes decode(WriteScan w, StatusFn s, Word& p) { return doc.decode(w, s, p); }
  Word nofax() { return doc.nofax(); }
  void finptab() { doc.finptab(); }

  // One listed page of the given coding and row count, a numbered entry after it.
  DRes listed(const std::vector<std::uint8_t>& data, Coding c, Word count) {
    in_.reset();
    in_ = std::make_unique<FaxInput>(doc, data);
    ptab[1] = PageRec{0, static_cast<DWord>(data.size()), count, nullptr, nullptr, 0, 1};
    ptab[1].coding = c;
    ptab[2].pagenum = 2;
    maxpages = 1;
    Word p = 1;
    return decode(keep, quiet, p);
  }
  void bare(const std::vector<std::uint8_t>& data) {
    in_.reset();
    in_ = std::make_unique<FaxInput>(doc, data);
    ptab[1].pagenum = 1;
    ptab[1].coding = CODEUNKNOWN;
    maxpages = 1;
    doc.faxkind = UNKNOWN;
    doc.notfax = 0;
  }
  PageWarning pagewarning(DRes res, Word expected, Word lines) { return doc.pagewarning(res, expected, lines); }

  Fax doc;
  Decoder& dec = doc.decoder();
  PageTable& ptab = doc.ptab;
  Word& page = doc.page;
  Word& maxpages = doc.maxpages;
  Word& maxscanread = doc.maxscanread;
  Word& decoded = doc.decoded;
  Word& badlines = doc.badlines;
  Word& damagestart = dec.damagestart;
  Bool& notfoundRTC = dec.notfoundRTC;
  DWord& faxpos = dec.faxpos;
  std::unique_ptr<FaxInput> in_;
};

TEST_F(Pages2D, DamagedMrLinesRunToTheNextOneDimensionalLine) {
  Bitmap b = rows(40);
  Encode2DOptions o;
  o.k = 4;
  RowStarts starts;
  std::vector<std::uint8_t> data = fixture::mrencode(b, o, &starts);
  damagerow(data, starts, 13);  // a two-dimensional row: 13 % 4 == 1
  EXPECT_EQ(listed(data, CODEMR, 40), OK);
  ASSERT_EQ(kept.size(), 40u);
  for (int y = 0; y < 40; ++y) {
    bool expectbad = y >= 13 && y < 16;  // row 16 is coded in one dimension
    EXPECT_EQ(keptbad[y], expectbad) << "row " << y;
    if (!expectbad) {
      EXPECT_EQ(kept[y], scanrow(b, y)) << "row " << y;
    }
  }
  EXPECT_EQ(badlines, 3);
  EXPECT_EQ(pagewarning(OK, 40, decoded).msg, 0);
}

TEST_F(Pages2D, DamagedMmrPageKeepsEveryLineAfterTheErrorDamagedAndSaysWhere) {
  Bitmap b = rows(40);
  RowStarts starts;
  std::vector<std::uint8_t> data = fixture::mmrencode(b, {}, &starts);
  damagerow(data, starts, 20);
  // Something after the page's data that must not be read as its lines.
  std::vector<std::uint8_t> file = data;
  file.insert(file.end(), 64, 0x55);
  in_ = std::make_unique<FaxInput>(doc, file);
  ptab[1] = PageRec{0, static_cast<DWord>(data.size()), 40, nullptr, nullptr, 0, 1};
  ptab[1].coding = CODEMMR;
  ptab[2].pagenum = 2;
  maxpages = 1;
  Word p = 1;
  EXPECT_EQ(decode(keep, quiet, p), OK);
  ASSERT_LE(kept.size(), 40u);
  ASSERT_GT(kept.size(), 20u);
  for (std::size_t y = 0; y < kept.size(); ++y) {
    EXPECT_EQ(keptbad[y], y >= 20) << "row " << y;
    if (y < 20) {
      EXPECT_EQ(kept[y], scanrow(b, static_cast<int>(y))) << "row " << y;
    }
  }
  EXPECT_EQ(damagestart, 21);
  PageWarning w = pagewarning(OK, 40, decoded);
  EXPECT_EQ(w.msg, DAMAGEDFROMTEXT);
  EXPECT_EQ(w.arg, 21u);
  EXPECT_LE(faxpos, static_cast<DWord>(data.size()));
}

TEST_F(Pages2D, MmrPageEndsAtItsRowCountOrItsData) {
  Bitmap b = rows(50);
  Encode2DOptions noeofb;
  noeofb.endcode = false;
  EXPECT_EQ(listed(fixture::mmrencode(b, noeofb), CODEMMR, 30), OK);
  EXPECT_EQ(kept.size(), 30u);
  kept.clear();
  EXPECT_EQ(listed(fixture::mmrencode(b, noeofb), CODEMMR, 0), OK);
  EXPECT_EQ(kept.size(), 50u);
  EXPECT_EQ(badlines, 0);
  EXPECT_EQ(notfoundRTC, FALSE);
  kept.clear();
  EXPECT_EQ(listed(fixture::rleencode(b), CODEMHNOEOL, 50), OK);
  ASSERT_EQ(kept.size(), 50u);
  for (int y = 0; y < 50; ++y) EXPECT_EQ(kept[y], scanrow(b, y)) << "row " << y;
}

// Cut pages: the pieces hold the whole page's lines at their places.
TEST_F(Pages2D, PiecesOfCutTwoDimensionalPagesHoldThePagesLines) {
  Bitmap b = rows(300);
  struct Case {
    const char* name;
    Coding coding;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"MR", CODEMR, fixture::mrencode(b)},
      {"MMR", CODEMMR, fixture::mmrencode(b)},
      {"rows", CODEMHNOEOL, fixture::rleencode(b)},
  };
  for (Case& c : cases) {
    SetUp();
    maxscanread = 100;
    in_.reset();  // its destructor closes the document's file
    in_ = std::make_unique<FaxInput>(doc, c.data);
    ptab[1] = PageRec{0, static_cast<DWord>(c.data.size()), c.coding == CODEMR ? Word{0} : Word{300}, nullptr, nullptr, 0, 1};
    ptab[1].coding = c.coding;
    ptab[2].pagenum = 2;
    maxpages = 1;
    int row = 0;
    int pieces = 0;
    for (Word p = 1; p <= maxpages && pieces < 10; ++p, ++pieces) {
      kept.clear();
      Word cur = p;
      DRes res = decode(keep, quiet, cur);
      ASSERT_NE(res, NOSCAN) << c.name;
      // Each piece starts where the one before was cut back to.
      int first = static_cast<int>(ptab[p].skip);
      ASSERT_LE(first, row) << c.name << ", piece " << p;
      for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], scanrow(b, first + static_cast<int>(i))) << c.name << ", piece " << p << ", line " << i;
      EXPECT_EQ(std::count(keptbad.begin(), keptbad.end(), true), 0) << c.name;
      row = first + static_cast<int>(kept.size());
      // Decoding a piece again gives the same lines.
      std::vector<std::vector<Byte>> again = kept;
      kept.clear();
      cur = p;
      decode(keep, quiet, cur);
      EXPECT_EQ(kept, again) << c.name << ", piece " << p;
    }
    EXPECT_EQ(row, 300) << c.name;
    EXPECT_GE(pieces, 4) << c.name;
    finptab();
  }
}

TEST_F(Pages2D, BareMrStreamOfPagesIsRecognisedAndPaged) {
  std::vector<Bitmap> pages = {rows(60), rows(45), rows(70)};
  for (bool msb : {false, true}) {
    SetUp();
    std::vector<std::uint8_t> stream;
    for (const Bitmap& b : pages) {
      Encode2DOptions o;
      o.k = 2;
      o.msbfirst = msb;
      std::vector<std::uint8_t> one = fixture::mrencode(b, o);
      stream.insert(stream.end(), one.begin(), one.end());
    }
    bare(stream);
    EXPECT_EQ(nofax(), 0);
    EXPECT_EQ(ptab[1].coding, CODEMR);
    EXPECT_EQ(ptab[1].msbfirst != 0, msb);
    for (Word p = 1; p <= pages.size(); ++p) {
      kept.clear();
      Word cur = p;
      EXPECT_EQ(decode(keep, quiet, cur), p < pages.size() ? ADDPAGE : OK) << "page " << p;
      ASSERT_EQ(kept.size(), static_cast<std::size_t>(pages[p - 1].height)) << "page " << p;
      for (int y = 0; y < pages[p - 1].height; ++y) ASSERT_EQ(kept[y], scanrow(pages[p - 1], y)) << p << " " << y;
      EXPECT_EQ(ptab[p].coding, CODEMR);
    }
    EXPECT_EQ(maxpages, pages.size());
    finptab();
  }
}

TEST_F(Pages2D, BareStreamReadingFollowsTheOptions) {
  Bitmap b = rows(30);
  Encode2DOptions o;
  o.msbfirst = true;
  std::vector<std::uint8_t> mr = fixture::mrencode(b, o);
  // The bit order fixed the other way: no reading gives whole lines.
  bare(mr);
  doc.opts.bitorderdef = TRUE;
  EXPECT_EQ(nofax(), NOCODINGTEXT);
  // Fixed to the right order, the coding is still recognised.
  doc.opts.revbitord = TRUE;
  bare(mr);
  EXPECT_EQ(nofax(), 0);
  EXPECT_EQ(ptab[1].coding, CODEMR);
  EXPECT_EQ(ptab[1].msbfirst, 0);
  // The coding fixed to one dimension: no whole lines either.
  doc.opts.codingdef = CODEMH;
  bare(mr);
  EXPECT_EQ(nofax(), NOCODINGTEXT);
}

// A page `width` pixels wide whose rows all differ.
Bitmap widerows(int width, int n) {
  Bitmap b(width, n);
  for (int y = 0; y < n; ++y) {
    b.fill((y * 13) % (width - 12), y, 2 + y % 9, 1);
    b.fill(width - 8 - (y * 5) % (width / 2), y, 1 + y % 5, 1);
  }
  return b;
}

// One page of that width in MH or MR, either bit order.
std::vector<std::uint8_t> widepage(const Bitmap& b, bool mr, bool msb, RowStarts* starts = nullptr) {
  if (mr) {
    Encode2DOptions o;
    o.msbfirst = msb;
    return fixture::mrencode(b, o, starts);
  }
  fixture::EncodeOptions o;
  o.msbfirst = msb;
  fixture::T4Layout layout;
  std::vector<std::uint8_t> data = fixture::t4encode(b, o, &layout);
  if (starts != nullptr) *starts = layout.eolend;
  return data;
}

struct WidthCase {
  int width;
  bool mr;
  bool msb;
};

std::vector<WidthCase> widthcases() {
  std::vector<WidthCase> all;
  for (int width : {153, 864, 1216, 2048, 2560})
    for (bool mr : {false, true})
      for (bool msb : {false, true}) all.push_back({width, mr, msb});
  return all;
}

// Lines of any width: the recogniser finds the width, coding and bit order,
// and the page decodes whole at once.
TEST_F(Pages2D, BareStreamWidthComesFromItsLines) {
  for (const WidthCase& c : widthcases()) {
    SCOPED_TRACE(std::to_string(c.width) + (c.mr ? " MR" : " MH") + (c.msb ? " msb" : " lsb"));
    SetUp();
    Bitmap b = widerows(c.width, 120);
    bare(widepage(b, c.mr, c.msb));
    ASSERT_EQ(nofax(), 0);
    EXPECT_EQ(ptab[1].width, c.width);
    EXPECT_EQ(ptab[1].coding, c.mr ? CODEMR : CODEMH);
    EXPECT_EQ(ptab[1].msbfirst != 0, c.msb);
    kept.clear();
    Word p = 1;
    EXPECT_EQ(decode(keep, quiet, p), OK);
    EXPECT_EQ(kept.size(), 120u);
    EXPECT_EQ(std::count(keptbad.begin(), keptbad.end(), true), 0);
    finptab();
  }
}

// A width given by the user is the one read, right or wrong; a wrong one
// gives a page of damaged lines, which is still a page.
TEST_F(Pages2D, BareStreamWidthGivenIsTheOneRead) {
  Bitmap b = widerows(1216, 120);
  std::vector<std::uint8_t> data = widepage(b, true, true);
  for (Word width : {Word{1216}, Word{1000}}) {
    SCOPED_TRACE(width);
    SetUp();
    bare(data);
    doc.opts.widthdef = width;
    ASSERT_EQ(nofax(), 0);
    EXPECT_EQ(ptab[1].width, width);
    kept.clear();
    keptbad.clear();
    Word p = 1;
    EXPECT_EQ(decode(keep, quiet, p), OK);
    EXPECT_GE(kept.size(), 119u);
    EXPECT_EQ(std::count(keptbad.begin(), keptbad.end(), true) == 0, width == 1216);
    finptab();
  }
}

// A page whose every line is damaged: the runs of each row add up to a
// length of their own, short of the width; the end-of-page code follows.
std::vector<std::uint8_t> damagedlines(int n) {
  std::vector<std::uint8_t> out;
  fixture::EncodeOptions o;
  o.rtc = false;
  for (int y = 0; y < n; ++y) {
    Bitmap row(SCANPIXELS - 1 - (y * 37) % 900, 1);
    row.fill(y % 200, 0, 5 + y % 40, 1);
    std::vector<std::uint8_t> one = fixture::t4encode(row, o);
    out.insert(out.end(), one.begin(), one.end());
  }
  std::string rtc;
  for (int i = 0; i < 6; ++i) rtc += fixture::eolbits();
  std::vector<std::uint8_t> end = fixture::packbits(rtc);
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// A bare stream whose every line is damaged is a page of damaged lines,
// alone and behind a sound page.
TEST_F(Pages2D, BareStreamOfDamagedLinesIsAPage) {
  std::vector<std::uint8_t> bad = damagedlines(150);
  bare(bad);
  ASSERT_EQ(nofax(), 0);
  kept.clear();
  keptbad.clear();
  Word p = 1;
  EXPECT_EQ(decode(keep, quiet, p), OK);
  EXPECT_EQ(kept.size(), 150u);
  EXPECT_EQ(static_cast<std::size_t>(std::count(keptbad.begin(), keptbad.end(), true)), kept.size());
  finptab();
  // Behind a sound page it is the next page.
  SetUp();
  std::vector<std::uint8_t> both = fixture::t4encode(rows(60));
  both.insert(both.end(), bad.begin(), bad.end());
  bare(both);
  ASSERT_EQ(nofax(), 0);
  p = 1;
  EXPECT_EQ(decode(keep, quiet, p), ADDPAGE);
  EXPECT_EQ(maxpages, 2);
  kept.clear();
  keptbad.clear();
  p = 2;
  EXPECT_EQ(decode(keep, quiet, p), OK);
  EXPECT_GE(kept.size(), 100u);
  EXPECT_EQ(static_cast<std::size_t>(std::count(keptbad.begin(), keptbad.end(), true)), kept.size());
  finptab();
}

}  // namespace
}  // namespace ranfold
