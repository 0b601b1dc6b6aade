// Programs run directly, their words kept, and the private folders files
// are handed to other programs in.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "fixture/testfiles.h"
#include "host/program.h"

namespace ranfold {
namespace {

using testing::TempDir;

// Each argument reaches the program as it is, however it would read to a
// shell; its output and its error are kept together, and its exit status
// told.
TEST(HostProgram, RunReadingKeepsWhatTheProgramSaidAndItsStatus) {
  std::string out, problem;
  EXPECT_EQ(host::run_reading({"sh", "-c", "printf '%s|' \"$@\"; echo err >&2; exit 3", "sh", "a b", "$HOME;x", "-n"},
                              out, problem),
            3);
  EXPECT_EQ(out, "a b|$HOME;x|-n|err\n");
  // Standard input is empty, not the test's.
  EXPECT_EQ(host::run_reading({"cat"}, out, problem), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(host::run_reading({"ranfold-no-such-program"}, out, problem), -1);
  EXPECT_NE(problem.find("cannot run ranfold-no-such-program"), std::string::npos) << problem;
}

TEST(HostProgram, RunReadingKeepsTheEndOfALongOutput) {
  std::string out, problem;
  EXPECT_EQ(host::run_reading({"sh", "-c", "yes 0123456789 | head -c 1000000; echo last"}, out, problem), 0);
  EXPECT_EQ(out.size(), 64u * 1024);
  EXPECT_EQ(out.substr(out.size() - 5), "last\n");
}

TEST(HostProgram, PrivateFoldersAreTheUsersAloneInTheRuntimeFolder) {
  TempDir dir;
  std::string runtime = dir.path() + "/run";
  std::filesystem::create_directories(runtime);
  const char* runtimewas = std::getenv("XDG_RUNTIME_DIR");
  const char* tmpwas = std::getenv("TMPDIR");
  std::string before = runtimewas ? runtimewas : "", tmpbefore = tmpwas ? tmpwas : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string problem;
  std::string a = host::private_folder("ranfold-x", problem), b = host::private_folder("ranfold-x", problem);
  ASSERT_FALSE(a.empty()) << problem;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(runtime + "/ranfold-x-", 0), 0u) << a;
  struct stat st {};
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A runtime folder that is not there: the temporary one.
  setenv("XDG_RUNTIME_DIR", (dir.path() + "/none").c_str(), 1);
  setenv("TMPDIR", dir.path().c_str(), 1);
  std::string c = host::private_folder("ranfold-x", problem);
  EXPECT_EQ(c.rfind(dir.path() + "/ranfold-x-", 0), 0u) << c;
  for (auto [name, was] : {std::pair{"XDG_RUNTIME_DIR", before}, std::pair{"TMPDIR", tmpbefore}}) {
    if (was.empty())
      unsetenv(name);
    else
      setenv(name, was.c_str(), 1);
  }
}

}  // namespace
}  // namespace ranfold
