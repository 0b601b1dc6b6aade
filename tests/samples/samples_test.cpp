// The committed samples are what the generator writes now, and peers read
// the TIFF ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "fixture/containers.h"
#include "fixture/testfiles.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// A sorted set, so the order in which the directory lists its entries does not matter.
std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
  return n;
}

TEST(Samples, CommittedEqualsGenerated) {
  TempDir dir;
  // The generator writes into a fresh directory, so the committed files are compared and never
  // touched.
  std::string cmd = std::string(RANFOLD_BIN_DIR "/mksamples '") + dir.root().string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::path committed = fs::path(RANFOLD_SOURCE_DIR) / "samples";
  std::set<std::string> made = names(dir.root());
  EXPECT_EQ(made.size(), 7u);
  // Comparing the names first catches samples that were added or dropped on one side; the loop
  // below then compares the bytes of each.
  EXPECT_EQ(names(committed), made) << "run: cmake --build build --target samples";
  for (const std::string& n : made)
    EXPECT_TRUE(fixture::read_file(dir.root() / n) == fixture::read_file(committed / n))
        << n << " differs; run: cmake --build build --target samples";
}

struct TiffCase {
  const char* name;
  const char* want;  // what tiffinfo says of the pages, in order
};

TEST(Samples, LibtiffReadsTheTiffSamples) {
  const TiffCase cases[] = {
      {"REPORT.K01", "1728x1143 1728x2286 "},
      {"LONG.TIF", "1728x6858 "},
  };
  TempDir dir;
  for (const TiffCase& c : cases) {
    fs::path out = dir.root() / "info.txt";
    // sed turns each page's size line into WIDTHxLENGTH and tr joins the lines with blanks, so
    // every page leaves a trailing blank, as in "1728x1143 1728x2286 ".
    std::string cmd = std::string("tiffinfo '") + RANFOLD_SOURCE_DIR + "/samples/" + c.name +
                      "' 2>&1 | sed -n 's/.*Image Width: \\([0-9]*\\) Image Length: \\([0-9]*\\).*/\\1x\\2/p'"
                      " | tr '\\n' ' ' > '" + out.string() + "'";
    // The status is that of tr, the last command in the pipe; a failing tiffinfo shows up in the
    // text comparison instead.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto b = fixture::read_file(out);
    EXPECT_EQ(std::string(b.begin(), b.end()), c.want) << c.name;
  }
}

}  // namespace
}  // namespace ranfold
