// A Group 4 TIFF whose last next-directory pointer is bent to a directory
// that is none (offset 2, inside the header): the page that garbage gives
// has no data of its own. It is left out with a warning that names it, and
// the real pages come out exactly as from the file before the damage, in
// every format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::Bytes;

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Where the last directory's next pointer stands in a little-endian TIFF.
std::size_t lastnext(const Bytes& b) {
  std::size_t ifd = le32(b, 4), at = 0;
  for (int guard = 0; ifd != 0 && guard < 100; ++guard) {
    std::size_t count = b[ifd] | b[ifd + 1] << 8;
    at = ifd + 2 + 12 * count;
    ifd = le32(b, at);
  }
  return at;
}

struct Phantom : ::testing::Test {
  TempDir dir;
  Result sh(const std::string& command) { return run(dir.root(), command); }

  // The sample letter as the exporter codes it in Group 4, and the letter
  // followed by the form (4 pages); `bad` is the same with the bent pointer.
  void make(const std::string& name, bool four) {
    ASSERT_EQ(sh(exporter() + " -q -f tiff -o g4 " + RANFOLD_SOURCE_DIR "/samples/LETTER.ZFX " +
                 RANFOLD_SOURCE_DIR "/samples/FORM.QFX").status, 0);
    fs::create_directories(dir / "ok");
    fs::create_directories(dir / "bad");
    if (four)
      ASSERT_EQ(sh("tiffcp g4/LETTER.tif g4/FORM.tif ok/" + name).status, 0);
    else
      fs::copy_file(dir / "g4" / "LETTER.tif", dir / "ok" / name);
    Bytes b = fixture::read_file(dir / "ok" / name);
    std::size_t at = lastnext(b);
    ASSERT_GT(at, 8u);
    ASSERT_EQ(le32(b, at), 0u);
    b[at] = 2;
    fixture::write_file(dir / "bad" / name, b);
    fixture::set_filetime(dir / "ok" / name);
    fixture::set_filetime(dir / "bad" / name);
  }
};

TEST_F(Phantom, TheBentPointerGivesAPageThatIsLeftOutInEveryFormat) {
  struct {
    const char* name;
    bool four;
    int pages;
  } files[] = {{"LETTER.TIF", false, 2}, {"FOUR.TIF", true, 4}};
  const char* formats[] = {"png", "pbm", "tiff", "pdf", "pcx"};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    make(f.name, f.four);
    std::string warning = "The page has no data of its own: it would start in the file's header";
    Result info = sh(exporter() + " --info --json bad/" + f.name);
    Json j;
    std::string why;
    ASSERT_TRUE(parse_json(info.out, j, why)) << why << info.out;
    ASSERT_EQ(j["pages"].items.size(), static_cast<std::size_t>(f.pages));
    ASSERT_EQ(j["dropped"].items.size(), 1u);
    EXPECT_EQ(j["dropped"][0]["label"].text, std::to_string(f.pages + 1));
    EXPECT_EQ(j["dropped"][0]["warning"].text, warning);
    Json ok;
    ASSERT_TRUE(parse_json(sh(exporter() + " --info --json ok/" + f.name).out, ok, why)) << why;
    ASSERT_EQ(ok["pages"].items.size(), j["pages"].items.size());
    EXPECT_TRUE(ok["dropped"].items.empty());
    for (std::size_t i = 0; i < j["pages"].items.size(); ++i)
      for (const char* field : {"start", "end", "lines", "bad_lines"})
        EXPECT_EQ(j["pages"][i][field].number, ok["pages"][i][field].number) << i << " " << field;
    for (const char* format : formats) {
      SCOPED_TRACE(format);
      fs::remove_all(dir / "out");
      std::string args = std::string(" -f ") + format + " -o out/";
      ASSERT_EQ(sh(exporter() + args + "ok ok/" + f.name).status, 0);
      Result bad = sh(exporter() + args + "bad bad/" + f.name);
      EXPECT_NE(bad.err.find(warning), std::string::npos) << bad.err;
      std::vector<std::string> names;
      for (auto& e : fs::directory_iterator(dir / "out" / "ok")) names.push_back(e.path().filename());
      ASSERT_FALSE(names.empty());
      std::size_t made = 0;
      for (auto& e : fs::directory_iterator(dir / "out" / "bad")) {
        (void)e;
        ++made;
      }
      EXPECT_EQ(made, names.size());
      for (const std::string& n : names)
        EXPECT_EQ(slurp(dir / "out" / "bad" / n), slurp(dir / "out" / "ok" / n)) << n;
    }
  }
}

}  // namespace
}  // namespace ranfold::exporter
