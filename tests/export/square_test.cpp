// --square: normal-resolution pages are written with every line twice and
// say so in their resolution, in every format; fine pages are written as
// they are; a PDF page keeps its size on paper.
#include <gtest/gtest.h>

#include "fixture/cat.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// The pHYs chunk's pixels per metre, across and down.
std::pair<unsigned, unsigned> phys(const std::string& png) {
  std::size_t at = png.find("pHYs");
  if (at == std::string::npos || at + 12 > png.size()) return {0, 0};
  auto be = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(png[i]) << 24 | static_cast<unsigned char>(png[i + 1]) << 16 |
                                 static_cast<unsigned char>(png[i + 2]) << 8 | static_cast<unsigned char>(png[i + 3]));
  };
  return {be(at + 4), be(at + 8)};
}

fixture::Bitmap doubled(const fixture::Bitmap& b) {
  fixture::Bitmap d(b.width, 2 * b.height);
  for (int y = 0; y < d.height; ++y) std::copy(b.row(y / 2), b.row(y / 2) + b.stride(), d.row(y));
  return d;
}

struct Case {
  const char* sample;
  bool fine;
};

class Square : public ::testing::TestWithParam<Case> {};

TEST_P(Square, NormalPagesHaveEveryLineTwice) {
  const Case c = GetParam();
  TempDir dir;
  std::string fax = std::string(RANFOLD_SOURCE_DIR) + "/samples/" + c.sample;
  for (const char* f : {"png", "pbm", "tiff", "pdf"}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(run(dir.root(), exporter() + " -q -f " + f + " -p 1 -o plain " + fax).status, 0);
    ASSERT_EQ(run(dir.root(), exporter() + " -q --square -f " + f + " -p 1 -o square " + fax).status, 0);
  }
  std::string name = stem(c.sample);
  fixture::Bitmap plain = read_pnm_of(dir.root(), "cat plain/" + name + "-1.pbm");
  fixture::Bitmap square = read_pnm_of(dir.root(), "cat square/" + name + "-1.pbm");
  ASSERT_GT(plain.height, 0);
  fixture::Bitmap want = c.fine ? plain : doubled(plain);
  EXPECT_EQ(square.width, want.width);
  EXPECT_EQ(square.height, want.height);
  EXPECT_TRUE(square == want);
  // The PNG and the TIFF picture are that picture, at 196 lines an inch.
  EXPECT_TRUE(read_pnm_of(dir.root(), "pngtopam square/" + name + "-1.png") == want);
  EXPECT_TRUE(read_pnm_of(dir.root(), "tifftopnm square/" + name + ".tif 2>/dev/null") == want);
  std::pair<unsigned, unsigned> ppm = phys(slurp(dir.root() / "square" / (name + "-1.png")));
  EXPECT_EQ(ppm, (std::pair<unsigned, unsigned>{8031, 7717}));
  Result res = run(dir.root(), "tiffinfo square/" + name + ".tif");
  EXPECT_NE(res.out.find("Resolution: 204, 196"), std::string::npos) << res.out;
  // The PDF page has the same size, its image every line.
  Result a = run(dir.root(), "pdfinfo plain/" + name + ".pdf | grep 'Page size'");
  Result b = run(dir.root(), "pdfinfo square/" + name + ".pdf | grep 'Page size'");
  EXPECT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
  Result images = run(dir.root(), "pdfimages -list square/" + name + ".pdf | tail -n 1");
  EXPECT_NE(images.out.find(fixture::cat({" ", std::to_string(want.height), " "})), std::string::npos) << images.out;
}

INSTANTIATE_TEST_SUITE_P(Samples, Square, ::testing::Values(Case{"FORM.QFX", false}, Case{"LETTER.ZFX", true}),
                         [](const auto& info) { return stem(info.param.sample); });

}  // namespace
}  // namespace ranfold::exporter
