// Long pages come out whole, one picture however many lines; a length limit
// cuts them into pieces that together hold every row exactly once.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::Bitmap;

constexpr int ROWS = 20000;

// A page whose every row differs from its neighbours': a slanting bar and
// the row's number in binary, so a lost, doubled or moved row shows.
Bitmap long_page() {
  Bitmap b(1728, ROWS);
  for (int y = 0; y < ROWS; ++y) {
    b.fill((y * 7) % 1600, y, 40, 1);
    for (int bit = 0; bit < 15; ++bit)
      if ((y >> bit) & 1) b.fill(1700 - bit * 8, y, 6, 1);
  }
  return b;
}

class LongPage : public ::testing::Test {
 protected:
  void SetUp() override {
    page = long_page();
    fixture::write_file(dir / "LONG.G3", fixture::t4encode(page));
  }
  std::vector<fs::path> pictures(const std::string& sub) {
    std::vector<fs::path> v;
    for (auto& e : fs::directory_iterator(dir / sub)) v.push_back(e.path());
    // LONG-1A ... LONG-1Z, LONG-1AA ...: shorter labels first.
    std::sort(v.begin(), v.end(), [](const fs::path& a, const fs::path& b) {
      std::string x = a.filename().string(), y = b.filename().string();
      return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return v;
  }
  TempDir dir;
  Bitmap page;
};

TEST_F(LongPage, IsOnePictureOfAllItsRows) {
  Result r = run(dir.path(), exporter() + " -f pbm -o whole LONG.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<fs::path> v = pictures("whole");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].filename(), "LONG-1.pbm");
  Bitmap got = parse_pnm(slurp(v[0]));
  EXPECT_EQ(got.height, ROWS);
  EXPECT_TRUE(got == page);
  Result info = run(dir.path(), exporter() + " --json LONG.G3");
  EXPECT_NE(info.out.find("\"lines\":20000,"), std::string::npos) << info.out;
}

TEST_F(LongPage, PiecesHoldEveryRowOnce) {
  for (const char* mm : {"300", "2000", "1"}) {
    SCOPED_TRACE(mm);
    std::string sub = std::string("cut") + mm;
    Result r = run(dir.path(), exporter() + " -f pbm --max-length=" + mm + " -o " + sub + " LONG.G3");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<fs::path> v = pictures(sub);
    ASSERT_GT(v.size(), 1u);
    int at = 0;
    for (const fs::path& p : v) {
      Bitmap piece = parse_pnm(slurp(p));
      ASSERT_GT(piece.height, 0) << p;
      ASSERT_LE(at + piece.height, ROWS) << p;
      for (int y = 0; y < piece.height; ++y)
        ASSERT_TRUE(std::equal(piece.row(y), piece.row(y) + piece.stride(), page.row(at + y))) << p << " row " << y;
      at += piece.height;
    }
    EXPECT_EQ(at, ROWS);
  }
}

TEST_F(LongPage, PiecesKeepEveryRowWhenLinesAreSkipped) {
  // A fine page: skipping keeps the even lines, each in the piece of its line.
  fixture::ZfaxOptions fine;
  fine.fine = true;
  fixture::write_file(dir / "FINE.001", fixture::zfax_file({fixture::t4encode(page)}, fine));
  Result r = run(dir.path(), exporter() + " -f pbm --skip-lines --max-length=77 -o skip FINE.001");
  ASSERT_EQ(r.status, 0) << r.err;
  int at = 0;
  for (const fs::path& p : pictures("skip")) {
    Bitmap piece = parse_pnm(slurp(p));
    for (int y = 0; y < piece.height; ++y)
      ASSERT_TRUE(std::equal(piece.row(y), piece.row(y) + piece.stride(), page.row(2 * (at + y)))) << p << " row " << y;
    at += piece.height;
  }
  EXPECT_EQ(at, ROWS / 2);
}

// Every 997th line damaged: it codes 1000 pels.
fixture::Bytes damaged(const Bitmap& page) {
  std::string bits;
  for (int y = 0; y < page.height; ++y) {
    bits += fixture::eolbits();
    bits += y % 997 == 5 ? fixture::linebits({500, 500}) : fixture::linebits(fixture::rowruns(page, y));
  }
  for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
  return fixture::packbits(bits);
}

// Longer than the exporter holds, the page's PBM and PCX pictures are
// written, its TIFF and PDF pages coded and its PNG picture's rows
// gathered, as it is decoded a second time; under a page length longer than the page it is held whole and cut
// into one piece. Both ways give the same files, byte for byte, under every
// option that shapes rows.
TEST_F(LongPage, StreamedPicturesAreThoseOfThePageHeldWhole) {
  fixture::Bytes coded = damaged(page);
  fixture::write_file(dir / "D.G3", coded);
  fixture::ZfaxOptions fine;
  fine.fine = true;
  fixture::write_file(dir / "FINE.001", fixture::zfax_file({coded}, fine));
  // A page of 400 lines an inch whose entry announces its length: it keeps
  // no row at all, and skipping keeps one line in four.
  fixture::FaxTags r400;
  r400.fine = true;
  r400.imagelength = ROWS;
  r400.yres = 400;
  fixture::write_file(dir / "R400.TIF", fixture::fax_tiff_file({coded}, {r400}).bytes);
  struct {
    const char* options;
    const char* file;
  } const cases[] = {
      {"", "D.G3"},         {"--bad=decoded", "D.G3"},     {"--bad=repeat=3 --invert", "D.G3"},
      {"--square", "D.G3"}, {"--skip-lines", "FINE.001"},  {"--skip-lines", "R400.TIF"},
      {"", "R400.TIF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.file);
    for (const char* f : {"pbm", "pcx", "tiff", "pdf", "png"}) {
      std::string common = exporter() + " -q " + c.options + " " + c.file + " -f " + f;
      fs::remove_all(dir / "streamed");
      fs::remove_all(dir / "held");
      Result r = run(dir.path(), common + " -o streamed");
      ASSERT_EQ(r.status, 0) << f << ": " << r.err;
      r = run(dir.path(), common + " --max-length=8493 -o held");
      ASSERT_EQ(r.status, 0) << f << ": " << r.err;
      std::vector<fs::path> streamed = pictures("streamed"), held = pictures("held");
      ASSERT_EQ(streamed.size(), 1u);
      ASSERT_EQ(held.size(), 1u);
      EXPECT_EQ(streamed[0].filename(), held[0].filename());
      std::string bytes = slurp(streamed[0]);
      EXPECT_GT(bytes.size(), std::size_t{10000});
      EXPECT_TRUE(bytes == slurp(held[0])) << f;
    }
  }
  // The damaged lines as the held page shows them, in the PBM file too.
  Result r = run(dir.path(), exporter() + " -q --bad=decoded -f pbm -o d D.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  Bitmap got = parse_pnm(slurp(dir / "d" / "D-1.pbm"));
  ASSERT_EQ(got.height, ROWS);
  Bitmap line(1728, 1);
  line.fill(500, 0, 500, 1);
  EXPECT_TRUE(std::equal(got.row(5), got.row(5) + got.stride(), line.row(0)));
  EXPECT_TRUE(std::equal(got.row(6), got.row(6) + got.stride(), page.row(6)));
}

}  // namespace
}  // namespace ranfold::exporter
