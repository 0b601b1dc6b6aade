// The exporter as users meet it: every page of long files, pieces past Z,
// the first line as decoded, files too large, its JSON without the
// language file, file names that hold escape sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/cat.h"
#include "container/piecelabel.h"
#include "fixture/bitmap.h"
#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::Bitmap;
using fixture::Bytes;

struct Mends : ::testing::Test {
  TempDir dir;
  Result ex(const std::string& args) { return run(dir.root(), exporter() + " " + args); }
  Json info(const std::string& args) {
    Result r = ex("--info --json " + args);
    Json j;
    std::string why;
    EXPECT_TRUE(parse_json(r.out, j, why)) << why << "\n" << r.out << r.err;
    return j;
  }
};

Bitmap smallpage(unsigned seed, int rows) {
  Bitmap b(SCANPIXELS, rows);
  b.fill(static_cast<int>(seed * 11 % 1600), 2, 60, rows > 6 ? rows - 4 : 1);
  b.fill(static_cast<int>(seed * 7 % 1000), 0, 8, 1);
  return b;
}

std::string letters(unsigned k) {
  char out[PIECELETTERS];
  pieceletters(k, out);
  return out;
}

// 150 pages of a bare stream: all of them listed and written.
TEST_F(Mends, HundredAndFiftyPagesAreWritten) {
  std::vector<Bitmap> pages;
  for (unsigned i = 0; i < 150; ++i) pages.push_back(smallpage(i + 1, 30));
  fixture::write_file(dir / "LONG.G3", fixture::t4encode(pages));
  Json j = info("LONG.G3");
  ASSERT_EQ(j["pages"].items.size(), 150u);
  EXPECT_EQ(j["pages"][149]["label"].text, "150");
  Result r = ex("-f pbm -o out LONG.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  for (int i : {1, 99, 100, 150}) {
    Bitmap got = read_pnm_of(dir.root(), "cat out/LONG-" + std::to_string(i) + ".pbm");
    EXPECT_EQ(got, pages[static_cast<std::size_t>(i - 1)]) << i;
  }
  EXPECT_FALSE(fs::exists(dir / "out" / "LONG-151.pbm"));
}

// A ZFax header claiming 99 pages over three, one of them far too long for
// one piece: the real pages and pieces only, none decoded from the header.
TEST_F(Mends, ZfaxClaimingNinetyNinePagesOverThree) {
  Bitmap one = smallpage(1, 200), three = smallpage(3, 210);
  Bitmap tall(SCANPIXELS, 6000);
  for (int y = 0; y < 6000; y += 50) tall.fill((y / 50) % 1600, y, 100, 20);
  fixture::ZfaxOptions zo;
  zo.pgcount = 99;
  fixture::write_file(dir / "FAX.ZFX",
                      fixture::zfax_file({fixture::t4encode(one), fixture::t4encode(tall), fixture::t4encode(three)}, zo));
  Json j = info("--max-length=500 FAX.ZFX");
  const std::vector<Json>& pages = j["pages"].items;
  ASSERT_GE(pages.size(), 4u) << "page 2 is cut";
  EXPECT_EQ(pages.front()["label"].text, "1");
  EXPECT_EQ(pages[1]["label"].text, "2A");
  EXPECT_EQ(pages.back()["label"].text, "3");
  for (std::size_t i = 1; i + 1 < pages.size(); ++i)
    EXPECT_EQ(pages[i]["label"].text, fixture::cat({"2", letters(static_cast<unsigned>(i))})) << i;
  EXPECT_GE(pages.front()["start"].number, 16);
  Result r = ex("-f pbm -o out FAX.ZFX");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_pnm_of(dir.root(), "cat out/FAX-1.pbm"), one);
  EXPECT_EQ(read_pnm_of(dir.root(), "cat out/FAX-3.pbm"), three);
  EXPECT_FALSE(fs::exists(dir / "out" / "FAX-4.pbm"));
}

// A page in 30 pieces: 1Z is followed by 1AA, 1AB, ..., in the JSON (valid
// UTF-8) and in the names of the pictures.
TEST_F(Mends, ThirtyPiecesKeepLetterLabels) {
  // 10 mm hold 39 standard lines a piece.
  fixture::write_file(dir / "CUT.G3", fixture::t4encode(smallpage(5, 39 * 30)));
  Json j = info("--max-length=10 CUT.G3");
  const std::vector<Json>& pages = j["pages"].items;
  ASSERT_GE(pages.size(), 30u);
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pages[i]["label"].text, fixture::cat({"1", letters(static_cast<unsigned>(i + 1))})) << i;
  Result r = ex("--max-length=10 -f pcx -o out CUT.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "out" / "CUT.P1Z"));
  EXPECT_TRUE(fs::exists(dir / "out" / "CUT.P1AA"));
  EXPECT_TRUE(fs::exists(dir / "out" / "CUT.P1AD"));
}

// "decoded" writes a damaged first line as decoded, not as a white line.
TEST_F(Mends, DecodedKeepsTheFirstLine) {
  Bitmap image = smallpage(6, 60);
  std::string bits;
  for (int y = 0; y < image.height; ++y) {
    bits += fixture::eolbits();
    bits += y == 0 ? fixture::linebits({500, 500}) : fixture::linebits(fixture::rowruns(image, y));
  }
  for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
  fixture::write_file(dir / "D.G3", fixture::packbits(bits));
  Bitmap want = image;
  for (int x = 0; x < SCANPIXELS; ++x) want.set(x, 0, x >= 500 && x < 1000);
  for (const char* fmt : {"pbm", "pcx"}) {
    SCOPED_TRACE(fmt);
    fs::remove_all(dir / "o");
    Result r = ex(std::string("--bad=decoded -f ") + fmt + " -o o D.G3");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string reader = std::string(fmt) == "pbm" ? "cat o/D-1.pbm" : "pcxtoppm o/D.P1 2>/dev/null";
    EXPECT_EQ(read_pnm_of(dir.root(), reader), want);
  }
}

// A file of 4 GiB or more is refused at once, with its reason.
TEST_F(Mends, FileOfFiveGigabytesIsRefused) {
  fixture::write_file(dir / "BIG.G3", fixture::t4encode(smallpage(7, 40)));
  std::error_code ec;
  fs::resize_file(dir / "BIG.G3", 5ull << 30, ec);
  if (ec) GTEST_SKIP() << "no sparse file of 5 GiB here: " << ec.message();
  Result r = ex("--info BIG.G3");
  fs::resize_file(dir / "BIG.G3", 0, ec);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("4 gigabytes or more"), std::string::npos) << r.err;
}

// Without a language file that can be read, the JSON is whole and the
// warnings have their English texts; standard error says once why.
TEST_F(Mends, JsonWithoutTheLanguageFile) {
  fs::create_directories(dir / "bin");
  fs::copy_file(exporter(), dir / "bin/ranfold-export");
  fixture::EncodeOptions nortc;
  nortc.rtc = false;
  fixture::write_file(dir / "A.G3", fixture::t4encode(smallpage(8, 60), nortc));
  const std::pair<const char*, std::string> cases[] = {
      {"missing", ""}, {"empty", "empty"}, {"too large", std::string(70000, 'x')}};
  // With the language file the same run gives the same document.
  fs::copy_file(std::string(RANFOLD_BIN_DIR) + "/RANFOLD.LNG", dir / "bin/RANFOLD.LNG");
  Result with = run(dir.root(), "bin/ranfold-export --info --json A.G3");
  ASSERT_FALSE(with.out.empty()) << with.err;
  for (const auto& [name, lng] : cases) {
    SCOPED_TRACE(name);
    fs::remove(dir / "bin/RANFOLD.LNG");
    if (!lng.empty()) fixture::write_file(dir / "bin/RANFOLD.LNG", Bytes(lng == "empty" ? 0 : lng.size(), 'x'));
    Result r = run(dir.root(), "bin/ranfold-export --info --json A.G3");
    // The file ends inside its page, which fails it, language file or not.
    EXPECT_EQ(r.status, with.status) << r.err;
    EXPECT_EQ(r.out, with.out);
    Json j;
    std::string why;
    ASSERT_TRUE(parse_json(r.out, j, why)) << why << "\n" << r.out;
    ASSERT_EQ(j["pages"].items.size(), 1u);
    ASSERT_EQ(j["pages"][0]["warnings"].items.size(), 1u);
    EXPECT_EQ(j["pages"][0]["warnings"][0].text, "The page has no end-of-page code");
    std::size_t at = r.err.find("RANFOLD.LNG");
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("RANFOLD.LNG", at + 1), std::string::npos) << "said once: " << r.err;
  }
}

// A file name with an escape sequence reaches the terminal harmless.
TEST_F(Mends, ControlBytesOfNamesAreShownAsQuestionMarks) {
  std::string name = "x\x1b[2Jy.g3";
  fixture::write_file(dir / name, Bytes{0x00, 0x00});
  Result r = ex("-f pbm '" + name + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("x?[2Jy.g3"), std::string::npos) << r.err;
}

// -o makes its directory only when a picture goes into it.
TEST_F(Mends, OutputDirectoryOnlyWhenWrittenTo) {
  fixture::write_file(dir / "NONE.G3", Bytes{0x00, 0x00, 0x00});
  Result r = ex("-f png -o made NONE.G3");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir / "made"));
  fixture::write_file(dir / "ONE.G3", fixture::t4encode(smallpage(9, 40)));
  r = ex("-f png -o made/deeper ONE.G3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "made" / "deeper" / "ONE-1.png"));
}

}  // namespace
}  // namespace ranfold::exporter
