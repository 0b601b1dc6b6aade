// The search of the page view, as a user meets it headless: words set with
// a real font on three pages, a word that only the third holds, the view
// that goes there and frames it; the next and the previous hit; and what a
// search says when the text recognition has no data to read with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/search.h"
#include "fixture/containers.h"
#include "fixture/corpus.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

constexpr char VIEW[] = "env RANFOLD_VIEW=page RANFOLD_SIZE=800x600";
constexpr char FIRST[] = "Invoice number 4711 from Harbour Shipping";
constexpr char SECOND[] = "The quick brown fox jumps over the lazy dog";
constexpr char THIRD[] = "Please call Margaret about the October delivery";

// A page of normal resolution with two lines of DejaVu Sans at 12 points.
fixture::Bitmap textpage(const fs::path& dir, const std::string& a, const std::string& b) {
  std::string cmd = "cd '" + dir.string() +
                    "' && convert -size 1728x350 -units PixelsPerInch -density 204x98 xc:white -font DejaVu-Sans "
                    "-pointsize 12 -fill black -annotate +120+100 '" + a + "' -annotate +120+160 '" + b +
                    "' -monochrome pbm:page.pbm";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return fixture::readpbm((dir / "page.pbm").string());
}

// Three pages; only the third holds "Margaret", the first and the third
// hold "delivery" or "Invoice" as the text says.
fs::path threepages(const TempDir& dir) {
  fs::path d = dir.root();
  std::vector<fixture::CorpusPage> pages;
  pages.push_back(fixture::corpuspage(textpage(d, FIRST, SECOND), false));
  pages.push_back(fixture::corpuspage(textpage(d, SECOND, SECOND), false));
  pages.push_back(fixture::corpuspage(textpage(d, FIRST, THIRD), false));
  return writefax(d, "THREE.TIF", fixture::corpus_tiff(pages));
}

// The keys that type the text, one token a character.
std::string typing(const std::string& text) {
  std::string keys;
  for (char c : text) keys += (c == ' ' ? std::string("Space") : std::string(1, c)) + " ";
  return keys;
}

std::vector<Picture> shots(const TempDir& dir, const fs::path& fax, const std::vector<std::string>& steps,
                           const std::string& prefix = VIEW) {
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i) script += steps[i] + " " + snapname(dir.root(), static_cast<int>(i)) + " ";
  Result r = viewer(dir.root(), {fax.filename().string()}, script, prefix);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Picture> out;
  for (std::size_t i = 0; i < steps.size(); ++i) out.push_back(picture(snapfile(dir.root(), static_cast<int>(i))));
  return out;
}

// Where two pictures of one size differ: the box around it, empty when
// they do not.
struct Diff {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool none() const { return right < 0; }
};
Diff differ(const Picture& a, const Picture& b, int from) {
  Diff d;
  for (int y = from; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * a.width + x;
      if (a.grey[i] == b.grey[i]) continue;
      d.left = std::min(d.left, x), d.top = std::min(d.top, y);
      d.right = std::max(d.right, x), d.bottom = std::max(d.bottom, y);
    }
  return d;
}

// Row y of the picture from x0 to x1 is black throughout: a frame's edge.
bool blackrow(const Picture& p, int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x)
    if (p.grey[static_cast<std::size_t>(y) * p.width + x] != 0) return false;
  return true;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef RANFOLD_OCR
    GTEST_SKIP() << "built without text recognition";
#endif
  }
};

// Below the status row and the notice line under it the page is drawn alone.
constexpr int PAGEFROM = 32;

TEST_F(Search, FindsAWordOnlyOnTheThirdPageAndFramesIt) {
  TempDir dir;
  fs::path fax = threepages(dir);
  // The search starts on page 1 while no page is read yet; the script waits
  // for it to end, as a user who watches the screen.
  std::vector<Picture> s = shots(dir, fax, {"Ctrl+F " + typing("margaret") + "Enter await", "+ +"});
  std::vector<Picture> plain = shots(dir, fax, {"+ +"});
  ASSERT_TRUE(s[0].ok() && plain[0].ok());
  EXPECT_TRUE(has(pagetext(s[0], 0), " p.3/3")) << pagetext(s[0], 0);
  EXPECT_EQ(pagetext(s[0], 1), "\"margaret\": hit 1 of 1 on page 3");
  // The frame is all that the search adds to page 3: one box around the
  // word, where the text set it (from x = 120, the line's baseline at 160
  // of the page's 350 lines, each two pixels high, at 800/1728 of its size,
  // the page centred down the view under the status row), its edges black.
  Diff d = differ(s[0], plain[0], PAGEFROM);
  ASSERT_FALSE(d.none()) << "no frame drawn";
  double k = 800.0 / 1728;
  EXPECT_GT(d.left, 120 * k + 20) << "Margaret is not the first word";
  EXPECT_LT(d.right, 120 * k + 250) << "the frame holds one word";
  EXPECT_LT(d.bottom - d.top, 30) << "the frame holds one line";
  long baseline = 16 + (584 - std::lround(700 * k)) / 2 + std::lround(320 * k);
  EXPECT_LT(d.top, baseline - 4);
  EXPECT_GT(d.bottom, baseline);
  EXPECT_TRUE(blackrow(s[0], d.top, d.left, d.right));
  EXPECT_TRUE(blackrow(s[0], d.bottom, d.left, d.right));
}

TEST_F(Search, NextAndPreviousHitGoRoundThePages) {
  TempDir dir;
  fs::path fax = threepages(dir);
  // "Invoice" is on pages 1 and 3: from page 1 the first hit is there, F3
  // and n go to page 3 and round to page 1, Shift+F3 and N back.
  std::vector<Picture> s =
      shots(dir, fax, {"Ctrl+F " + typing("invoice") + "Enter await", "F3 await", "n await", "Shift+F3 await",
                       "N await", "N await"});
  std::vector<std::string> pages = {"1", "3", "1", "3", "1", "3"};
  for (std::size_t i = 0; i < s.size(); ++i) {
    ASSERT_TRUE(s[i].ok()) << i;
    EXPECT_TRUE(has(pagetext(s[i], 0), " p." + pages[i] + "/3")) << i << ": " << pagetext(s[i], 0);
    EXPECT_EQ(pagetext(s[i], 1), "\"invoice\": hit 1 of 1 on page " + pages[i]) << i;
  }
}

TEST_F(Search, AWordOnNoPageIsSaidSo) {
  TempDir dir;
  fs::path fax = threepages(dir);
  std::vector<Picture> s = shots(dir, fax, {"Ctrl+F " + typing("zebra") + "Enter await"});
  ASSERT_TRUE(s[0].ok());
  EXPECT_TRUE(has(pagetext(s[0], 0), " p.1/3")) << pagetext(s[0], 0);
  EXPECT_EQ(pagetext(s[0], 1), "Warning: \"zebra\" is on no page of this fax");
}

TEST_F(Search, WithoutLanguageDataItSaysWhatToInstall) {
  TempDir dir;
  fs::path fax = threepages(dir);
  fs::create_directories(dir.root() / "nodata");
  std::string prefix = std::string(VIEW) + " TESSDATA_PREFIX=" + (dir.root() / "nodata").string();
  std::vector<Picture> s = shots(dir, fax, {"Ctrl+F " + typing("margaret") + "Enter await", "Esc"}, prefix);
  ASSERT_TRUE(s[0].ok() && s[1].ok());
  EXPECT_EQ(pagetext(s[1], 1), "Warning: Search: the text recognition has no data for the language 'eng'");
  std::vector<std::string> rows = ranfold::searchproblem(
      "the text recognition has no data for the language 'eng' (on Debian: apt install tesseract-ocr-eng)");
  std::string all;
  for (const std::string& r : rows) all += r + " ";
  EXPECT_TRUE(has(all, "apt install tesseract-ocr-eng")) << all;
  EXPECT_NE(s[0], s[1]) << "the panel tells it whole, until a key closes it";
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.1/3")) << "the page stays";
}

}  // namespace
}  // namespace ranfold::e2e
