// Many files at a time: what a run writes and says, and its exit status, are
// the same whether its files go one at a time or side by side; lists of
// files come from a file or standard input and can be shared among runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "fixture/cat.h"
#include "corpus.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// Every file below a directory with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = slurp(e.path());
  return files;
}

class Parallel : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "in");
    for (unsigned i = 0; i < 24; ++i) {
      FaxFile f = fax_of_kind(static_cast<int>(i % KINDS), i);
      fixture::write_file(dir / "in" / fixture::cat({"F", std::to_string(i), ".FX", std::to_string(i)}), f.bytes);
    }
    // Two faxes whose pictures take one name: the later one is refused.
    fixture::write_file(dir / "in" / "SAME.001", fax_of_kind(1, 7).bytes);
    fixture::write_file(dir / "in" / "SAME.002", fax_of_kind(1, 8).bytes);
    // A truncated fax, and a file that is no fax.
    fixture::Bytes cut = fax_of_kind(3, 2).bytes;
    cut.resize(cut.size() / 2);
    fixture::write_file(dir / "in" / "CUT.SFX", cut);
    fixture::write_file(dir / "in" / "JUNK.TXT", fixture::Bytes(300, 'x'));
  }
  // The run's exit status, standard output, standard error, and both
  // together in the order they came.
  struct Said {
    int status;
    std::string out, err, both;
  };
  Said convert(const std::string& args) {
    Result r = run(dir.path(), exporter() + " " + args);
    Result b = run(dir.path(), exporter() + " " + args + " 2>&1");
    return {r.status, r.out, r.err, b.out};
  }
  TempDir dir;
};

TEST_F(Parallel, SaysAndWritesWhatOneAtATimeDoes) {
  for (const char* fmt : {"png", "tiff", "pdf", "pcx"}) {
    SCOPED_TRACE(fmt);
    // Each run into a fresh "out", so the messages name the same pictures.
    auto fresh = [&](const std::string& jobs) {
      fs::remove_all(dir / "out");
      Said s = convert(jobs + " -v -f " + fmt + " -o out in/* in/MISSING.G3");
      fs::remove_all(dir / "out");
      Said again = convert(jobs + " -v -f " + fmt + " -o out in/* in/MISSING.G3");
      s.both = again.both;
      return std::make_pair(s, tree(dir / "out"));
    };
    auto [one, onefiles] = fresh("-j 1");
    auto [four, fourfiles] = fresh("-j 4");
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.both, one.both);
    EXPECT_NE(one.err.find("SAME.002: "), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("CUT.SFX"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("MISSING.G3"), std::string::npos) << one.err;
    EXPECT_GT(onefiles.size(), 20u);
    EXPECT_TRUE(onefiles == fourfiles) << onefiles.size() << " against " << fourfiles.size() << " files";
  }
}

TEST_F(Parallel, ListsThePagesInTheOrderOfTheFiles) {
  Said one = convert("-j 1 --json in/*");
  Said many = convert("-j 7 --json in/*");
  EXPECT_EQ(many.status, one.status);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  Said table = convert("-j 3 --info in/*");
  EXPECT_EQ(table.both, convert("-j 1 --info in/*").both);
}

// Stopped by SIGINT or SIGTERM at several moments of a run of many files at
// a time (the first temporary file, the first picture, the tenth), in every
// format: no temporary file is left, and every picture there is whole, the
// same as a run to the end writes it. The signal waits for the event, not
// for a time.
TEST_F(Parallel, AnInterruptLeavesNoPartialFile) {
  // Large pages, so that the run is still writing pictures when it is held.
  fs::create_directories(dir / "big");
  for (unsigned i = 0; i < 40; ++i)
    fixture::write_file(dir / "big" / fixture::cat({"B", std::to_string(i), ".G3"}), fax_of_kind(0, 100 + i).bytes);
  struct Moment {
    const char* name;
    const char* ready;  // a shell test of the output folder
  } moments[] = {
      {"first temporary file", "ls -A out 2>/dev/null | grep -q '[.]part$'"},
      {"first picture", "ls out 2>/dev/null | grep -q ."},
      {"tenth picture", "[ \"$(ls out 2>/dev/null | wc -l)\" -ge 10 ]"},
  };
  for (const char* fmt : {"png", "pbm", "pcx", "tiff", "pdf"}) {
    SCOPED_TRACE(fmt);
    std::string convert = exporter() + " -q -j 15 -f " + fmt + " -o out big/*";
    fs::remove_all(dir / "out");
    ASSERT_EQ(run(dir.path(), convert).status, 0);
    std::map<std::string, std::string> whole = tree(dir / "out");
    int stopped = 0;  // runs the signal ended, not their last file
    for (const Moment& m : moments) {
      for (const char* sig : {"INT", "TERM"}) {
        SCOPED_TRACE(std::string(m.name) + " " + sig);
        fs::remove_all(dir / "out");
        Result r = run(dir.path(), convert + " & pid=$!; while kill -0 $pid 2>/dev/null && ! " + m.ready +
                                       "; do :; done; kill -" + sig + " $pid; wait $pid; echo $?");
        int status = std::atoi(r.out.c_str());
        EXPECT_TRUE(status == 0 || status == (std::string(sig) == "INT" ? 130 : 143)) << r.out << r.err;
        stopped += status != 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir / "out", ec))
          EXPECT_NE(e.path().filename().string()[0], '.') << "a temporary file is left: " << e.path();
        for (const auto& [name, bytes] : tree(dir / "out")) {
          ASSERT_EQ(whole.count(name), 1u) << name;
          EXPECT_TRUE(bytes == whole[name]) << name << " is not whole";
        }
      }
    }
    EXPECT_GE(stopped, 3);
  }
}

TEST_F(Parallel, FilesComeFromAList) {
  std::string names, nul;
  for (auto& e : fs::directory_iterator(dir / "in")) {
    names += "in/" + e.path().filename().string() + "\n";
    nul += "in/" + e.path().filename().string() + '\0';
  }
  fixture::write_file(dir / "list", fixture::Bytes(names.begin(), names.end()));
  fixture::write_file(dir / "list0", fixture::Bytes(nul.begin(), nul.end()));
  Said direct = convert("-q -j 1 -o direct in/*");
  Said lines = convert("-q -o lines --files-from=list");
  Said zero = convert("-q -o zero --null --files-from list0");
  Said stdin_list = convert("-q -o piped --files-from=- < list");
  EXPECT_EQ(lines.status, direct.status);
  EXPECT_EQ(zero.status, direct.status);
  EXPECT_EQ(stdin_list.status, direct.status);
  auto want = tree(dir / "direct");
  EXPECT_GT(want.size(), 20u);
  EXPECT_TRUE(tree(dir / "lines") == want);
  EXPECT_TRUE(tree(dir / "zero") == want);
  EXPECT_TRUE(tree(dir / "piped") == want);
  Said missing = convert("--files-from=nolist");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ranfold-export: nolist: cannot read the list of files: No such file or directory\n");
  Said empty = convert("--files-from=/dev/null");
  EXPECT_EQ(empty.status, 0);
}

TEST_F(Parallel, ShardsShareAListWithoutOverlap) {
  // Faxes whose pictures take one name would replace each other from two
  // shares; here every name is one fax's.
  fs::remove(dir / "in" / "SAME.002");
  Said whole = convert("-q -j 1 -o whole in/*");
  std::map<std::string, std::string> joined;
  int worst = 0;
  for (int i = 1; i <= 3; ++i) {
    std::string out = fixture::cat({"s", std::to_string(i)});
    Said part = convert("-q -o " + out + " --shard=" + std::to_string(i) + "/3 in/*");
    worst = std::max(worst, part.status);
    for (auto& [name, bytes] : tree(dir / out)) {
      EXPECT_EQ(joined.count(name), 0u) << name << " written by two shares";
      joined[name] = bytes;
    }
  }
  EXPECT_EQ(worst, whole.status);
  EXPECT_TRUE(joined == tree(dir / "whole"));
}

}  // namespace
}  // namespace ranfold::exporter
