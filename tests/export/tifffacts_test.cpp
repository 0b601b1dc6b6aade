// TIFF directories whose facts do not hold: byte counts of 0 or none, a tag
// given twice, a strip the end of the file cuts off, a chain of directories
// the end of the file cuts in its link. Each file is read as libtiff reads
// it (tifftopnm is the oracle), and what is missing is said.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::TiffEntry;
using fixture::TiffPage;

constexpr std::uint16_t IMAGEWIDTH = 256, IMAGELENGTH = 257, COMPRESSION = 259, STRIPBYTECOUNTS = 279;

// A page with its directory's values all inside the entries, so that the
// directory ends the file with its link to the next.
TiffPage plainpage(const fixture::Bitmap& b, bool mmr = false) {
  TiffPage p;
  p.data = mmr ? fixture::mmrencode(b) : fixture::t4encode(b);
  p.entries = fixture::fax_entries({.imagelength = static_cast<std::uint32_t>(b.height)});
  std::erase_if(p.entries, [](const TiffEntry& e) { return e.tag == 269 || e.tag == 282 || e.tag == 283 || e.tag == 306; });
  if (mmr)
    for (TiffEntry& e : p.entries)
      if (e.tag == COMPRESSION) e = fixture::tiff_short(COMPRESSION, 4);
  return p;
}

void settag(TiffPage& p, std::uint16_t tag, std::optional<TiffEntry> to) {
  auto it = std::find_if(p.entries.begin(), p.entries.end(), [&](const TiffEntry& e) { return e.tag == tag; });
  ASSERT_NE(it, p.entries.end());
  if (to)
    *it = *to;
  else
    p.entries.erase(it);
}

struct Read {
  Result run;
  std::vector<fixture::Bitmap> pages;
};

Read exported(TempDir& dir, const std::string& name) {
  fs::create_directories(dir / ("out-" + name));
  Read r{run(dir.root(), exporter() + " -f pbm -o out-" + name + " " + name + ".tif"), {}};
  for (int p = 1; fs::exists(dir / ("out-" + name) / (name + "-" + std::to_string(p) + ".pbm")); ++p)
    r.pages.push_back(parse_pnm(slurp(dir / ("out-" + name) / (name + "-" + std::to_string(p) + ".pbm"))));
  return r;
}

std::vector<fixture::Bitmap> libtiff(TempDir& dir, const std::string& name) {
  Result r = run(dir.root(), "tiffsplit " + name + ".tif lt-" + name + "- && for p in lt-" + name +
                                 "-*.tif; do tifftopnm -quiet $p 2>/dev/null; done");
  return parse_pnm_stream(r.out);
}

bool same(const fixture::Bitmap& a, const fixture::Bitmap& b) {
  return a.width == b.width && a.height == b.height && std::equal(a.row(0), a.row(0) + a.stride() * a.height, b.row(0));
}

// A byte count of 0, or none at all: the strip runs up to the directory
// behind it, as libtiff reads it, and the page is whole.
TEST(TiffFacts, StripWithoutByteCountIsReadToWhatFollows) {
  fixture::Bitmap b = fixture::letterpage(fixture::Resolution::NORMAL, 4);
  for (bool none : {false, true}) {
    for (bool mmr : {false, true}) {
      SCOPED_TRACE(std::string(none ? "no count" : "count 0") + (mmr ? ", MMR" : ", MH"));
      TempDir dir;
      TiffPage p = plainpage(b, mmr);
      if (none)
        settag(p, STRIPBYTECOUNTS, std::nullopt);
      else
        settag(p, STRIPBYTECOUNTS, fixture::tiff_long(STRIPBYTECOUNTS, 0));
      fixture::write_file(dir / "f.tif", fixture::tiff_file({p, plainpage(b)}).bytes);
      Read got = exported(dir, "f");
      std::vector<fixture::Bitmap> want = libtiff(dir, "f");
      EXPECT_EQ(got.run.status, 0) << got.run.err;
      ASSERT_EQ(want.size(), 2u);
      ASSERT_EQ(got.pages.size(), 2u) << got.run.err;
      for (int i = 0; i < 2; ++i) EXPECT_TRUE(same(got.pages[i], want[i])) << "page " << i + 1;
      EXPECT_TRUE(same(got.pages[0], b));
    }
  }
}

// A tag given twice is read from its first entry, as libtiff reads it.
TEST(TiffFacts, TagGivenTwiceIsReadAsLibtiffReadsIt) {
  fixture::Bitmap b = fixture::formpage(fixture::Resolution::NORMAL);
  TempDir dir;
  TiffPage p = plainpage(b);
  p.entries.push_back(fixture::tiff_long(IMAGELENGTH, static_cast<std::uint32_t>(b.height / 2)));
  p.entries.push_back(fixture::tiff_short(IMAGEWIDTH, 2048));
  fixture::write_file(dir / "twice.tif", fixture::tiff_file({p}).bytes);
  Result info = run(dir.root(), "tiffinfo twice.tif 2>/dev/null");
  EXPECT_NE(info.out.find("Image Width: 1728 Image Length: " + std::to_string(b.height)), std::string::npos) << info.out;
  Read got = exported(dir, "twice");
  std::vector<fixture::Bitmap> want = libtiff(dir, "twice");
  ASSERT_EQ(want.size(), 1u);
  ASSERT_EQ(got.pages.size(), 1u) << got.run.err;
  EXPECT_TRUE(same(got.pages[0], want[0]));
  Result j = run(dir.root(), exporter() + " --info --json twice.tif");
  EXPECT_NE(j.out.find("\"announced_lines\":" + std::to_string(b.height)), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"width\":1728"), std::string::npos) << j.out;
}

// A strip that runs past the end of the file: its page is kept as far as it
// goes, and the page's warning (the viewer's too, which the bad-input table
// checks) says that its end-of-page code is missing, with or without
// ImageLength.
TEST(TiffFacts, StripCutByTheEndOfTheFileIsSaid) {
  fixture::Bitmap b = fixture::letterpage(fixture::Resolution::NORMAL, 5);
  for (bool length : {true, false}) {
    SCOPED_TRACE(length ? "with ImageLength" : "without ImageLength");
    TempDir dir;
    // The directory first and the data behind it, as fax servers write
    // them, the data cut in the middle of the page.
    TiffPage p = plainpage(b);
    fixture::Bytes data = std::move(p.data);
    p.data.clear();
    TiffEntry offset = fixture::tiff_long(273, 0), count = fixture::tiff_long(STRIPBYTECOUNTS, 0);
    offset.raw = 0;
    count.raw = static_cast<std::uint32_t>(data.size());
    settag(p, 273, offset);
    settag(p, STRIPBYTECOUNTS, count);
    if (!length) settag(p, IMAGELENGTH, std::nullopt);
    std::size_t dirsize = fixture::tiff_file({p}).bytes.size();
    offset.raw = static_cast<std::uint32_t>(dirsize);
    settag(p, 273, offset);
    fixture::Bytes file = fixture::tiff_file({p}).bytes;
    file.insert(file.end(), data.begin(), data.begin() + static_cast<long>(data.size() / 2));
    fixture::write_file(dir / "cut.tif", file);
    Read got = exported(dir, "cut");
    ASSERT_EQ(got.pages.size(), 1u) << got.run.err;
    EXPECT_NE(got.run.err.find("The page has no end-of-page code"), std::string::npos) << got.run.err;
    EXPECT_GT(got.pages[0].height, 10);
  }
}

// The last directory's link to a next one cut off by the end of the file:
// its page is whole and kept, and the file says so.
TEST(TiffFacts, LinkCutByTheEndOfTheFileKeepsThePage) {
  fixture::Bitmap a = fixture::formpage(fixture::Resolution::NORMAL), b = fixture::letterpage(fixture::Resolution::NORMAL, 6);
  TempDir dir;
  fixture::TiffFile f = fixture::tiff_file({plainpage(a), plainpage(b, true)});
  f.bytes.resize(f.bytes.size() - 4);
  fixture::write_file(dir / "link.tif", f.bytes);
  Read got = exported(dir, "link");
  EXPECT_EQ(got.run.status, 0) << got.run.err;
  ASSERT_EQ(got.pages.size(), 2u) << got.run.err;
  EXPECT_TRUE(same(got.pages[0], a));
  EXPECT_TRUE(same(got.pages[1], b));
  EXPECT_NE(got.run.err.find("The file ends inside the link after page 2"), std::string::npos) << got.run.err;
  Result j = run(dir.root(), exporter() + " --info --json link.tif");
  EXPECT_NE(j.out.find("\"notes\":[\"The file ends inside the link after page 2: no page follows it\"]"),
            std::string::npos)
      << j.out;
}

// A directory whose list of strip offsets the end of the file cuts off: the
// page cannot be read, and libtiff reads none either.
TEST(TiffFacts, StripOffsetsPastTheEndAreRefused) {
  TempDir dir;
  ASSERT_EQ(run(dir.root(), "pbmmake -gray 1728 200 | pnmtotiff -g4 -rowsperstrip=20 > whole.tif").status, 0);
  fixture::Bytes b;
  {
    std::string s = slurp(dir / "whole.tif");
    b.assign(s.begin(), s.end());
  }
  ASSERT_GT(b.size(), 8u);
  std::uint32_t ifd = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::uint32_t>(b[7]) << 24;
  ASSERT_LT(ifd + 2u, b.size());
  std::size_t entries = b[ifd] | b[ifd + 1] << 8;
  ASSERT_LE(ifd + 2 + 12 * entries, b.size());
  b.resize(ifd + 2 + 12 * entries);  // the directory's entries and nothing after them
  fixture::write_file(dir / "cut.tif", b);
  EXPECT_NE(run(dir.root(), "tifftopnm cut.tif >/dev/null 2>&1").status, 0);
  Read got = exported(dir, "cut");
  EXPECT_NE(got.run.status, 0);
  EXPECT_NE(got.run.err.find("Page 1 cannot be read"), std::string::npos) << got.run.err;
  EXPECT_TRUE(got.pages.empty());
}

// A page of 400 lines per inch, A4 long: one piece under a page length of
// 297 mm, its pictures as long as the page.
TEST(TiffFacts, SuperfinePageIsCutOnlyForItsLength) {
  TempDir dir;
  ASSERT_EQ(run(dir.root(), "pbmmake -white 3456 4600 | pnmtotiff -g4 -xresolution 400 -yresolution 400 > r400.tif").status, 0);
  fs::create_directories(dir / "out");
  Result r = run(dir.root(), exporter() + " --max-length=297 -f pdf -o out r400.tif");
  ASSERT_EQ(r.status, 0) << r.err;
  Result p = run(dir.root(), "pdfinfo out/r400.pdf");
  EXPECT_NE(p.out.find("Pages:           1\n"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("622.08 x 828 pts"), std::string::npos) << p.out;
  Result half = run(dir.root(), exporter() + " --max-length=150 --info --json r400.tif");
  EXPECT_NE(half.out.find("\"label\":\"1B\""), std::string::npos) << half.out;
  EXPECT_EQ(half.out.find("\"label\":\"1C\""), std::string::npos) << half.out;
}

}  // namespace
}  // namespace ranfold::exporter
