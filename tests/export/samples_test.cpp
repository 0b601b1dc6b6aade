// The bundled samples: every page the exporter writes, in every format, is
// the picture the viewer itself writes with its "P" key, and the formats
// agree with each other pixel for pixel.
#include <gtest/gtest.h>

#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

struct Sample {
  std::string name;
  std::vector<std::string> labels;
  std::vector<bool> fine;
};

Sample table_of(const fs::path& dir, const std::string& name) {
  Result r = run(dir, exporter() + " --json " + name);
  EXPECT_EQ(r.status, 0) << r.err;
  Json doc;
  std::string why;
  EXPECT_TRUE(parse_json(r.out, doc, why)) << why;
  Sample s{name, {}, {}};
  for (const Json& p : doc["pages"].items) {
    s.labels.push_back(p["label"].text);
    s.fine.push_back(p["resolution"].text == "fine");
  }
  return s;
}

// The viewer's PCX of every page: "P" writes the page on view, "+" goes on.
// Each key waits until the viewer waits for one: a key that came while a
// page is still being decoded would be answered with a beep, which clears
// the keys behind it.
void viewer_pcx(const fs::path& dir, const Sample& s) {
  std::string keys;
  for (std::size_t i = 0; i < s.labels.size(); ++i) keys += i == 0 ? "wait:1 P" : " wait:1 + wait:1 P";
  // The exporter takes long pages whole; a page length of a metre lets the
  // viewer hold every sample page whole too.
  Result v = run(dir, "RANFOLD_VIDEO=headless RANFOLD_KEYS='" + keys + "' " + RANFOLD_BIN_DIR + "/ranfold " + s.name +
                          " /L1000");
  ASSERT_EQ(v.status, 0) << v.err;
}

class SampleExport : public ::testing::TestWithParam<std::string> {};

TEST(SampleFiles, AreThere) { EXPECT_GE(sample_names().size(), 3u); }

TEST_P(SampleExport, EveryPageAsTheViewerWritesIt) {
  const std::string name = GetParam();
  {
    TempDir dir;
    fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / name, dir / name);
    Sample s = table_of(dir.root(), name);
    ASSERT_FALSE(s.labels.empty());
    viewer_pcx(dir.root(), s);
    // The viewer shows fine pages every other line and writes them so.
    for (const char* fmt : {"png", "pbm", "pcx", "tiff"}) {
      Result r = run(dir.root(), exporter() + " -f " + fmt + " -o all " + name + " && " + exporter() + " -f " +
                                   fmt + " --skip-lines -o skip " + name);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    std::vector<fixture::Bitmap> tiff_all = parse_pnm_stream(run(dir.root(), "tifftopnm all/" + stem(name) + ".tif 2>/dev/null").out);
    std::vector<fixture::Bitmap> tiff_skip = parse_pnm_stream(run(dir.root(), "tifftopnm skip/" + stem(name) + ".tif 2>/dev/null").out);
    ASSERT_EQ(tiff_all.size(), s.labels.size());
    ASSERT_EQ(tiff_skip.size(), s.labels.size());
    for (std::size_t i = 0; i < s.labels.size(); ++i) {
      const std::string& l = s.labels[i];
      SCOPED_TRACE(l);
      std::string base = stem(name) + "-" + l;
      std::string pcx = stem(name) + ".P" + l;
      fixture::Bitmap viewer = read_pnm_of(dir.root(), "pcxtoppm " + pcx + " 2>/dev/null");
      ASSERT_GT(viewer.height, 0);
      fixture::Bitmap full = read_pnm_of(dir.root(), "pngtopam all/" + base + ".png 2>/dev/null");
      EXPECT_EQ(read_pnm_of(dir.root(), "pamtopnm all/" + base + ".pbm"), full);
      EXPECT_EQ(read_pnm_of(dir.root(), "pcxtoppm all/" + pcx + " 2>/dev/null"), full);
      EXPECT_EQ(tiff_all[i], full);
      fixture::Bitmap skipped = read_pnm_of(dir.root(), "pngtopam skip/" + base + ".png 2>/dev/null");
      EXPECT_EQ(skipped, viewer);
      EXPECT_EQ(read_pnm_of(dir.root(), "pamtopnm skip/" + base + ".pbm"), viewer);
      EXPECT_EQ(read_pnm_of(dir.root(), "pcxtoppm skip/" + pcx + " 2>/dev/null"), viewer);
      EXPECT_EQ(tiff_skip[i], viewer);
      EXPECT_EQ(viewer.height, s.fine[i] ? (full.height + 1) / 2 : full.height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bundled, SampleExport, ::testing::ValuesIn(sample_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace ranfold::exporter
