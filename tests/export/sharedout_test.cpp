// Several runs writing into one output directory at the same time: each
// refuses only to replace its inputs and the pictures it wrote itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include "fixture/cat.h"
#include "corpus.h"
#include "export/output.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

TEST(SharedOutput, TwoRunsAtOnceBothSucceed) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  std::vector<std::string> expected;
  for (unsigned i = 0; i < 12; ++i) {
    FaxFile f = fax_of_kind(static_cast<int>(i % KINDS), i);
    std::string side = i % 2 == 0 ? "a" : "b";
    std::string name = fixture::cat({"F", std::to_string(i), ".FAX", std::to_string(i)});
    fixture::write_file(dir / side / name, f.bytes);
  }
  for (const char* fmt : {"png", "tiff", "pdf", "pbm"}) {
    SCOPED_TRACE(fmt);
    // Three rounds into the same directory: the later ones replace the
    // pictures of the earlier ones, which frees their files' numbers.
    for (int round = 0; round < 3; ++round) {
      std::string one = exporter() + " -q -f " + fmt + " -o out a/*";
      std::string two = exporter() + " -q -f " + fmt + " -o out b/*";
      Result r = run(dir.path(), "(" + one + "; echo $? > sa) & (" + two + "; echo $? > sb) & wait; cat sa sb");
      EXPECT_EQ(r.out, "0\n0\n") << r.err;
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(SharedOutput, APictureIsKnownByItsNameNotItsFile) {
  TempDir dir;
  Outputs out;
  std::string problem;
  std::string mine = (dir / "A-1.png").string();
  ASSERT_TRUE(out.commit(mine, {1, 2, 3}, problem)) << problem;
  // Another run's picture that happens to be the same file (here a second
  // name of it; in a busy directory, a file number given out again).
  std::string theirs = (dir / "B-1.png").string();
  ASSERT_EQ(::link(mine.c_str(), theirs.c_str()), 0);
  EXPECT_TRUE(out.may_write(theirs, problem)) << problem;
  // Its own picture, under any spelling of its name, it does not replace.
  EXPECT_FALSE(out.may_write(mine, problem));
  EXPECT_FALSE(out.may_write((dir / "." / "A-1.png").string(), problem));
  EXPECT_NE(problem.find("already written in this run"), std::string::npos);
}

}  // namespace
}  // namespace ranfold::exporter
