// The output formats, each read back by an independent reader: netpbm's
// pngtopam and tifftopnm, libtiff's tiffinfo, and the P4 layout itself.
#include <gtest/gtest.h>

#include <cstring>

#include "export/output.h"
#include "export/pbmout.h"
#include "export/pngout.h"
#include "export/tiffout.h"
#include "fixture/pages.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// Only the height and the vertical resolution travel with the bits: each row fills a fixed
// SCANBYTES slot, so the bitmap has to be as wide as a scan line. `bits` is sized before the loop
// because toscan gets a bare pointer into it.
Picture picture_of(const fixture::Bitmap& b, int ydpi) {
  Picture p;
  p.height = b.height;
  p.ydpi = ydpi;
  p.bits.resize(static_cast<std::size_t>(b.height) * SCANBYTES);
  for (int y = 0; y < b.height; ++y) fixture::toscan(b, y, p.bits.data() + y * SCANBYTES);
  return p;
}

// Taking the bitmap by value leaves the caller's page whole, so one page can be cropped several
// times. Rows lie one stride after another, so cutting the tail keeps the top `h`; an `h` beyond
// the page's height would append blank bytes instead.
fixture::Bitmap cropped(fixture::Bitmap b, int h) {
  b.height = h;
  b.bits.resize(static_cast<std::size_t>(b.stride()) * h);
  return b;
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// reader program is started on it.
void save(const fs::path& p, const std::vector<Byte>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

// The pHYs chunk's two numbers, pixels per metre.
std::pair<unsigned, unsigned> phys(const std::vector<Byte>& png) {
  // The search starts after the 8-byte signature and slides byte by byte instead of following
  // chunk lengths. From the type at `i` it needs 17 bytes: 4 of type, 4 + 4 of numbers, 1 of unit
  // and 4 of CRC.
  for (std::size_t i = 8; i + 17 <= png.size(); ++i)
    if (std::memcmp(&png[i], "pHYs", 4) == 0) {
      // PNG stores numbers high byte first: 00 00 1F 5F reads as 8031.
      auto be = [&](std::size_t at) {
        return (unsigned(png[at]) << 24) | (unsigned(png[at + 1]) << 16) | (unsigned(png[at + 2]) << 8) | png[at + 3];
      };
      EXPECT_EQ(png[i + 12], 1) << "unit: the metre";
      return {be(i + 4), be(i + 8)};
    }
  // This failure does not stop the test, so a pair that matches no expected value is still
  // returned.
  ADD_FAILURE() << "no pHYs chunk";
  return {0, 0};
}

TEST(Writers, PngIsOneBitGreyWithTheResolution) {
  TempDir dir;
  fixture::Bitmap page = cropped(fixture::letterpage(fixture::Resolution::FINE, 3), 400);
  // Dots per inch divided by 0.0254 and rounded: 196 gives 7716.5, so 7717, and 98 gives 3858. The
  // horizontal 204 gives 8031 for both.
  struct { int ydpi; unsigned ppm; } cases[] = {{196, 7717}, {98, 3858}};
  for (auto c : cases) {
    std::vector<Byte> png;
    std::string problem;
    ASSERT_TRUE(encode_png(picture_of(page, c.ydpi), png, problem)) << problem;
    // The signature (8), IHDR's length and type (4 + 4), and the width and height (4 + 4) put the
    // bit depth at byte 24, with the colour type next.
    EXPECT_EQ(png[24], 1) << "bit depth";
    EXPECT_EQ(png[25], 0) << "colour type grey";
    EXPECT_EQ(phys(png), std::make_pair(8031u, c.ppm));
    save(dir / "p.png", png);
    EXPECT_EQ(read_pnm_of(dir.root(), "pngtopam p.png"), page);
  }
}

// An encoder kept from picture to picture (a file's converter keeps one)
// writes each as one of its own would, a shorter one after a longer one too.
TEST(Writers, PngEncoderKeptBetweenPicturesWritesEachAlike) {
  fixture::Bitmap letter = fixture::letterpage(fixture::Resolution::FINE, 3);
  PngEncoder kept;
  // The heights fall, rise past the first and drop to a single row, so rows or sizes left over
  // from an earlier picture would show as a difference.
  for (int rows : {400, 120, 700, 1}) {
    fixture::Bitmap page = cropped(letter, rows);
    std::vector<Byte> once, again;
    std::string problem;
    ASSERT_TRUE(encode_png(picture_of(page, 196), once, problem)) << problem;
    ASSERT_TRUE(kept.encode(picture_of(page, 196), again, problem)) << problem;
    EXPECT_TRUE(again == once) << rows << " rows";
    // Two empty results would also compare equal; this rules that out.
    EXPECT_GT(once.size(), 50u);
  }
}

TEST(Writers, PngRefusesAnEmptyPicture) {
  std::vector<Byte> png;
  std::string problem;
  EXPECT_FALSE(encode_png(Picture{}, png, problem));
  EXPECT_NE(problem.find("at least one line"), std::string::npos);
}

TEST(Writers, PbmIsRawWithBlackSet) {
  TempDir dir;
  fixture::Bitmap page = cropped(fixture::formpage(fixture::Resolution::NORMAL), 300);
  std::vector<Byte> pbm = encode_pbm(picture_of(page, 98));
  std::string head = "P4\n1728 300\n";
  ASSERT_GE(pbm.size(), head.size());
  EXPECT_EQ(std::string(pbm.begin(), pbm.begin() + static_cast<long>(head.size())), head);
  // A row of 1728 pixels takes 216 bytes, so the file is 12 bytes of header and 64800 of picture,
  // with nothing after it.
  EXPECT_EQ(pbm.size(), head.size() + 216u * 300);
  save(dir / "p.pbm", pbm);
  EXPECT_EQ(read_pnm_of(dir.root(), "pamtopnm p.pbm"), page);
}

TEST(Writers, TiffHoldsEveryPageInGroup4WithItsTags) {
  TempDir dir;
  std::vector<fixture::Bitmap> pages = {cropped(fixture::letterpage(fixture::Resolution::FINE, 1), 500),
                                        cropped(fixture::darkpage(fixture::Resolution::NORMAL), 300),
                                        cropped(fixture::formpage(fixture::Resolution::FINE), 200)};
  int ydpi[] = {196, 98, 196};
  std::string problem;
  std::unique_ptr<TiffDoc> doc = new_tiff_doc(problem);
  ASSERT_NE(doc, nullptr) << problem;
  for (int i = 0; i < 3; ++i) {
    // Only the first page carries a station name and a date; the others pass empty strings.
    PageTags tags{i == 0 ? "STATION 9" : "", i == 0 ? "1997:03:05 14:30:00" : ""};
    ASSERT_TRUE(doc->add_page(picture_of(pages[i], ydpi[i]), tags, problem)) << problem;
  }
  std::vector<Byte> bytes;
  ASSERT_TRUE(doc->finish(bytes, problem)) << problem;
  save(dir / "d.tif", bytes);
  Result info = run(dir.root(), "tiffinfo d.tif");
  ASSERT_EQ(info.status, 0) << info.err;
  // The total in "0-3" is never passed to add_page, so the document itself has to supply it.
  for (const char* want : {"Page Number: 0-3", "Page Number: 1-3", "Page Number: 2-3",
                           "Resolution: 204, 196 pixels/inch", "Resolution: 204, 98 pixels/inch",
                           "Compression Scheme: CCITT Group 4", "FillOrder: msb-to-lsb",
                           "Photometric Interpretation: min-is-white", "DocumentName: STATION 9",
                           "DateTime: 1997:03:05 14:30:00", "Image Width: 1728 Image Length: 300"})
    EXPECT_NE(info.out.find(want), std::string::npos) << want << "\n" << info.out;
  std::size_t dirs = 0;
  // The extra step past each match keeps find from returning the same heading forever.
  for (std::size_t at = 0; (at = info.out.find("=== TIFF directory", at)) != std::string::npos; ++at) ++dirs;
  EXPECT_EQ(dirs, 3u);
  Result pnm = run(dir.root(), "tifftopnm d.tif");
  ASSERT_EQ(pnm.status, 0) << pnm.err;
  // tifftopnm writes the pages one after another into a single stream, so this checks their order
  // as well as their pixels.
  EXPECT_EQ(parse_pnm_stream(pnm.out), pages);
}

TEST(Writers, TiffDatesFromTheFaxsOwnForm) {
  // Two-digit years from 80 up belong to the 1900s and lower ones to the 2000s, so 79 becomes
  // 2079. Text that does not fit the form as a whole, down to one trailing character, gives an
  // empty string.
  struct { const char* fax; const char* tiff; } cases[] = {
      {"05-Mar-97 14:30", "1997:03:05 14:30:00"},
      {"31-Dec-79 23:59", "2079:12:31 23:59:00"},
      {"01-Jan-80 00:00", "1980:01:01 00:00:00"},
      {"22-Dec-26 18:40", "2026:12:22 18:40:00"},
      {"05-Mrz-97 14:30", ""},
      {"05-arM-97 14:30", ""},
      {"32-Mar-97 14:30", ""},
      {"05-Mar-97 24:30", ""},
      {"05-Mar-97 14:30x", ""},
      {"STATION 9", ""},
      {"", ""},
  };
  for (auto c : cases) EXPECT_EQ(tiff_datetime(c.fax), c.tiff) << c.fax;
}

TEST(Writers, CommitLeavesOnlyTheFinishedFile) {
  TempDir dir;
  Outputs out;
  std::string problem;
  std::string name = (dir / "x.pbm").string();
  ASSERT_TRUE(out.commit(name, {1, 2, 3}, problem)) << problem;
  EXPECT_EQ(slurp(name), std::string("\x01\x02\x03"));
  std::size_t files = 0;
  // The expected file counts 1 and any other 100, so the sum is 1 only when x.pbm stands there
  // alone.
  for (auto& e : fs::directory_iterator(dir.root())) files += e.path().filename() == "x.pbm" ? 1 : 100;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  // The same Outputs object must serve the whole run, since it is what remembers the names
  // committed.
  EXPECT_FALSE(out.may_write(name, problem)) << "a picture of this run is not replaced";
  EXPECT_NE(problem.find("already written in this run"), std::string::npos);
}

TEST(Writers, NoInputIsReplaced) {
  TempDir dir;
  std::string fax = (dir / "FAX.001").string();
  std::ofstream(fax) << "fax";
  Outputs out;
  // Inputs have to be registered before may_write is asked about them.
  out.add_input(fax);
  std::string problem;
  EXPECT_FALSE(out.may_write(fax, problem));
  EXPECT_NE(problem.find("one of the fax files"), std::string::npos);
  EXPECT_TRUE(out.may_write((dir / "FAX-1.png").string(), problem));
}

TEST(Writers, AFailedCommitLeavesNothing) {
  TempDir dir;
  Outputs out;
  std::string problem;
  EXPECT_FALSE(out.commit((dir / "missing" / "x.png").string(), {1}, problem));
  EXPECT_NE(problem.find("cannot create"), std::string::npos) << problem;
  // An empty root shows that commit neither made the missing folder nor left a partial file.
  EXPECT_TRUE(fs::is_empty(dir.root()));
}

}  // namespace
}  // namespace ranfold::exporter
