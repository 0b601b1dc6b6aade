// The command line as a user types it, through the whole viewer: which
// files it opens, and what it says where.
#include <gtest/gtest.h>

#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

fixture::Bytes bare(unsigned seed) { return fixture::bare_stream({fixture::t4encode(markedpage(seed, 300, 100, 50, 80, 40))}); }

// The status row of each snapshot, one after each file the keys went to.
std::vector<std::string> rows(const fs::path& dir, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(statustext(snapshot(snapfile(dir, i))));
  return out;
}

bool starts(const std::string& s, const std::string& with) { return s.rfind(with, 0) == 0; }

// Files named by absolute paths are files, every one of them, wherever the
// viewer was started; "]" goes from one to the next.
TEST(CommandLine, AbsolutePathsOpenEveryFile) {
  TempDir dir;
  fs::create_directory(dir / "faxes");
  fs::create_directory(dir / "elsewhere");
  fs::path a = writefax(dir / "faxes", "a.g3", bare(1));
  fs::path b = writefax(dir / "faxes", "b.tif", fixture::fax_tiff_file({fixture::t4encode(markedpage(2, 300, 0, 0, 50, 50))}).bytes);
  Result r = viewer(dir / "elsewhere", {a.string(), b.string()},
                    snapname(dir.root(), 0) + " ] " + snapname(dir.root(), 1) + " Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> s = rows(dir.root(), 2);
  EXPECT_TRUE(starts(s[0], "a.g3 ")) << s[0];
  EXPECT_TRUE(starts(s[1], "b.tif ")) << s[1];
}

// After "--" a name that begins with "-" is a file; before it, an option
// that does not exist, with the way to open the file.
TEST(CommandLine, DoubleDashOpensADashName) {
  TempDir dir;
  writefax(dir.root(), "-odd-name.g3", bare(3));
  Result r = viewer(dir.root(), {"--", "-odd-name.g3"}, snapname(dir.root(), 0) + " Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(starts(rows(dir.root(), 1)[0], "-odd-name.g3 "));
  Result bad = viewer(dir.root(), {"-odd-name.g3"}, "");
  EXPECT_EQ(bad.status, 2);
  // (errortext is cut to the status row's width; standard error takes the whole line.)
  std::string hint = message(29, "-odd-name.g3", "-odd-name.g3") + "\n";
  EXPECT_TRUE(starts(bad.err, errortext(9, "-odd-name.g3"))) << bad.err;
  EXPECT_EQ(bad.err.substr(bad.err.find('\n') + 1), hint) << bad.err;
}

// An unknown option: named on standard error, status 2, nothing shown.
TEST(CommandLine, UnknownOptionExitsTwoOnStandardError) {
  TempDir dir;
  writefax(dir.root(), "x.g3", bare(4));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus", "x.g3"}, {"x.g3", "--bogus"}, {"x.g3", "-bogus"}}) {
    const std::string& word = args[0] == "x.g3" ? args[1] : args[0];
    Result r = viewer(dir.root(), args, snapname(dir.root(), 0) + " Esc");
    EXPECT_EQ(r.status, 2) << word;
    EXPECT_EQ(r.err, errortext(9, word.c_str()) + "\n") << word;
    EXPECT_EQ(r.out, "Ranfold 0.95, the viewer for received faxes\n\n") << word;
    EXPECT_FALSE(fs::exists(snapfile(dir.root(), 0))) << word << ": nothing is shown";
  }
}

// A name without its extension finds the fax beside it; one with a slip in
// it is pointed to the file it likely means.
TEST(CommandLine, NameWithoutExtensionOpensTheFax) {
  TempDir dir;
  writefax(dir.root(), "LETTER.ZFX", fixture::zfax_file({fixture::t4encode(markedpage(5, 300, 10, 10, 30, 30))}));
  Result r = viewer(dir.root(), {"LETTER"}, snapname(dir.root(), 0) + " Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(starts(rows(dir.root(), 1)[0], "LETTER.ZFX ")) << rows(dir.root(), 1)[0];
  Result slip = viewer(dir.root(), {"LETER"}, "");
  EXPECT_EQ(slip.status, 1);
  EXPECT_EQ(slip.err, errortext(16, "LETER.GR3", "no such file or directory") + "\n" + message(28, "LETTER.ZFX") + "\n");
  // A name that exists as it is, without an extension, is that file.
  writefax(dir.root(), "Memo2", bare(6));
  Result memo = viewer(dir.root(), {"Memo2"}, snapname(dir.root(), 1) + " Esc");
  EXPECT_EQ(memo.status, 0) << memo.err;
  EXPECT_TRUE(starts(statustext(snapshot(snapfile(dir.root(), 1))), "Memo2 "));
}

// The mailer's quiet word: what follows it is not read, not even --help.
TEST(CommandLine, QuietWordIgnoresWhatFollows) {
  TempDir dir;
  writefax(dir.root(), "MEMO.GR3", bare(7));
  Result r = viewer(dir.root(), {"MEMO.GR3", "Tamsk", "--help", "--bogus"}, snapname(dir.root(), 0) + " Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "no banner, no help";
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(starts(rows(dir.root(), 1)[0], "MEMO.GR3 "));
}

}  // namespace
}  // namespace ranfold::e2e
