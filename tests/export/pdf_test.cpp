// PDF output read back by other people's tools: qpdf finds no fault,
// pdfinfo lists the pages at their size, poppler renders every page to
// exactly the picture the PBM output holds, and the image data is the coded
// data of the TIFF output.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "decode/g4encode.h"
#include "export/pdfout.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// The PBM pictures the exporter wrote for one fax, in page order.
std::vector<fs::path> pbm_pages(const fs::path& dir, const std::string& fax) {
  // A directory is listed in no fixed order, so the pages are gathered first and sorted
  // afterwards. The dash after the stem keeps out a fax whose name merely begins with this one.
  std::vector<fs::path> pages;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pbm" && e.path().filename().string().rfind(stem(fax) + "-", 0) == 0)
      pages.push_back(e.path());
  // Ordering by number first puts page 2 before page 10, which plain text order would not; the
  // label then puts 2A before 2B.
  std::sort(pages.begin(), pages.end(), [](const fs::path& a, const fs::path& b) {
    auto key = [](const fs::path& p) {
      // The label is what follows the last dash, so a dash in the fax's own name does no harm.
      // std::stoi stops at the letter, giving 12 for "12B", and throws if no digit comes first.
      std::string label = p.stem().string().substr(p.stem().string().rfind('-') + 1);
      return std::make_pair(std::stoi(label), label);
    };
    return key(a) < key(b);
  });
  return pages;
}

// The samples are converted once for the whole suite, into pdf, pbm and tiff below one folder. The
// tests only read these files and so can run in any order; a test that changed one would disturb
// the others.
class PdfSamples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string all;
    for (const std::string& f : sample_names()) all += " '" + (fs::path(RANFOLD_SOURCE_DIR) / "samples" / f).string() + "'";
    Result pdf = run(dir_->root(), exporter() + " -q -f pdf -o pdf" + all);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    Result pbm = run(dir_->root(), exporter() + " -q -f pbm -o pbm" + all);
    ASSERT_EQ(pbm.status, 0) << pbm.err;
    Result tiff = run(dir_->root(), exporter() + " -q -f tiff -o tiff" + all);
    ASSERT_EQ(tiff.status, 0) << tiff.err;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir* dir_;
};

TempDir* PdfSamples::dir_ = nullptr;

TEST_F(PdfSamples, PassQpdfCheck) {
  for (const std::string& f : sample_names()) {
    Result r = run(dir_->root(), "qpdf --check pdf/" + stem(f) + ".pdf");
    EXPECT_EQ(r.status, 0) << f << ": " << r.out << r.err;
    EXPECT_NE(r.out.find("No syntax or stream encoding errors"), std::string::npos) << f;
  }
}

TEST_F(PdfSamples, RenderToTheExportedPages) {
  for (const std::string& f : sample_names()) {
    std::vector<fs::path> pages = pbm_pages(dir_->root() / "pbm", f);
    ASSERT_FALSE(pages.empty()) << f;
    Result info = run(dir_->root(), "pdfinfo pdf/" + stem(f) + ".pdf");
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(pages.size()) + "\n"), std::string::npos)
        << f << info.out;
    for (std::size_t k = 1; k <= pages.size(); ++k) {
      fixture::Bitmap want = parse_pnm(slurp(pages[k - 1]));
      // Two empty pictures could compare equal, so the expected one must have rows before it
      // counts as a reference.
      ASSERT_GT(want.height, 0) << pages[k - 1];
      std::string n = std::to_string(k);
      // Scaling to the PBM's own width and height gives one rendered pixel for each pixel of the
      // fax, so the two can be compared exactly and not just for likeness.
      fixture::Bitmap got = read_pnm_of(dir_->root(), "pdftoppm -mono -f " + n + " -l " + n + " -scale-to-x " +
                                                        std::to_string(want.width) + " -scale-to-y " +
                                                        std::to_string(want.height) + " pdf/" + stem(f) + ".pdf");
      EXPECT_TRUE(got == want) << f << " page " << k;
    }
  }
}

TEST_F(PdfSamples, AFourFaxIsAnAFourPage) {
  for (const std::string& f : sample_names()) {
    std::vector<fs::path> pages = pbm_pages(dir_->root() / "pbm", f);
    std::string last = std::to_string(pages.size());
    Result info = run(dir_->root(), "pdfinfo -f 1 -l " + last + " pdf/" + stem(f) + ".pdf");
    for (std::size_t k = 1; k <= pages.size(); ++k) {
      fixture::Bitmap b = parse_pnm(slurp(pages[k - 1]));
      // At 7.7 rows per mm, 2286 rows make 296.9 mm, and so do 1143 rows at 3.85 per mm: an A4
      // sheet at fine and at normal resolution.
      bool a4 = b.width == 1728 && (b.height == 2286 || b.height == 1143);
      std::smatch m;
      // The third group matches only where pdfinfo itself calls the size A4, so the check below
      // works both ways: a page of another length must not be called A4.
      std::regex line("Page +" + std::to_string(k) + " size: +([0-9.]+) x ([0-9.]+) pts( \\(A4\\))?");
      ASSERT_TRUE(std::regex_search(info.out, m, line)) << f << " page " << k << info.out;
      EXPECT_EQ(m[3].matched, a4) << f << " page " << k << ": " << m[0];
      // Every sample's line is an A4 sheet's width.
      EXPECT_NEAR(std::stod(m[1]), 595.28, 0.01);
    }
  }
}

TEST_F(PdfSamples, ImagesHoldTheCodedDataOfTheTiffOutput) {
  for (const std::string& f : sample_names()) {
    std::size_t n = pbm_pages(dir_->root() / "pbm", f).size();
    for (std::size_t k = 1; k <= n; ++k) {
      std::string pdf = pdf_image_data(dir_->root(), "pdf/" + stem(f) + ".pdf", static_cast<int>(k));
      // An empty result on both sides would pass as equal data, so the PDF's side must hold
      // something first.
      ASSERT_FALSE(pdf.empty()) << f << " page " << k;
      EXPECT_EQ(pdf, tiff_strip(dir_->root() / "tiff" / (stem(f) + ".tif"), static_cast<int>(k)))
          << f << " page " << k;
    }
  }
}

TEST_F(PdfSamples, DocumentInformationNamesSenderAndDate) {
  Result r = run(dir_->root(), "pdfinfo pdf/REPORT.pdf");
  EXPECT_NE(r.out.find("Author:          ACME Trading\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Title:           REPORT.K01\n"), std::string::npos) << r.out;
  // With -rawdates the date comes as the file stores it, so the result does not depend on the time
  // zone or locale of the machine.
  Result info = run(dir_->root(), "pdfinfo -rawdates pdf/REPORT.pdf");
  EXPECT_NE(info.out.find("CreationDate:    D:19970305143000\n"), std::string::npos) << info.out;
}

// A title outside plain ASCII, with the brackets a literal string must
// escape, reads back as it was written; every page is found once.
TEST(PdfDocument, TitleOfAnyCharactersAndEveryPage) {
  std::string sample = (fs::path(RANFOLD_SOURCE_DIR) / "samples" / "REPORT.K01").string();
  // The first name holds a two-byte UTF-8 letter. The second has one opening and two closing
  // brackets, so a literal string without escapes would end too early.
  for (const std::string name : {"Bericht (\xc3\x84rger).K01", "Memo (2)).K01"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    fs::copy_file(sample, dir / name);
    Result r = run(dir.path(), exporter() + " -q -f pdf -o pdf '" + name + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    fs::path pdf = dir / "pdf" / (stem(name) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf));
    Result check = run(dir.path(), "qpdf --check '" + pdf.string() + "'");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    Result info = run(dir.path(), "pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.out.find("Title:           " + name + "\n"), std::string::npos) << info.out;
    Result pages = run(dir.path(), "qpdf --show-npages '" + pdf.string() + "'");
    // The expected page count comes from the fax by way of --json, not from the PDF being tested.
    Result want = run(dir.path(), exporter() + " --json '" + name + "'");
    Json doc;
    std::string why;
    ASSERT_TRUE(parse_json(want.out, doc, why)) << why;
    EXPECT_EQ(pages.out, std::to_string(doc["pages"].items.size()) + "\n");
  }
}

// Rows of 0xFF in which about one byte in five is replaced by noise. The same seed gives the same
// rows on every run, so a failure can be repeated.
std::vector<Byte> noise_rows(int width, int height, unsigned seed) {
  std::vector<Byte> rows(static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height), 0xFF);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Unsigned arithmetic wraps around by definition. The choice and the byte are taken from the
    // upper bits, as the low bits of such a generator repeat after a short period.
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 5 == 0) rows[i] = static_cast<Byte>(seed >> 24);
  }
  return rows;
}

// The output callback of the test below: `to` is the address given to set_output, here a vector
// that must outlive the document's writing. The bytes are appended as a copy.
int collect(const unsigned char* bytes, std::size_t n, void* to) {
  auto* out = static_cast<std::vector<Byte>*>(to);
  out->insert(out->end(), bytes, bytes + n);
  return 0;
}

// The file goes out as its pages come: once a page is added, its image's
// coded data has been handed on whole, before the next page and before the
// document is finished, so the writer need not keep it. The document is
// sound and has every page.
TEST(PdfStream, EachPageGoesOutAsItComes) {
  PdfWriter writer;
  std::string problem;
  std::unique_ptr<PdfDoc> doc = writer.make(problem);
  ASSERT_NE(doc, nullptr) << problem;
  std::vector<Byte> out;
  doc->set_output(collect, &out);
  for (unsigned k = 0; k < 3; ++k) {
    std::vector<Byte> rows = noise_rows(1728, 300 + 100 * static_cast<int>(k), k + 1);
    Picture pic;
    pic.width = 1728;
    pic.height = 300 + 100 * static_cast<int>(k);
    pic.rowbytes = 216;
    // The view is a bare pointer into rows, which is gone at the end of this pass, so the picture
    // can be read only until then.
    pic.view = rows.data();
    std::vector<Byte> coded;
    // The test codes the page itself with the project's encoder, to know which bytes must turn up
    // in the output.
    g4encode(g4page_of(pic), coded);
    // The search starts here, so only bytes handed on during this add_page count, not those of an
    // earlier page.
    std::size_t before = out.size();
    ASSERT_TRUE(doc->add_page(pic, problem)) << problem;
    EXPECT_EQ(doc->pages(), static_cast<int>(k + 1));
    auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), coded.begin(), coded.end());
    EXPECT_NE(at, out.end()) << "page " << k + 1 << "'s coded data was not handed on";
  }
  // PDF readers start from the end of a file, so the tools can judge the document only once finish
  // has written its closing part.
  ASSERT_TRUE(doc->finish(DocInfo{"T", "", ""}, problem)) << problem;
  TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before qpdf opens it.
  std::ofstream(dir / "s.pdf", std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                        static_cast<std::streamsize>(out.size()));
  Result check = run(dir.path(), "qpdf --check s.pdf");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  Result info = run(dir.path(), "pdfinfo s.pdf");
  EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
}

// The PDF writer is loaded by runs that write PDF files only: the program
// itself does not need it, and without its module it says so and converts
// nothing.
TEST(PdfModule, OnlyPdfRunsLoadIt) {
  Result r = run(fs::path(RANFOLD_BIN_DIR), "readelf -d ranfold-export");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("ranfold-pdf"), std::string::npos) << r.out;
  // Some NEEDED entry must be there, or the missing module name above might only mean that readelf
  // listed nothing.
  EXPECT_NE(r.out.find("NEEDED"), std::string::npos) << r.out;
  TempDir dir;
  for (const char* f : {"ranfold-export", "RANFOLD.LNG"})
    fs::copy_file(fs::path(RANFOLD_BIN_DIR) / f, dir / f);
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "LETTER.ZFX", dir / "LETTER.ZFX");
  Result pdf = run(dir.path(), "./ranfold-export -f pdf -o out LETTER.ZFX");
  EXPECT_EQ(pdf.status, 1);
  EXPECT_NE(pdf.err.find("ranfold-export: LETTER.ZFX: PDF: the PDF writer cannot be loaded: "), std::string::npos)
      << pdf.err;
  EXPECT_FALSE(fs::exists(dir / "out" / "LETTER.pdf"));
  // The same folder still converts to PNG, so the failure is confined to runs that ask for PDF.
  Result png = run(dir.path(), "./ranfold-export -o out LETTER.ZFX");
  EXPECT_EQ(png.status, 0) << png.err;
}

Picture picture(int width, int height, int xdpi, int ydpi) {
  Picture p;
  p.width = width;
  p.height = height;
  p.xdpi = xdpi;
  p.ydpi = ydpi;
  return p;
}

TEST(PdfPageSize, FromTheTrueResolution) {
  // Fax resolutions stand for metric ones: 1728 pixels at 204 dpi are 210 mm, where plain division
  // would give 215.2 mm. The 200 by 200 case is taken literally, 1728 * 25.4 / 200 = 219.456 mm.
  struct {
    Picture pic;
    double width_mm, height_mm;
  } cases[] = {
      {picture(1728, 2286, 204, 196), 210, 2286 / 7.7},
      {picture(1728, 1143, 204, 98), 210, 1143 / 3.85},
      {picture(1728, 20000, 204, 196), 210, 20000 / 7.7},
      {picture(2048, 1000, 204, 196), 250, 1000 / 7.7},
      {picture(2432, 1000, 204, 98), 297, 1000 / 3.85},
      {picture(1728, 2200, 200, 200), 1728 * 25.4 / 200, 2200 * 25.4 / 200},
  };
  for (auto& c : cases) {
    PageSize s = pdf_page_size(c.pic);
    // Points are 1/72 inch, so 210 mm become 595.28. The narrow tolerance leaves no room for a
    // size rounded to whole points or hundredths.
    EXPECT_NEAR(s.width, c.width_mm * 72 / 25.4, 1e-9) << c.pic.width << "x" << c.pic.height;
    EXPECT_NEAR(s.height, c.height_mm * 72 / 25.4, 1e-9) << c.pic.width << "x" << c.pic.height;
  }
}

TEST(PdfDate, FromTheTiffForm) {
  EXPECT_EQ(pdf_date("1997:03:05 14:30:00"), "D:19970305143000");
  EXPECT_EQ(pdf_date(""), "");
  // A date in another form gives an empty string, the same as no date, and not a partly converted
  // one.
  EXPECT_EQ(pdf_date("05-Mar-97 14:30"), "");
}

}  // namespace
}  // namespace ranfold::exporter
