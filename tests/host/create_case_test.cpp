// Pictures are written beside a fax file whose name the command line has
// upper-cased: the directories must be found whatever their case, and a
// name that reaches the fax file in any case is that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fixture/testfiles.h"
#include "host/file.h"

namespace ranfold {
namespace {

using testing::TempDir;

// A file that cannot be opened gives an empty string, so a missing file fails the comparisons
// below instead of passing unnoticed.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HostCreate, FindsTheDirectoriesWhateverTheirCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/home/my faxes");
  // Only the directories take the case found on disk. The last part stays as asked: LETTER.P1
  // remains in capitals and letter.p3 in small letters.
  struct {
    const char* asked;
    const char* made;
  } cases[] = {
      {"/HOME/MY FAXES/LETTER.P1", "/home/my faxes/LETTER.P1"},
      {"/home/MY FAXES/LETTER.P2", "/home/my faxes/LETTER.P2"},
      {"/home/my faxes/letter.p3", "/home/my faxes/letter.p3"},
  };
  for (const auto& c : cases) {
    File f = host::create_rw((dir.path() + c.asked).c_str());
    // Stops here on failure, so that -1 is not written to or closed as a file.
    ASSERT_GE(f, 0) << c.asked;
    EXPECT_EQ(host::write(f, "pcx", 3), 3);
    host::close(f);
    EXPECT_EQ(contents(dir.path() + c.made), "pcx") << c.asked;
  }
}

TEST(HostCreate, MissingDirectoryStillFails) {
  TempDir dir;
  // Cleared first, so the ENOENT below can only come from this call.
  host::set_error_number(0);
  EXPECT_EQ(host::create_rw((dir.path() + "/NOWHERE/LETTER.P1").c_str()), -1);
  EXPECT_EQ(host::error_number(), ENOENT);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/NOWHERE"));
}

// /IN/LETTER.P1 meets a file of exactly that name and replaces it. /IN/LETTER.P2 meets only
// letter.p2, which must survive, so a second file is made beside it.
TEST(HostCreate, ReplacesAFileOfTheSameNameButNoOtherCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/in");
  dir.file("in/LETTER.P1", "old");
  dir.file("in/letter.p2", "keep");
  for (const char* name : {"/IN/LETTER.P1", "/IN/LETTER.P2"}) {
    File f = host::create_rw((dir.path() + name).c_str());
    ASSERT_GE(f, 0) << name;
    EXPECT_EQ(host::write(f, "new", 3), 3);
    host::close(f);
  }
  EXPECT_EQ(contents(dir.path() + "/in/LETTER.P1"), "new");
  EXPECT_EQ(contents(dir.path() + "/in/letter.p2"), "keep");
  EXPECT_EQ(contents(dir.path() + "/in/LETTER.P2"), "new");
}

TEST(HostSameFile, SeesThroughTheCaseOfTheName) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/faxes");
  dir.file("faxes/FAX.P1", "fax");
  dir.file("faxes/LONG.TIF", "tiff");
  // Here the last part is matched without regard to case too, unlike in create_rw: fax.p1 reaches
  // FAX.P1. Two equal names for a file that does not exist are not the same file, as the NONE row
  // shows.
  struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/FAXES/FAX.P1", "/faxes/FAX.P1", true},
      {"/FAXES/FAX.P1", "/FAXES/FAX.P1", true},
      {"/faxes/FAX.P1", "/Faxes/FAX.P1", true},
      {"/FAXES/fax.p1", "/faxes/FAX.P1", true},
      {"/faxes/LONG.tif", "/faxes/LONG.TIF", true},
      {"/FAXES/LONG.TIF", "/FAXES/FAX.P1", false},
      {"/FAXES/NONE", "/FAXES/NONE", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::same_file((dir.path() + c.a).c_str(), (dir.path() + c.b).c_str()), c.same)
        << c.a << " " << c.b;
}

// The guard of the picture writer: a name that create_rw would open as the
// fax file is known to be the fax file.
TEST(HostSameFile, AgreesWithCreate) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/in");
  std::string fax = dir.file("in/FAX.P1", "fax");
  std::string asked = dir.path() + "/IN/FAX.P1";
  ASSERT_TRUE(host::same_file(asked.c_str(), fax.c_str()));
  // OTHER.P1 is created before it is compared. A name with no file behind it is never the same as
  // another in the table above, so without this the false answer would say nothing about two
  // existing files.
  File f = host::create_rw((dir.path() + "/IN/OTHER.P1").c_str());
  ASSERT_GE(f, 0);
  host::close(f);
  EXPECT_FALSE(host::same_file((dir.path() + "/IN/OTHER.P1").c_str(), fax.c_str()));
  // The new file went into the existing directory in, not into a new one called IN.
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/in/OTHER.P1"));
}

}  // namespace
}  // namespace ranfold
