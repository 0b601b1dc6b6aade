// Fifty fax files of every kind in one command, one of them unreadable and
// one truncated: both reported with their reasons, exit status 1, and every
// page of the other 48 complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "fixture/cat.h"
#include "corpus.h"
#include "support.h"
#include "fixture/testfiles.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

// Cuts at the first dot, so "K07.TIF" gives "K07", the part of the name that picture files such as
// K07-1.png keep. A name without a dot comes back whole.
std::string stem(const std::string& name) { return name.substr(0, name.find('.')); }

TEST(Batch, FiftyFilesWithTwoBadOnes) {
  TempDir dir;
  std::vector<FaxFile> good;
  for (int i = 0; i < 50; ++i) {
    FaxFile f = fax_of_kind(i, static_cast<unsigned>(i));
    // Unique names whatever the kind: K07.TIF, B12.G3 ...
    std::string ext = f.name.substr(f.name.find('.'));
    // The index always takes two digits, which keeps the names unique and lets the pattern
    // [A-Z][0-9][0-9].* in the command below match them all.
    f.name = std::string(1, f.name[0]) + (i < 10 ? "0" : "") + std::to_string(i) + ext;
    fixture::write_file(dir / f.name, f.bytes);
    if (i == 17) {
      ASSERT_EQ(::chmod((dir / f.name).c_str(), 0), 0);
    } else if (i == 31) {
      // Cut in the middle of the last page.
      std::size_t keep = f.bytes.size() - f.pages.back().codedlen / 2;
      // Overwrites the whole file written above with a shorter one. With 10000 bytes and a last
      // page of 4000 coded bytes, 8000 are kept.
      fixture::write_file(dir / f.name, fixture::Bytes(f.bytes.begin(), f.bytes.begin() + static_cast<long>(keep)));
    } else {
      // Only undamaged files get here, with their page images kept for the comparison after the
      // run.
      good.push_back(f);
    }
  }
  // Rebuilds the name the loop gave file 17. This holds only while the first letter and the
  // extension depend on the kind, since the second argument differs here.
  const std::string unreadable = std::string(1, fax_of_kind(17, 0).name[0]) + "17" +
                                 fax_of_kind(17, 0).name.substr(fax_of_kind(17, 0).name.find('.'));
  const std::string truncated = std::string(1, fax_of_kind(31, 0).name[0]) + "31" +
                                fax_of_kind(31, 0).name.substr(fax_of_kind(31, 0).name.find('.'));
  ::chmod(dir.root().c_str(), 0777);
  // Made beforehand and opened by chmod, which the umask does not narrow, because the run may go
  // on as a user who does not own it.
  fs::create_directory(dir / "out");
  ::chmod((dir / "out").c_str(), 0777);
  // Root reads every file, so the run goes as nobody where it can.
  std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::string prog = as.empty() ? exporter() : (ranfold::testing::public_bin_dir(RANFOLD_BIN_DIR) / "ranfold-export").string();
  Result r = run(dir.root(), as + prog + " -o out [A-Z][0-9][0-9].*");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("ranfold-export: " + unreadable + ": Permission denied\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ranfold-export: " + truncated + ": the file ends inside page"), std::string::npos) << r.err;
  for (const std::string& line : {unreadable, truncated}) EXPECT_NE(r.err.find(line), std::string::npos);
  // Nothing else is reported: only the truncated file's own warning may stand beside.
  std::size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  // One line for each bad file, and one more for the warning.
  EXPECT_LE(lines, 3u) << r.err;
  EXPECT_EQ(good.size(), 48u);
  for (const FaxFile& f : good) {
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      std::string pic = "out/" + stem(f.name) + "-" + std::to_string(i + 1) + ".png";
      SCOPED_TRACE(pic);
      EXPECT_EQ(read_pnm_of(dir.root(), "pngtopam " + pic + " 2>/dev/null"), f.pages[i].image);
    }
  }
  for (auto& e : fs::directory_iterator(dir / "out"))
    EXPECT_EQ(e.path().extension(), ".png") << "no temporary file is left: " << e.path();
}

TEST(Batch, DirectoriesAndFifosAreNoFaxFiles) {
  TempDir dir;
  FaxFile f = fax_of_kind(1, 3);
  fixture::write_file(dir / "GOOD.001", f.bytes);
  fs::create_directory(dir / "DIR.002");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the run.
  ASSERT_EQ(::mkfifo((dir / "PIPE.003").c_str(), 0666), 0);
  Result r = run(dir.root(), exporter() + " DIR.002 PIPE.003 GOOD.001");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ranfold-export: DIR.002: not a fax file (it is a directory)\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ranfold-export: PIPE.003: "), std::string::npos) << r.err;
  // The good file stands last in the command, so its pictures show that the two refusals did not
  // end the run.
  EXPECT_TRUE(fs::exists(dir / "GOOD-1.png"));
  EXPECT_TRUE(fs::exists(dir / "GOOD-2.png"));
}

}  // namespace
}  // namespace ranfold::exporter

namespace ranfold::exporter {
namespace {

using namespace testing;

// Bytes that are no fax, and fax files with damaged headers: each is reported
// or converted, and the program never falls over.
TEST(Batch, DamagedInputEndsInAMessage) {
  TempDir dir;
  // The fixed seed gives the same damaged bytes in every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<std::string> names;
  auto add = [&](const std::string& name, const fixture::Bytes& b) {
    fixture::write_file(dir / name, b);
    names.push_back(name);
  };
  for (int i = 0; i < 8; ++i) {
    // The length runs from 0 to 19999, so an empty file is possible too.
    fixture::Bytes b(static_cast<std::size_t>(rng() % 20000));
    for (auto& c : b) c = static_cast<std::uint8_t>(rng());
    add(fixture::cat({"R", std::to_string(i), ".G3"}), b);
  }
  std::vector<fixture::Bytes> pages = {coded(page_image(80, 1)), coded(page_image(90, 2))};
  // The header claims 99 pages where the file holds two.
  add("Z.001", fixture::zfax_file(pages, {.fine = false, .pgcount = 99}));
  fixture::QfaxOptions wild;
  wild.pointers = {{1, 0xFFFFFF00u}, {2, 5}};
  add("Q.QFX", fixture::qfax_file(pages, wild));
  // 0x7FFFFFFF is the largest 32-bit signed value, so adding anything to it in that type
  // overflows.
  add("S.SFX", fixture::sfax_file({fixture::SfaxPage{pages[0], false, 0x7FFFFFFF}}, {}));
  fixture::TiffFile t = fixture::fax_tiff_file(pages);
  fixture::Bytes cut(t.bytes.begin(), t.bytes.begin() + static_cast<long>(t.bytes.size() / 2));
  add("T.TIF", cut);
  for (const char* fmt : {"png", "tiff", "pcx"}) {
    std::string cmd = exporter() + " -f " + fmt + " -o " + fmt;
    for (const std::string& n : names) cmd += " " + n;
    Result r = run(dir.root(), cmd);
    // Status 2, the one for usage errors, fails here as well as a crash does.
    EXPECT_TRUE(r.status == 0 || r.status == 1) << fmt << " ended with " << r.status << "\n" << r.err;
    // Each line must carry the program's prefix, so stray output from a library or the run-time
    // fails too. An empty error output passes.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("ranfold-export: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace ranfold::exporter
