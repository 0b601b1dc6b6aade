// The page walk on its own: the page-length rule, the cutting into pieces
// that share no line, the moves over pieces and pages and the names and
// warnings they meet, and the page table under the decoder's own cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "container/faxhead.h"
#include "container/faxtiff.h"
#include "decode/fax.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"
#include "host/keys.h"
#include "page/pagelines.h"
#include "page/pagewalk.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {
namespace {

using fixture::Bitmap;
using fixture::Bytes;

TEST(PieceLength, ThePageLengthInTheLinesOfThePage) {
  struct Case {
    Word mm;
    Bool fine;
    Word lines;
  } const cases[] = {
      {297, FALSE, 1146}, {297, TRUE, 2292}, {1, FALSE, 4}, {50, FALSE, 193}, {50, TRUE, 386},
      {0, FALSE, 0},      {0, TRUE, 0},      {65535, TRUE, 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(piecelines(c.mm, c.fine), c.lines) << c.mm << " " << int(c.fine);
}

// A page of 300 or 400 lines per inch is cut at the length asked for in its
// own lines, never for its height alone.
TEST(PieceLength, InThePagesOwnLinesPerInch) {
  PageRec pg{};
  pg.high = 1;
  pg.yres = 400;
  EXPECT_EQ(piecelinesof(297, pg), 4677);
  pg.yres = 300;
  EXPECT_EQ(piecelinesof(297, pg), 3508);
  pg.yres = 0;
  EXPECT_EQ(piecelinesof(297, pg), 2292);
  EXPECT_EQ(piecelinesof(0, pg), 0);
}

TEST(PieceLength, TheStoreHoldsTheLongestPiece) {
  EXPECT_EQ(longestpiece(0), 0);  // a whole page: the store takes all it can
  EXPECT_EQ(longestpiece(297), 4677);  // in lines of 400 per inch, the finest page
  EXPECT_EQ(longestpiece(50), 787);
  EXPECT_EQ(longestpiece(65535), MAXPAGELINES);
}

TEST(CutPieces, EveryLineInExactlyOnePiece) {
  struct Case {
    Word lines, per;
    std::vector<std::pair<Word, Word>> want;  // first, lines
  } const cases[] = {
      {1000, 193, {{0, 193}, {193, 193}, {386, 193}, {579, 193}, {772, 193}, {965, 35}}},
      {386, 193, {{0, 193}, {193, 193}}},
      {193, 193, {{0, 193}}},
      {194, 193, {{0, 193}, {193, 1}}},
      {500, 0, {{0, 500}}},
      {0, 193, {{0, 0}}},
      {3, 1, {{0, 1}, {1, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<Byte> marks(c.lines, 0);
    std::vector<Piece> got = cutpieces(c.lines, marks.data(), c.per);
    ASSERT_EQ(got.size(), c.want.size()) << c.lines << "/" << c.per;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.want[i].first) << c.lines << "/" << c.per << " piece " << i;
      EXPECT_EQ(got[i].lines, c.want[i].second) << c.lines << "/" << c.per << " piece " << i;
    }
  }
}

TEST(CutPieces, DamagedLinesCountInTheirOwnPiece) {
  std::vector<Byte> marks(10, 0);
  for (int i : {0, 3, 4, 9}) marks[static_cast<std::size_t>(i)] = 7;
  std::vector<Piece> got = cutpieces(10, marks.data(), 4);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].bad, 2);
  EXPECT_EQ(got[1].bad, 1);
  EXPECT_EQ(got[2].bad, 1);
}

Bitmap rows(int n, unsigned seed) {
  Bitmap b(SCANPIXELS, n);
  for (int y = 0; y < n; ++y) b.fill(static_cast<int>(10 + (y * 13 + seed * 101) % 1600), y, 5 + y % 40, 1);
  return b;
}

struct Seen {
  std::string name;
  Word lines;
  int warning;
};

// A QLIIFAX file of pages of `first` and 1000 standard lines with a page
// without a line between them, open in a document of the test's own; its
// members are named here as the walk names them.
class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    options = Options{};
    host::keys_off();
    ASSERT_TRUE(allocfaxbuf());
  }
  void TearDown() override {
    freefaxbuf();
    options = Options{};
  }
  DRes decode(WriteScan w, StatusFn s, Word& p) { return doc.decode(w, s, p); }
  const char* pagename(Word p) { return doc.pagename(p); }
  std::vector<Seen> forward(PageWalk& walk);
  void open(int first) {
    Bytes file =
        fixture::qfax_file({fixture::t4encode(rows(first, 1)), Bytes(200, 0), fixture::t4encode(rows(1000, 2))});
    std::string path = (dir.root() / "GAP.QFX").string();
    fixture::write_file(path, file);
    ASSERT_NE(doc.readhead(path.c_str()), nullptr);
  }
  ::ranfold::testing::TempDir dir;
  Fax doc;
  PageTable& ptab = doc.ptab;
  Word& page = doc.page;
  Word& maxpages = doc.maxpages;
  Word& maxscanread = doc.maxscanread;
  Word& decoded = doc.decoded;
};

std::vector<Seen> OpenFile::forward(PageWalk& walk) {
  std::vector<Seen> out;
  page = 1;
  Go go = Go::PAGE;
  while (go != Go::STAY) {
    if (go == Go::PAGE) {
      while (walk.load(page, nullptr) == NOSCAN && maxpages > 0) {
      }
    }
    out.push_back({walk.name(), walk.current().lines, walk.warning().msg});
    go = walk.next(page);
  }
  return out;
}

TEST_F(OpenFile, PlusReachesEveryPieceAndMinusComesBack) {
  open(150);
  PageWalk walk(doc, 50);
  std::vector<Seen> seen = forward(walk);
  const std::vector<std::string> names = {"1", "3A", "3B", "3C", "3D", "3E", "3F"};
  ASSERT_EQ(seen.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(seen[i].name, names[i]);
    EXPECT_EQ(seen[i].lines, i == 0 ? 150 : i < 6 ? 193 : 35) << names[i];
    // The cut page says so on its first piece alone.
    EXPECT_EQ(seen[i].warning, i == 1 ? SPLITTEXT : 0) << names[i];
  }
  // Back: within the page without decoding, then to the last piece of the
  // page before.
  for (int i = 5; i >= 1; --i) {
    ASSERT_EQ(walk.prev(page), Go::PIECE);
    EXPECT_EQ(walk.name(), names[static_cast<std::size_t>(i)]);
  }
  ASSERT_EQ(walk.prev(page), Go::PAGE);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(walk.load(page, nullptr), OK);
  EXPECT_EQ(std::string(walk.name()), "1");
  EXPECT_EQ(walk.prev(page), Go::STAY);
  // The last page's last piece, and the first page again.
  ASSERT_EQ(walk.last(page), Go::PAGE);
  walk.load(page, nullptr);
  EXPECT_EQ(std::string(walk.name()), "3F");
  EXPECT_EQ(walk.last(page), Go::STAY);
  EXPECT_EQ(walk.first(page), Go::PAGE);
  walk.load(page, nullptr);
  EXPECT_EQ(std::string(walk.name()), "1");
  EXPECT_EQ(walk.first(page), Go::STAY);
}

TEST_F(OpenFile, WithoutAPageLengthEachPageIsWhole) {
  open(150);
  PageWalk walk(doc, 0);
  std::vector<Seen> seen = forward(walk);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "1");
  EXPECT_EQ(seen[1].name, "3");
  EXPECT_EQ(seen[1].lines, 1000);
}

Bool nowhere(ScanRef, Bool) { return TRUE; }

// The decoder's own cut, at its line limit, after a page without a line was
// removed: the rest of the page becomes a new entry, not a merge into the
// look-ahead entry that the removal left with the page's number.
TEST_F(OpenFile, DecodersCutAfterADroppedPageMakesANewEntry) {
  open(150);
  maxscanread = 193;
  page = 1;
  EXPECT_EQ(decode(nowhere, nullptr, page), OK);
  page = 2;
  EXPECT_EQ(decode(nowhere, nullptr, page), NOSCAN);
  ASSERT_EQ(maxpages, 2);
  EXPECT_EQ(ptab[2].pagenum, 3);
  EXPECT_EQ(ptab[3].pagenum, 4);  // the look-ahead entry keeps its own number
  EXPECT_EQ(decode(nowhere, nullptr, page), SPLITPAGE);
  EXPECT_EQ(decoded, 193);
  ASSERT_EQ(maxpages, 3);
  EXPECT_EQ(std::string(pagename(2)), "3A");
  EXPECT_EQ(std::string(pagename(3)), "3B");
  page = 3;
  EXPECT_EQ(decode(nowhere, nullptr, page), SPLITPAGE);
  EXPECT_EQ(maxpages, 4);
  EXPECT_EQ(std::string(pagename(4)), "3C");
}

// The rows a page gives, one after another.
std::vector<Byte> rows_of(const PageLines& l) {
  return {l.rows(), l.rows() + static_cast<std::size_t>(l.count()) * l.bytes()};
}

// Loads the page of 1000 lines, after the first and the one without a line.
DRes loadthird(PageWalk& walk, Word& page) {
  page = 1;
  if (walk.load(page, nullptr) != OK) return ESC;
  page = 2;
  if (walk.load(page, nullptr) != NOSCAN) return ESC;
  return walk.load(page, nullptr);
}

struct Taken {
  std::vector<Byte> rows;
  std::vector<Byte> marks;
  Word bytes;
  static Bool take(void* t, ScanRef scan, Bool bad) {
    auto& me = *static_cast<Taken*>(t);
    me.rows.insert(me.rows.end(), scan, scan + me.bytes);
    me.marks.push_back(bad ? 1 : 0);
    return TRUE;
  }
};

// A walk that keeps the rows of a few lines only knows the page as well as
// one that keeps them all, and decoding it again gives those very rows.
TEST_F(OpenFile, AReplayGivesTheRowsAWholeLoadKeeps) {
  open(150);
  PageWalk whole(doc, 0);
  ASSERT_EQ(loadthird(whole, page), OK);
  std::vector<Byte> want = rows_of(whole.lines());
  ASSERT_TRUE(whole.lines().whole());
  for (Word keep : {Word{100}, Word{999}, Word{1000}, Word{4096}}) {
    SCOPED_TRACE(keep);
    PageWalk walk(doc, 0);
    walk.keepatmost(keep);
    ASSERT_EQ(walk.load(page, nullptr), OK);
    const PageLines& l = walk.lines();
    EXPECT_EQ(l.count(), 1000);
    EXPECT_EQ(l.whole(), keep >= 1000);
    EXPECT_EQ(walk.current().lines, 1000);
    Taken again{{}, {}, l.bytes()};
    Word pages = maxpages;
    ASSERT_TRUE(walk.replay(LineSink(Taken::take, &again)));
    EXPECT_EQ(maxpages, pages);
    EXPECT_TRUE(again.rows == want);
    EXPECT_TRUE(std::equal(again.marks.begin(), again.marks.end(), l.marks()));
  }
}

// Decoding again a page the decoder cut at its line limit leaves the page
// table as it was and gives the piece's lines once more.
TEST_F(OpenFile, AReplayOfADecodersCutChangesNoEntry) {
  open(150);
  maxscanread = 193;
  PageWalk walk(doc, 0);
  walk.keepatmost(50);
  ASSERT_EQ(loadthird(walk, page), SPLITPAGE);
  ASSERT_EQ(maxpages, 3);
  EXPECT_FALSE(walk.lines().whole());
  Taken again{{}, {}, walk.lines().bytes()};
  ASSERT_TRUE(walk.replay(LineSink(Taken::take, &again)));
  EXPECT_EQ(again.marks.size(), 193u);
  EXPECT_EQ(maxpages, 3);
  EXPECT_EQ(std::string(pagename(3)), "3B");
}

// Under a page length the pieces are taken from the rows at once: the page
// is kept whole, however few lines the walk was asked to keep.
TEST_F(OpenFile, UnderAPageLengthEveryRowIsKept) {
  open(150);
  PageWalk walk(doc, 50);
  walk.keepatmost(10);
  ASSERT_EQ(loadthird(walk, page), OK);
  EXPECT_TRUE(walk.lines().whole());
  EXPECT_EQ(walk.lines().count(), 1000);
}

}  // namespace
}  // namespace ranfold

namespace ranfold {
namespace {

// The lines of which one is shown: one in two at the fax's resolutions,
// as many as come nearest to 98 lines an inch at the file's own, every
// line without skipping.
TEST(RowStep, NearestTo98LinesAnInch) {
  struct Case {
    Bool skip;
    Word yres;
    Word step;
  } const cases[] = {{TRUE, 0, 2},   {FALSE, 0, 1},   {TRUE, 250, 3},   {TRUE, 300, 3},      {TRUE, 400, 4},
                     {FALSE, 400, 1}, {TRUE, 600, 6}, {TRUE, 1200, 12}, {TRUE, 65535, MAXROWSTEP}};
  for (const Case& c : cases) EXPECT_EQ(rowstep(c.skip, c.yres), c.step) << int(c.skip) << " " << c.yres;
}

// Each page sets the store's skipping from its resolution and the user's
// choice (none, /HIGH, /LOW), and its pixels per inch across.
TEST_F(OpenFile, EachPageSetsTheStoresStepAndItsPixelsAcross) {
  struct Res {
    bool fine;
    std::uint32_t dpi;  // both ways; 0 for the fax's
  } const res[] = {{false, 0}, {true, 0}, {true, 300}, {true, 400}};
  std::vector<fixture::TiffPage> pages;
  for (const Res& r : res) {
    fixture::FaxTags t;
    t.fine = r.fine;
    if (r.dpi != 0) t.yres = r.dpi;
    fixture::TiffPage p;
    p.data = fixture::t4encode(rows(30, 3));
    p.entries = fixture::fax_entries(t);
    for (fixture::TiffEntry& e : p.entries)
      if (r.dpi != 0 && e.tag == IFDxresolution) e = fixture::tiff_rational(IFDxresolution, r.dpi);
    pages.push_back(p);
  }
  std::string path = (dir.root() / "RES.TIF").string();
  fixture::write_file(path, fixture::tiff_file(pages).bytes);
  ASSERT_NE(doc.readhead(path.c_str()), nullptr);
  ASSERT_EQ(maxpages, 4);
  struct Choice {
    Bool skipdef, skipline;
    Word steps[4];
  } const choices[] = {{FALSE, FALSE, {1, 2, 3, 4}}, {TRUE, TRUE, {2, 2, 3, 4}}, {TRUE, FALSE, {1, 1, 1, 1}}};
  Store s;  // not set up: the walk sets its skipping and width alone
  for (const Choice& c : choices) {
    options.skipdef = c.skipdef;
    options.skipline = c.skipline;
    PageWalk walk(doc, 0);
    for (Word k = 1; k <= 4; ++k) {
      Word p = k;
      ASSERT_EQ(walk.load(p, nullptr), OK);
      walk.show(s, nowhere);
      EXPECT_EQ(s.rowstep, c.steps[k - 1]) << "page " << k << " skipdef " << int(c.skipdef);
      EXPECT_EQ(s.xres, res[k - 1].dpi) << "page " << k;
    }
  }
}

}  // namespace
}  // namespace ranfold
