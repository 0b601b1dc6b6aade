// Long pages come out whole, one picture however many lines; a length limit
// cuts them into pieces that together hold every row exactly once.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace ranfold::exporter
