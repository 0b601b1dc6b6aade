// What the exporter says when it is given something odd: a fax named twice
// or under two names, an output folder that is a link to nothing, a disk
// that fills up, and lists of names that are none or come from another
// system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

struct Words : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "LETTER.ZFX", dir / "x.001");
    fs::create_symlink("x.001", dir / "y.001");
  }
  Result ex(const std::string& args) { return run(dir.root(), exporter() + " " + args); }
  std::vector<std::string> made(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir / folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// One fax under the same name again, through a link, or by another path: its
// pictures are written once, the repeats named in a note, and the run ends well.
TEST_F(Words, AFaxNamedAgainIsConvertedOnce) {
  struct {
    const char* args;
    std::vector<std::string> notes;
  } cases[] = {
      {"x.001 x.001", {"x.001: named again: converted once"}},
      {"x.001 y.001 ./x.001",
       {"y.001: the same file as x.001: converted once", "./x.001: the same file as x.001: converted once"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(dir / "o");
    Result r = ex(std::string("-f png -o o ") + c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(made("o"), (std::vector<std::string>{"x-1.png", "x-2.png"}));
    EXPECT_EQ(lines(r.err), c.notes.size()) << r.err;
    for (const std::string& n : c.notes) EXPECT_NE(r.err.find("ranfold-export: " + n + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(ex(std::string("-q -f png -o q ") + c.args).err, "");
  }
}

// A write that fails is told once, in every format; nothing is left.
TEST_F(Words, AFullDiskIsToldOnce) {
  for (const char* fmt : {"png", "pbm", "tiff", "pdf", "pcx"}) {
    SCOPED_TRACE(fmt);
    fs::remove_all(dir / "o");
    Result r = run(dir.root(), std::string("trap '' XFSZ; ulimit -f 8; exec ") + exporter() + " -f " + fmt + " -o o x.001");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_TRUE(made("o").empty());
  }
}

TEST_F(Words, AnOutputFolderLinkedToNothingSaysSo) {
  fs::create_symlink("gone/away", dir / "dl");
  for (const char* out : {"dl", "dl/sub"}) {
    SCOPED_TRACE(out);
    Result r = ex(std::string("-f png -o ") + out + " x.001");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("ranfold-export: ") + out +
                         ": cannot create the directory: dl is a symbolic link to gone/away, which does not exist\n");
  }
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

// A list of names that is none ends the run at once with the reason; one
// written with CR LF line ends names the files a user wrote in it.
TEST_F(Words, ListsOfNames) {
  fixture::write_file(dir / "crlf", fixture::Bytes{'x', '.', '0', '0', '1', '\r', '\n', '\r', '\n'});
  Result crlf = ex("-f png -o c --files-from=crlf");
  EXPECT_EQ(crlf.status, 0) << crlf.err;
  EXPECT_EQ(made("c"), (std::vector<std::string>{"x-1.png", "x-2.png"}));
  fixture::write_file(dir / "long", fixture::Bytes(5000, 'a'));
  struct {
    const char* args;
    const char* why;
  } bad[] = {
      {"--files-from=/dev/zero", "a name in it holds a NUL byte (a list of such names needs --null)"},
      {"--null --files-from=/dev/zero", "it gives nothing but empty names; is it a list of names?"},
      {"--files-from=long", "a name in it is longer than 4095 bytes; is it a list of names?"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.args);
    Result r = ex(std::string("-f png -o o ") + b.args + " x.001");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string(": cannot read the list of files: ") + b.why), std::string::npos) << r.err;
    EXPECT_TRUE(made("o").empty());
  }
}

}  // namespace
}  // namespace ranfold::exporter
