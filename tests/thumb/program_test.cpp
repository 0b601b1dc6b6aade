// ranfold-thumbnailer as a file manager runs it: every sample, of every
// container kind, gives a PNG of its first page in the page's true
// proportions, whose pixels are the exporter's picture of that page averaged
// down by netpbm's pamscale; files without a fax page are refused, or
// handed on to the generic thumbnailer when they are TIFF pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fixture/testfiles.h"

namespace {

namespace fs = std::filesystem;
using ranfold::testing::TempDir;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

int run(const fs::path& dir, const std::string& command) {
  std::string full = "cd '" + dir.string() + "' && (" + command + ") </dev/null";
  int st = std::system(full.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string bin(const char* program) { return std::string(RANFOLD_BIN_DIR) + "/" + program; }

std::uint32_t be32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at]) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
                                    static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]));
}

// The size and dots per inch a PNG file states (IHDR, pHYs in metres).
struct PngFacts {
  int width = 0, height = 0, depth = 0, colour = -1;
  double xdpi = 0, ydpi = 0;
};
PngFacts png_facts(const std::string& s) {
  PngFacts f;
  if (s.size() < 33 || s.compare(1, 3, "PNG") != 0) return f;
  for (std::size_t at = 8; at + 8 <= s.size();) {
    std::uint32_t n = be32(s, at);
    std::string type = s.substr(at + 4, 4);
    if (type == "IHDR") {
      f.width = static_cast<int>(be32(s, at + 8));
      f.height = static_cast<int>(be32(s, at + 12));
      f.depth = static_cast<unsigned char>(s[at + 16]);
      f.colour = static_cast<unsigned char>(s[at + 17]);
    } else if (type == "pHYs" && s[at + 16] == 1) {
      f.xdpi = be32(s, at + 8) * 0.0254;
      f.ydpi = be32(s, at + 12) * 0.0254;
    }
    at += 12 + n;
  }
  return f;
}

// A raw PGM's pixels, after its header.
std::string pgm_pixels(const std::string& s, int& w, int& h) {
  std::istringstream in(s);
  std::string magic;
  int max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P5" || max != 255) return {};
  return s.substr(static_cast<std::size_t>(in.tellg()));
}

std::vector<std::string> samples() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(fs::path(RANFOLD_SOURCE_DIR) / "samples"))
    if (e.path().extension() != ".FAX") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Sample : public ::testing::TestWithParam<std::string> {};

// The thumbnails of a fax at several sizes against the exporter's picture of
// its first page: its shape on paper and its pixels averaged down.
void matches_first_page(const fs::path& fax) {
  TempDir dir;
  // The exporter's picture of page 1, its lines as decoded, with its
  // resolution in pHYs.
  ASSERT_EQ(run(dir.root(), bin("ranfold-export") + " -q -f png --bad decoded -p 1 -o page '" + fax.string() + "'"), 0);
  fs::path page;
  for (auto& e : fs::directory_iterator(dir.root() / "page")) page = e.path();
  PngFacts src = png_facts(slurp(page));
  ASSERT_GT(src.width, 0);
  ASSERT_GT(src.ydpi, 0);
  double wide = src.width / src.xdpi, high = src.height / src.ydpi;
  for (int size : {32, 128, 256, 512}) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(run(dir.root(), bin("ranfold-thumbnailer") + " -s " + std::to_string(size) + " '" + fax.string() + "' thumb.png"), 0);
    PngFacts t = png_facts(slurp(dir.root() / "thumb.png"));
    EXPECT_EQ(t.depth, 8);
    EXPECT_EQ(t.colour, 0);
    EXPECT_EQ(std::max(t.width, t.height), std::min(size, std::max(t.width, t.height) == t.width ? src.width : size));
    EXPECT_LE(std::max(t.width, t.height), size);
    // The shape is the page's on paper, to a pixel of rounding.
    if (wide >= high)
      EXPECT_NEAR(t.height, t.width * high / wide, 1.0);
    else
      EXPECT_NEAR(t.width, t.height * wide / high, 1.0);
    // Its pixels are the page averaged down.
    ASSERT_EQ(run(dir.root(), "pngtopam thumb.png > thumb.pgm && pngtopam '" + page.string() +
                                  "' | pamdepth 255 | pamscale -filter box -width " + std::to_string(t.width) + " -height " +
                                  std::to_string(t.height) + " | pamtopnm > want.pgm"),
              0);
    int tw = 0, th = 0, ww = 0, wh = 0;
    std::string got = pgm_pixels(slurp(dir.root() / "thumb.pgm"), tw, th);
    std::string want = pgm_pixels(slurp(dir.root() / "want.pgm"), ww, wh);
    ASSERT_EQ(tw, ww);
    ASSERT_EQ(th, wh);
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    double sum = 0;
    for (std::size_t i = 0; i < got.size(); ++i) sum += std::abs(static_cast<unsigned char>(got[i]) - static_cast<unsigned char>(want[i]));
    EXPECT_LT(sum / got.size(), 8.0) << "mean difference from pamscale's picture";
  }
}

TEST_P(Sample, FirstPageInTrueProportions) { matches_first_page(fs::path(RANFOLD_SOURCE_DIR) / "samples" / GetParam()); }

// Pages whose TIFF gives its own resolution, or an Orientation that turns
// them a quarter, keep the shape the exporter gives them.
TEST(Thumbnailer, OwnResolutionsAndQuarterTurnsKeepTheirShape) {
  TempDir dir;
  const std::string page = "pbmmake -white 600 300 | pnmpad -black -left 40 -top 20 | pnmpad -white -right 200 -bottom 90";
  struct Case {
    const char* name;
    const char* res;
    const char* orientation;
  } cases[] = {{"superfine.tif", "-xresolution 300 -yresolution 300", "1"},
               {"turned.tif", "-xresolution 204 -yresolution 98", "6"},
               {"turned400.tif", "-xresolution 400 -yresolution 400", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(dir.root(), page + " | pnmtotiff -g4 " + c.res + " > " + c.name + " && tiffset -s 274 " + c.orientation + " " + c.name), 0);
    matches_first_page(dir.root() / c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')) + "_" + info.param.substr(info.param.find('.') + 1); });

// The samples hold a file of every container kind the readers know.
TEST(Samples, CoverEveryContainerKind) {
  TempDir dir;
  std::set<std::string> kinds;
  for (const std::string& name : samples()) {
    fs::path fax = fs::path(RANFOLD_SOURCE_DIR) / "samples" / name;
    ASSERT_EQ(run(dir.root(), bin("ranfold-export") + " --json '" + fax.string() + "' > info.json"), 0);
    std::string json = slurp(dir.root() / "info.json");
    std::size_t at = json.find("\"container\":\"");
    ASSERT_NE(at, std::string::npos);
    std::string kind = json.substr(at + 13, json.find('"', at + 13) - at - 13);
    kinds.insert(kind.substr(0, kind.find('/')));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"Unknown", "ZFax", "QLIIFAX", "SF-MAIL", "KORVEL", "TIFF-F"}));
}

TEST(Thumbnailer, RefusesFilesWithoutAFaxPage) {
  TempDir dir;
  std::ofstream(dir.root() / "note.txt") << "Dear Sir,\nplease find the fax attached.\n";
  const char* files[] = {"note.txt", "missing.g3", "."};
  for (const char* f : files) {
    fs::remove(dir.root() / "out.png");
    EXPECT_EQ(run(dir.root(), bin("ranfold-thumbnailer") + " -s 128 " + f + " out.png 2>err.txt"), 1) << f;
    EXPECT_FALSE(fs::exists(dir.root() / "out.png")) << f;
    EXPECT_NE(slurp(dir.root() / "err.txt").find(f), std::string::npos) << f;
  }
  EXPECT_EQ(run(dir.root(), bin("ranfold-thumbnailer") + " -s 0 a b 2>/dev/null"), 2);
  EXPECT_EQ(run(dir.root(), bin("ranfold-thumbnailer") + " a 2>/dev/null"), 2);
}

// A TIFF that is a colour picture goes to the desktop's generic thumbnailer,
// which draws it in its own shape.
TEST(Thumbnailer, HandsTiffPicturesOnToTheGenericOne) {
  if (!fs::exists("/usr/bin/gdk-pixbuf-thumbnailer")) GTEST_SKIP() << "no generic thumbnailer here";
  TempDir dir;
  ASSERT_EQ(run(dir.root(), "ppmmake rgb:80/20/20 300 100 | pnmtotiff > photo.tif 2>/dev/null"), 0);
  ASSERT_EQ(run(dir.root(), bin("ranfold-thumbnailer") + " -s 128 photo.tif out.png"), 0);
  PngFacts t = png_facts(slurp(dir.root() / "out.png"));
  EXPECT_EQ(t.width, 128);
  EXPECT_NEAR(t.height, 43, 1);
}

}  // namespace
