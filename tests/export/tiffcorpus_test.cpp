// TIFF fax files as libtiff's tools, fax2tiff and ImageMagick write them, in
// both byte orders, in one strip a page and in many, in every compression:
// each page the exporter writes is the page libtiff decodes from the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "fixture/containers.h"
#include "fixture/corpus.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

class TiffCorpus : public ::testing::Test {
 protected:
  static TempDir* dir;
  static std::vector<std::string> names;
  static std::vector<std::pair<std::string, std::string>> refusals;  // name, reason

  static void SetUpTestSuite() {
    dir = new TempDir;
    Result r = run(dir->root(), "sh '" RANFOLD_SOURCE_DIR "/tools/tiffcorpus.sh' corpus");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream list(dir->root() / "corpus" / "list");
    for (std::string n; std::getline(list, n);) names.push_back(n);
    std::ifstream refused(dir->root() / "corpus" / "refused");
    for (std::string n; std::getline(refused, n);)
      refusals.emplace_back(n.substr(0, n.find('|')), n.substr(n.find('|') + 1));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
    names.clear();
    refusals.clear();
  }

  static fs::path tif(const std::string& name) { return dir->root() / "corpus" / "tif" / (name + ".tif"); }

  // The pages the exporter writes as PBM pictures, in page order.
  static std::vector<fixture::Bitmap> exported(const std::string& name, std::vector<std::string>& labels) {
    fs::path out = dir->root() / ("out-" + name);
    fs::create_directories(out);
    Result r = run(dir->root(), exporter() + " -q -f pbm -o '" + out.string() + "' '" + tif(name).string() + "'");
    EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
    std::map<int, fs::path> byno;
    std::string stem = name + "-";
    for (const auto& e : fs::directory_iterator(out)) {
      std::string f = e.path().filename().string();
      if (f.rfind(stem, 0) == 0 && f.size() > stem.size() + 4) byno[std::atoi(f.c_str() + stem.size())] = e.path();
    }
    std::vector<fixture::Bitmap> pages;
    for (const auto& [no, f] : byno) {
      pages.push_back(parse_pnm(slurp(f)));
      labels.push_back(std::to_string(no));
    }
    return pages;
  }
};

TempDir* TiffCorpus::dir = nullptr;
std::vector<std::string> TiffCorpus::names;
std::vector<std::pair<std::string, std::string>> TiffCorpus::refusals;

// The first row where two pictures differ, -1 when they are the same.
int firstdiff(const fixture::Bitmap& a, const fixture::Bitmap& b) {
  if (a.width != b.width) return -2;
  int rows = std::min(a.height, b.height);
  for (int y = 0; y < rows; ++y)
    if (!std::equal(a.row(y), a.row(y) + a.stride(), b.row(y))) return y;
  return a.height == b.height ? -1 : rows;
}

TEST_F(TiffCorpus, EveryPageIsTheOneLibtiffDecodes) {
  // Every tool's pages: wide ones, 300 in a file, every Orientation, tiles.
  ASSERT_GE(names.size(), 120u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<fixture::Bitmap> want = parse_pnm_stream(slurp(dir->root() / "corpus" / "want" / (name + ".pnm")));
    std::vector<std::string> labels;
    std::vector<fixture::Bitmap> got = exported(name, labels);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].width, want[i].width) << "page " << i + 1;
      EXPECT_EQ(got[i].height, want[i].height) << "page " << i + 1;
      EXPECT_EQ(firstdiff(got[i], want[i]), -1) << "page " << i + 1;
    }
  }
}

// A file that is not read says why, in the words of its reason.
TEST_F(TiffCorpus, RefusedFilesSayWhy) {
  ASSERT_GE(refusals.size(), 3u);
  for (const auto& [name, reason] : refusals) {
    SCOPED_TRACE(name);
    fs::path out = dir->root() / ("refused-" + name);
    fs::create_directories(out);
    Result r = run(dir->root(), exporter() + " -f pbm -o '" + out.string() + "' '" + tif(name).string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out));
  }
}

// What libtiff's tiffinfo says of each directory: its width and length, how
// it is stored and which way it is meant to be seen.
struct DirFacts {
  int width = 0, length = 0, orientation = 1;
  std::string compression;
};

std::string compressionof(const std::string& scheme, bool twodim) {
  static const std::map<std::string, std::string> names = {
      {"None", "none"},         {"CCITT modified Huffman RLE", "MH"}, {"CCITT RLE", "MH"}, {"CCITT Group 4", "MMR"},
      {"PackBits", "PackBits"}, {"LZW", "LZW"},                       {"AdobeDeflate", "Deflate"},
      {"Deflate", "Deflate"}};
  if (scheme == "CCITT Group 3") return twodim ? "MR" : "MH";
  auto it = names.find(scheme);
  return it != names.end() ? it->second : scheme;
}

std::vector<DirFacts> tiffinfo_facts(const fs::path& dir, const fs::path& file) {
  static const char* const turns[] = {"row 0 top, col 0 lhs",    "row 0 top, col 0 rhs",    "row 0 bottom, col 0 rhs",
                                      "row 0 bottom, col 0 lhs", "row 0 lhs, col 0 top",    "row 0 rhs, col 0 top",
                                      "row 0 rhs, col 0 bottom", "row 0 lhs, col 0 bottom"};
  Result r = run(dir, "tiffinfo '" + file.string() + "' 2>/dev/null");
  std::vector<DirFacts> out;
  std::string scheme;
  bool twodim = false;
  auto close = [&] {
    if (!out.empty()) out.back().compression = compressionof(scheme, twodim);
  };
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("TIFF Directory at offset") != std::string::npos) {
      close();
      out.emplace_back();
      scheme.clear();
      twodim = false;
    } else if (out.empty()) {
      continue;
    } else if (std::sscanf(line.c_str(), "  Image Width: %d Image Length: %d", &out.back().width, &out.back().length) == 2) {
    } else if (line.rfind("  Compression Scheme: ", 0) == 0) {
      scheme = line.substr(22);
    } else if (line.rfind("  Group 3 Options:", 0) == 0) {
      twodim = line.find("2-d encoding") != std::string::npos;
    } else if (line.rfind("  Orientation: ", 0) == 0) {
      for (int i = 0; i < 8; ++i)
        if (line.substr(15) == turns[i]) out.back().orientation = i + 1;
    }
  }
  close();
  return out;
}

// --info on every file names each page's compression, width, lines and
// Orientation as libtiff reads them from its directory.
TEST_F(TiffCorpus, InfoNamesEachPageAsLibtiffDoes) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<DirFacts> want = tiffinfo_facts(dir->root(), tif(name));
    Result r = run(dir->root(), exporter() + " --info --json '" + tif(name).string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json j;
    std::string why;
    ASSERT_TRUE(parse_json(r.out, j, why)) << why;
    ASSERT_EQ(j["pages"].items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      const Json& p = j["pages"][i];
      EXPECT_EQ(p["coding"].text, want[i].compression) << "page " << i + 1;
      EXPECT_EQ(p["width"].number, want[i].width) << "page " << i + 1;
      EXPECT_EQ(p["announced_lines"].number, want[i].length) << "page " << i + 1;
      EXPECT_EQ(p["orientation"].number, want[i].orientation) << "page " << i + 1;
      EXPECT_EQ(p["bad_lines"].number, 0) << "page " << i + 1;
    }
  }
}

// A page of 300 or 400 pixels per inch keeps its resolution in every
// picture: TIFF tags, the PNG's pixel size, the PDF's page size.
TEST_F(TiffCorpus, PicturesCarryTheResolutionAcross) {
  for (const char* f : {"png", "tiff", "pdf"}) {
    fs::path out = dir->root() / (std::string("res-") + f);
    fs::create_directories(out);
    Result r = run(dir->root(), exporter() + " -q -f " + f + " -o '" + out.string() + "' '" + tif("w2432-g4").string() +
                                  "' '" + tif("w3456-g3-1d").string() + "'");
    ASSERT_EQ(r.status, 0) << f << "\n" << r.err;
  }
  Result t = run(dir->root(), "tiffinfo res-tiff/w2432-g4.tif res-tiff/w3456-g3-1d.tif");
  EXPECT_NE(t.out.find("Image Width: 2432"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("Resolution: 300, 196 pixels/inch"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("Image Width: 3456"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("Resolution: 400, 196 pixels/inch"), std::string::npos) << t.out;
  // pHYs: pixels per metre across and down, unit 1.
  std::string png = slurp(dir->root() / "res-png" / "w2432-g4-1.png");
  std::size_t at = png.find("pHYs");
  ASSERT_NE(at, std::string::npos);
  auto be32 = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(png[i]) << 24 | static_cast<unsigned char>(png[i + 1]) << 16 |
                                 static_cast<unsigned char>(png[i + 2]) << 8 | static_cast<unsigned char>(png[i + 3]));
  };
  EXPECT_EQ(be32(at + 4), 11811u);  // 300 per inch
  // 3456 pixels at 400 per inch: 8.64 inches, 622.08 points across.
  Result p = run(dir->root(), "pdfinfo res-pdf/w3456-g3-1d.pdf");
  EXPECT_NE(p.out.find("622.08 x"), std::string::npos) << p.out;
}

// The three pages of a big-endian Group 3 file, as --info --json lists them.
TEST_F(TiffCorpus, MotorolaGroup3PagesAreListed) {
  Result r = run(dir->root(), exporter() + " --info --json '" + tif("B-g3-1d").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j;
  std::string why;
  ASSERT_TRUE(parse_json(r.out, j, why)) << why << "\n" << r.out;
  EXPECT_EQ(j["container"].text, "TIFF-F/h");
  ASSERT_EQ(j["pages"].items.size(), 3u);
  const int rows[] = {260, 300, 220};
  for (int i = 0; i < 3; ++i) {
    const Json& p = j["pages"][static_cast<std::size_t>(i)];
    EXPECT_EQ(p["lines"].number, rows[i]);
    EXPECT_EQ(p["announced_lines"].number, rows[i]);
    EXPECT_EQ(p["bad_lines"].number, 0);
    EXPECT_EQ(p["coding"].text, "MH");
    EXPECT_EQ(p["width"].number, 1728);
    EXPECT_TRUE(p["warnings"].items.empty());
  }
  // And the other codings and widths as their directories give them.
  const std::pair<const char*, std::pair<const char*, int>> others[] = {
      {"B-g3-2d-strips", {"MR", 1728}}, {"L-g4", {"MMR", 1728}}, {"w1216-g3-2d", {"MR", 1216}},
      {"w3456-g4", {"MMR", 3456}},      {"w2048-g3-1d", {"MH", 2048}}};
  for (const auto& [name, want] : others) {
    Result o = run(dir->root(), exporter() + " --info --json '" + tif(name).string() + "'");
    ASSERT_TRUE(parse_json(o.out, j, why)) << why;
    EXPECT_EQ(j["pages"][0]["coding"].text, want.first) << name;
    EXPECT_EQ(j["pages"][0]["width"].number, want.second) << name;
    EXPECT_EQ(j["pages"][0]["bad_lines"].number, 0) << name;
  }
}

// A grey page between two fax pages is named and left out; the two fax
// pages keep their numbers in the file.
TEST_F(TiffCorpus, GreyPageIsLeftOut) {
  Result info = run(dir->root(), exporter() + " --info --json '" + tif("grey").string() + "'");
  ASSERT_EQ(info.status, 0) << info.err;
  Json j;
  std::string why;
  ASSERT_TRUE(parse_json(info.out, j, why)) << why;
  ASSERT_EQ(j["pages"].items.size(), 2u);
  EXPECT_EQ(j["pages"][0]["label"].text, "1");
  EXPECT_EQ(j["pages"][1]["label"].text, "3");
  ASSERT_EQ(j["dropped"].items.size(), 1u);
  EXPECT_EQ(j["dropped"][0]["label"].text, "2");
  EXPECT_EQ(j["dropped"][0]["warning"].text, "Page 2 is not a black-and-white page");

  fs::path out = dir->root() / "grey-out";
  fs::create_directories(out);
  Result r = run(dir->root(), exporter() + " -f pbm -o '" + out.string() + "' '" + tif("grey").string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("page 2: Page 2 is not a black-and-white page"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(out / "grey-1.pbm"));
  EXPECT_FALSE(fs::exists(out / "grey-2.pbm"));
  EXPECT_TRUE(fs::exists(out / "grey-3.pbm"));
  // Pages 1 and 3 are the fax pages the file was made of.
  std::vector<fixture::Bitmap> want = parse_pnm_stream(slurp(dir->root() / "corpus" / "want" / "B-g3-1d.pnm"));
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(firstdiff(parse_pnm(slurp(out / "grey-1.pbm")), want[0]), -1);
  EXPECT_EQ(firstdiff(parse_pnm(slurp(out / "grey-3.pbm")), want[2]), -1);
}

}  // namespace
}  // namespace ranfold::exporter

namespace ranfold::exporter {
namespace {

using namespace testing;

// The benchmark's 99 pages as libtiff writes them again: each page's data
// ends where its strip does, with the next directory right behind it, and
// no page has a damaged line.
TEST(TiffStrips, LibtiffCopyOfTheBenchmarkHasNoDamagedLine) {
  TempDir dir;
  std::vector<fixture::CorpusPage> pages = fixture::corpus();
  fixture::write_file(dir / "corpus.tif", fixture::corpus_tiff(pages));
  ASSERT_EQ(run(dir.root(), "tiffcp -c g3 corpus.tif lib.tif").status, 0);
  Result r = run(dir.root(), exporter() + " --info --json lib.tif");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j;
  std::string why;
  ASSERT_TRUE(parse_json(r.out, j, why)) << why;
  ASSERT_EQ(j["pages"].items.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Json& p = j["pages"][i];
    EXPECT_EQ(p["bad_lines"].number, 0) << "page " << i + 1;
    EXPECT_EQ(p["lines"].number, pages[i].image.height) << "page " << i + 1;
    EXPECT_TRUE(p["warnings"].items.empty()) << "page " << i + 1;
  }
}

}  // namespace
}  // namespace ranfold::exporter


namespace ranfold::exporter {
namespace {

using namespace testing;

fixture::Bitmap rowsof(const fixture::Bitmap& b, int from, int to) {
  fixture::Bitmap part(b.width, to - from);
  std::copy(b.row(from), b.row(to), part.row(0));
  return part;
}

// Strips stored in another order than listed, with other bytes between
// them: the page is its strips in the order listed, each exactly as long as
// its byte count, and nothing else.
TEST(TiffStrips, StripsAreReadInTheirListedOrderWhereverTheyLie) {
  TempDir dir;
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::NORMAL, 3);
  page.height = 400;
  page.bits.resize(static_cast<std::size_t>(page.stride()) * page.height);
  page.fill(0, 150, 1728, 100);  // black across the strip boundary at row 200
  fixture::EncodeOptions noend;
  noend.rtc = false;
  fixture::Bytes first = fixture::t4encode(rowsof(page, 0, 200), noend);
  fixture::Bytes second = fixture::t4encode(rowsof(page, 200, 400), noend);
  const fixture::Bytes junk(37, 0xFF);  // read as codes, it would spoil the page
  fixture::TiffPage tp;
  tp.data = second;
  tp.data.insert(tp.data.end(), junk.begin(), junk.end());
  tp.data.insert(tp.data.end(), first.begin(), first.end());
  fixture::FaxTags tags;
  tags.imagelength = 400;
  auto entries = [&](std::uint32_t at) {
    std::vector<fixture::TiffEntry> e;
    for (const fixture::TiffEntry& t : fixture::fax_entries(tags)) {
      if (t.tag == 273)
        e.push_back(fixture::tiff_entry(273, fixture::T_LONG,
                                        {at + static_cast<std::uint32_t>(second.size() + junk.size()), at}));
      else if (t.tag == 279)
        e.push_back(fixture::tiff_entry(279, fixture::T_LONG,
                                        {static_cast<std::uint32_t>(first.size()), static_cast<std::uint32_t>(second.size())}));
      else
        e.push_back(t);
    }
    return e;
  };
  tp.entries = entries(0);
  std::uint32_t at = fixture::tiff_file({tp}).data[0];
  tp.entries = entries(at);
  fixture::TiffFile f = fixture::tiff_file({tp});
  ASSERT_EQ(f.data[0], at);
  fixture::write_file(dir / "STRIPS.TIF", f.bytes);
  Result r = run(dir.root(), exporter() + " -f pbm STRIPS.TIF");
  ASSERT_EQ(r.status, 0) << r.err;
  fixture::Bitmap got = parse_pnm(slurp(dir / "STRIPS-1.pbm"));
  EXPECT_EQ(got.height, 400);
  EXPECT_TRUE(got == page);
  Result info = run(dir.root(), exporter() + " --info --json STRIPS.TIF");
  Json j;
  std::string why;
  ASSERT_TRUE(parse_json(info.out, j, why)) << why;
  EXPECT_EQ(j["pages"][0]["bad_lines"].number, 0);
  EXPECT_TRUE(j["pages"][0]["warnings"].items.empty());
}

}  // namespace
}  // namespace ranfold::exporter
