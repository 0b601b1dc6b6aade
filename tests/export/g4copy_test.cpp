// Pages already coded in Group 4: the TIFF and PDF outputs, which store
// that coding, copy a clean page's own data instead of coding its rows
// again, and code it anew whenever the options change its pixels or the
// page is damaged. Either way each output shows exactly the PBM output's
// picture, read back by libtiff and poppler.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "corpus.h"
#include "fixture/bitmap.h"
#include "fixture/g4tiff.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// Every strip of the first page, one after another, as the page's bytes lie.
std::string all_strips(const fs::path& path) {
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (t == nullptr) return "";
  std::string all;
  for (uint32_t k = 0; k < TIFFNumberOfStrips(t); ++k) {
    std::string s(static_cast<std::size_t>(TIFFRawStripSize(t, k)), '\0');
    if (TIFFReadRawStrip(t, k, s.data(), static_cast<tmsize_t>(s.size())) < 0) s.clear();
    all += s;
  }
  TIFFClose(t);
  return all;
}

enum class Input {
  PADDED,   // one strip whose coding ends in zero bytes that no coder writes
  STRIPS,   // a strip for every 37 lines, each coded by itself
  DAMAGED,  // one strip, six bytes in its middle broken
};

struct Case {
  const char* name;
  Input input;
  int fill;             // the input's FillOrder
  const char* options;  // of the exporter
  bool copied;          // the outputs hold the input's own coded data
  float ydpi = 196;     // the page's resolution down the page
};

const Case cases[] = {
    {"clean, first bit most significant", Input::PADDED, FILLORDER_MSB2LSB, "", true},
    {"clean, first bit least significant", Input::PADDED, FILLORDER_LSB2MSB, "", true},
    {"inverted", Input::PADDED, FILLORDER_MSB2LSB, "--invert", false},
    {"every other line dropped", Input::PADDED, FILLORDER_MSB2LSB, "--skip-lines", false},
    {"cut into pieces", Input::PADDED, FILLORDER_MSB2LSB, "--max-length=40", false},
    {"in several strips", Input::STRIPS, FILLORDER_MSB2LSB, "", false},
    {"damaged", Input::DAMAGED, FILLORDER_MSB2LSB, "", false},
    {"damaged, repeating the good line", Input::DAMAGED, FILLORDER_MSB2LSB, "--bad=repeat=3", false},
    {"fine, asked to be square", Input::PADDED, FILLORDER_MSB2LSB, "--square", true},
    {"normal, made square", Input::PADDED, FILLORDER_MSB2LSB, "--square", false, 98},
    {"normal", Input::PADDED, FILLORDER_MSB2LSB, "", true, 98},
};

class G4Copy : public ::testing::TestWithParam<Case> {
 protected:
  TempDir dir;
  std::string input = "in.tif";

  std::string own;  // the input's coded data, first bit most significant

  void SetUp() override {
    const Case& c = GetParam();
    fixture::Bitmap page = page_image(900, 4);
    ASSERT_TRUE(fixture::writepbm((dir / "in.pbm").string(), page));
    std::string rows = c.input == Input::STRIPS ? "37" : "100000";
    Result r = run(dir.root(), "pnmtotiff -g4 -msb2lsb -rowsperstrip " + rows +
                                   " -xresolution 204 -yresolution 196 in.pbm > coded.tif");
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.input == Input::STRIPS) {
      fs::rename(dir / "coded.tif", dir / input);
      own = all_strips(dir / input);
      ASSERT_GT(own.size(), 0u);
      return;
    }
    own = tiff_strip(dir / "coded.tif", 1);
    ASSERT_FALSE(own.empty());
    if (c.input == Input::PADDED) own += std::string(5, '\0');
    if (c.input == Input::DAMAGED)
      for (std::size_t i = own.size() / 2; i < own.size() / 2 + 6; ++i) own[i] = '\xFF';
    ASSERT_TRUE(fixture::write_g4_tiff((dir / input).string(), page.width, page.height,
                                       std::vector<Byte>(own.begin(), own.end()), c.ydpi,
                                       c.fill == FILLORDER_LSB2MSB));
  }
  void convert(const char* format) {
    Result r = run(dir.root(), exporter() + " -q -f " + format + " -o " + format + " " + GetParam().options +
                                   " " + input);
    ASSERT_EQ(r.status, 0) << r.err;
  }
};

TEST_P(G4Copy, OutputsCopyTheCodingExactlyWhenItGivesTheirPicture) {
  const Case& c = GetParam();
  convert("pbm");
  convert("tiff");
  convert("pdf");

  std::vector<fs::path> pbms;
  for (auto& e : fs::directory_iterator(dir / "pbm")) pbms.push_back(e.path());
  std::sort(pbms.begin(), pbms.end());
  ASSERT_FALSE(pbms.empty());
  Result tiffpages = run(dir.root(), "tifftopnm tiff/in.tif 2>/dev/null");
  std::vector<fixture::Bitmap> shown = parse_pnm_stream(tiffpages.out);
  ASSERT_EQ(shown.size(), pbms.size());
  for (std::size_t k = 1; k <= pbms.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    fixture::Bitmap want = parse_pnm(slurp(pbms[k - 1]));
    ASSERT_GT(want.height, 0);
    EXPECT_TRUE(shown[k - 1] == want) << "the TIFF shows the PBM picture";
    std::string n = std::to_string(k);
    fixture::Bitmap rendered =
        read_pnm_of(dir.root(), "pdftoppm -mono -f " + n + " -l " + n + " -scale-to-x " + std::to_string(want.width) +
                                    " -scale-to-y " + std::to_string(want.height) + " pdf/in.pdf");
    EXPECT_TRUE(rendered == want) << "the PDF shows the PBM picture";
    std::string strip = tiff_strip(dir / "tiff/in.tif", static_cast<int>(k));
    EXPECT_EQ(pdf_image_data(dir.root(), "pdf/in.pdf", static_cast<int>(k)), strip);
    EXPECT_EQ(strip == own, c.copied);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, G4Copy, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p != '\0'; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

}  // namespace
}  // namespace ranfold::exporter
