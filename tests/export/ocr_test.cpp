// The recognised text of pages the test sets with a real font: the PDF's
// invisible text layer read back by poppler over an image left as it was,
// the text files, --json's text, and what a missing language says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "export/pdfout.h"
#include "export/pdftext.h"
#include "fixture/containers.h"
#include "fixture/corpus.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using ::testing::HasSubstr;

constexpr char FIRST[] = "Invoice number 4711 from Harbour Shipping";
constexpr char SECOND[] = "The quick brown fox jumps over the lazy dog";
constexpr char THIRD[] = "Please call Margaret about the October delivery";

// A page of two lines set in DejaVu Sans at 12 points, as a fax machine
// scans it at normal or fine resolution; speckled, a scan's dust.
fixture::Bitmap text_page(const fs::path& dir, bool fine, const std::string& a, const std::string& b,
                          bool speckled = false) {
  int h = fine ? 700 : 350;
  std::string y = fine ? "196" : "98";
  std::string cmd = "convert -size 1728x" + std::to_string(h) + " -units PixelsPerInch -density 204x" + y +
                    " xc:white -font DejaVu-Sans -pointsize 12 -fill black -annotate +120+" +
                    (fine ? "200" : "100") + " '" + a + "' -annotate +120+" + (fine ? "320" : "160") + " '" + b +
                    "'" + (speckled ? " -seed 5 -attenuate 0.04 +noise Impulse -colorspace gray -threshold 50%" : "") +
                    " -monochrome pbm:page.pbm";
  Result r = run(dir, cmd);
  EXPECT_EQ(r.status, 0) << r.err;
  return fixture::readpbm((dir / "page.pbm").string());
}

// A TIFF-F fax of the pages, coded by the project's own fixture coder.
void write_fax(const fs::path& path, const std::vector<std::pair<fixture::Bitmap, bool>>& pages) {
  std::vector<fixture::CorpusPage> coded;
  for (const auto& [image, fine] : pages) coded.push_back(fixture::corpuspage(image, fine));
  fixture::write_file(path, fixture::corpus_tiff(coded));
}

// Runs of blanks as one space, so the words and their order are compared.
std::string words_of(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("[ \t\r\n\f]+"), " "), std::regex("^ | $"), "");
}

// The raw bytes of page k's image, as qpdf reads them.
std::string image_data(const fs::path& dir, const std::string& pdf, int k) {
  Result pages = run(dir, "qpdf --show-pages " + pdf);
  std::smatch m;
  if (!std::regex_search(pages.out, m, std::regex("page " + std::to_string(k) + ": ([0-9]+) 0 R"))) return "";
  Result page = run(dir, "qpdf --show-object=" + m[1].str() + " " + pdf);
  if (!std::regex_search(page.out, m, std::regex("/Im0 ([0-9]+) 0 R"))) return "";
  return run(dir, "qpdf --show-object=" + m[1].str() + " --raw-stream-data " + pdf).out;
}

class Recognition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifndef RANFOLD_OCR
    GTEST_SKIP() << "built without text recognition";
#endif
    dir_ = new TempDir;
    fs::path d = dir_->root();
    write_fax(d / "FINE.TIF", {{text_page(d, true, FIRST, SECOND), true}});
    write_fax(d / "MIXED.TIF",
              {{text_page(d, true, FIRST, SECOND), true}, {text_page(d, false, THIRD, SECOND, true), false}});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
#ifndef RANFOLD_OCR
    GTEST_SKIP() << "built without text recognition";
#endif
  }
  static TempDir* dir_;
};

TempDir* Recognition::dir_ = nullptr;

TEST_F(Recognition, SearchablePdfKeepsItsImageAndGivesTheWords) {
  const fs::path& d = dir_->root();
  Result with = run(d, exporter() + " -f pdf --ocr -o ocr FINE.TIF");
  ASSERT_EQ(with.status, 0) << with.err;
  Result without = run(d, exporter() + " -f pdf -o plain FINE.TIF");
  ASSERT_EQ(without.status, 0) << without.err;
  Result check = run(d, "qpdf --check ocr/FINE.pdf");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
  Result text = run(d, "pdftotext -layout ocr/FINE.pdf -");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(words_of(text.out), std::string(FIRST) + " " + SECOND);
  // The page without --ocr has no text at all.
  EXPECT_EQ(words_of(run(d, "pdftotext plain/FINE.pdf -").out), "");
  std::string image = image_data(d, "ocr/FINE.pdf", 1);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image, image_data(d, "plain/FINE.pdf", 1));
  // The text is drawn invisibly: the page looks exactly as before.
  std::string shown = run(d, "pdftoppm -mono -r 100 ocr/FINE.pdf").out;
  ASSERT_GT(shown.size(), 1000u);
  EXPECT_TRUE(shown == run(d, "pdftoppm -mono -r 100 plain/FINE.pdf").out);
}

TEST_F(Recognition, TextFileHoldsEachPageApartByFormFeeds) {
  const fs::path& d = dir_->root();
  Result r = run(d, exporter() + " -f txt -o txt FINE.TIF MIXED.TIF");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(words_of(slurp(d / "txt" / "FINE.txt")), std::string(FIRST) + " " + SECOND);
  std::string mixed = slurp(d / "txt" / "MIXED.txt");
  std::size_t ff = mixed.find('\f');
  ASSERT_NE(ff, std::string::npos) << mixed;
  EXPECT_EQ(mixed.find('\f', ff + 1), std::string::npos);
  EXPECT_EQ(words_of(mixed.substr(0, ff)), std::string(FIRST) + " " + SECOND);
  // The normal-resolution page, speckled, read with its rows doubled: the
  // odd dot of dust may stand as a mark of its own, every word is read.
  EXPECT_THAT(words_of(mixed.substr(ff + 1)), HasSubstr(std::string(THIRD) + " " + SECOND));
}

TEST_F(Recognition, WorkersSideBySideGiveTheSameText) {
  const fs::path& d = dir_->root();
  Result one = run(d, exporter() + " -j1 -f txt -o one FINE.TIF MIXED.TIF");
  ASSERT_EQ(one.status, 0) << one.err;
  Result two = run(d, exporter() + " -j2 -f txt -o two FINE.TIF MIXED.TIF");
  ASSERT_EQ(two.status, 0) << two.err;
  for (const char* f : {"FINE.txt", "MIXED.txt"}) {
    EXPECT_FALSE(slurp(d / "one" / f).empty()) << f;
    EXPECT_EQ(slurp(d / "one" / f), slurp(d / "two" / f)) << f;
  }
}

TEST_F(Recognition, JsonListsEachPagesTextAndConfidence) {
  Result r = run(dir_->root(), exporter() + " --json --ocr MIXED.TIF");
  ASSERT_EQ(r.status, 0) << r.err;
  Json j;
  std::string why;
  ASSERT_TRUE(parse_json(r.out, j, why)) << why << r.out;
  ASSERT_EQ(j["pages"].items.size(), 2u);
  EXPECT_EQ(words_of(j["pages"][0]["text"].text), std::string(FIRST) + " " + SECOND);
  EXPECT_THAT(words_of(j["pages"][1]["text"].text), HasSubstr(std::string(THIRD) + " " + SECOND));
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_GE(j["pages"][k]["confidence"].number, 70) << k;
    EXPECT_LE(j["pages"][k]["confidence"].number, 100) << k;
  }
  // Without --ocr the list has no text.
  Result plain = run(dir_->root(), exporter() + " --json MIXED.TIF");
  ASSERT_TRUE(parse_json(plain.out, j, why)) << why;
  EXPECT_FALSE(j["pages"][0].has("text"));
}

TEST_F(Recognition, MissingLanguageSaysWhatToInstall) {
  const struct {
    const char* lang;
    const char* named;
    const char* package;
  } cases[] = {{"zzz", "'zzz'", "tesseract-ocr-zzz"},
               {"eng+chi_sim", "'chi_sim'", "tesseract-ocr-chi-sim"},
               {"zzq+eng+qqz", "'zzq', 'qqz'", "tesseract-ocr-zzq tesseract-ocr-qqz"}};
  for (const auto& c : cases) {
    fs::path out = dir_->root() / ("lang-" + std::string(c.lang));
    Result r = run(dir_->root(), exporter() + " -f txt --lang=" + c.lang + " -o '" + out.string() + "' FINE.TIF");
    EXPECT_EQ(r.status, 1) << c.lang;
    EXPECT_NE(r.err.find("no data for the language " + std::string(c.named)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("apt install ") + c.package), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << c.lang;
  }
}

// The program without its engine's module beside it, as a package that
// leaves the module out would install it: the text cannot be had, and the
// message says what to install; pictures are still written.
TEST_F(Recognition, WithoutTheEngineSaysWhatToInstall) {
  const fs::path& d = dir_->root();
  // Only the module links the engine: no other run loads it.
  for (const char* program : {"ranfold-export", "ranfold"}) {
    Result elf = run(fs::path(RANFOLD_BIN_DIR), std::string("readelf -d ") + program);
    ASSERT_EQ(elf.status, 0) << elf.err;
    EXPECT_NE(elf.out.find("NEEDED"), std::string::npos) << elf.out;
    EXPECT_EQ(elf.out.find("libtesseract"), std::string::npos) << program;
  }
  fs::create_directories(d / "alone");
  for (const char* f : {"ranfold-export", "RANFOLD.LNG"})
    fs::copy_file(fs::path(RANFOLD_BIN_DIR) / f, d / "alone" / f, fs::copy_options::overwrite_existing);
  for (const char* args : {"-f txt", "--json --ocr"}) {
    Result r = run(d, "alone/ranfold-export " + std::string(args) + " -o alone/out FINE.TIF");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find("the text recognition cannot be loaded"), std::string::npos) << args << ": " << r.err;
    EXPECT_NE(r.err.find("ranfold-ocr.so of a build with Tesseract"), std::string::npos) << r.err;
  }
  Result png = run(d, "alone/ranfold-export -o alone/out FINE.TIF");
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_TRUE(fs::exists(d / "alone" / "out" / "FINE-1.png"));
}

TEST_F(Recognition, OcrWhereNoTextGoesIsAUsageError) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {{"-f png --ocr", "PDF files only"},
               {"-f tiff --ocr", "PDF files only"},
               {"--info --ocr", "--json only"},
               {"-f txt --lang=../eng", "invalid language"},
               {"-f txt --lang=eng+", "invalid language"}};
  for (const auto& c : cases) {
    Result r = run(dir_->root(), exporter() + " " + c.args + " FINE.TIF");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

// The text layer's strings: PDF's escapes, the WinAnsi bytes of Latin
// letters and of the typographic marks, '?' for what the encoding lacks.
TEST(TextLayer, WordsInWinAnsiStrings) {
  const struct {
    const char* utf8;
    const char* pdf;
  } cases[] = {{"plain", "(plain)"},
               {"(a)\\b", "(\\(a\\)\\\\b)"},
               {"caf\u00e9", "(caf\xe9)"},
               {"\u20ac5\u2013\u201cx\u201d", "(\x80" "5\x96\x93x\x94)"},
               {"\u65e5\u672c", "(?" "?)"},
               {"bad\xff", "(bad?)"}};
  for (const auto& c : cases) EXPECT_EQ(winansi_string(c.utf8), c.pdf) << c.utf8;
}

// Each word starts at its box and is scaled to its width: Courier's glyphs
// are 0.6 em wide, so n letters at size s and scaling z span n * 0.6 * s * z.
TEST(TextLayer, EachWordSpansItsBox) {
  Picture pic;
  pic.width = 1728;
  pic.height = 2286;
  pic.xdpi = 204;
  pic.ydpi = 196;
  ocr::PageText t;
  t.words.push_back({"Invoice", {100, 200, 300, 240}, {100, 195, 900, 245}, 90});
  t.words.push_back({"4711", {340, 205, 440, 240}, {100, 195, 900, 245}, 90});
  std::string ops = text_layer(pic, t);
  ASSERT_EQ(ops.rfind("BT 3 Tr\n", 0), 0u) << ops;
  std::regex word("/F0 ([0-9.]+) Tf ([0-9.]+) Tz 1 0 0 1 ([0-9.]+) ([0-9.]+) Tm \\(([^)]*)\\) Tj");
  PageSize page = pdf_page_size(pic);
  double scale = page.width / pic.width, yscale = page.height / pic.height;
  std::size_t k = 0;
  for (std::sregex_iterator m(ops.begin(), ops.end(), word), end; m != end; ++m, ++k) {
    ASSERT_LT(k, t.words.size());
    const ocr::RecognisedWord& w = t.words[k];
    EXPECT_EQ((*m)[5].str(), w.text);
    double size = std::stod((*m)[1].str()), z = std::stod((*m)[2].str()) / 100;
    // As high as the word's line, its baseline a fifth of that above the line's foot.
    EXPECT_NEAR(size, 50 * yscale, 0.01);
    EXPECT_NEAR(std::stod((*m)[4].str()), page.height - 245 * yscale + 10 * yscale, 0.01);
    EXPECT_NEAR(w.text.size() * 0.6 * size * z, (w.box.right - w.box.left) * scale, 0.05);
    EXPECT_NEAR(std::stod((*m)[3].str()), w.box.left * scale, 0.01);
  }
  EXPECT_EQ(k, t.words.size());
  EXPECT_EQ(text_layer(pic, ocr::PageText{}), "");
}

}  // namespace
}  // namespace ranfold::exporter
