// A page turned a quarter by its Orientation keeps its damaged lines: each
// damaged stored line is a column of the page as it is seen, shown as the
// damaged-line mode asks (the pattern, as decoded, or the last good line
// above it) just as the page in stored order shows it, then turned as
// netpbm's pamflip turns it; the page's share of damaged lines stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fixture/cat.h"
#include "fixture/containers.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

int sh(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

const std::string EXPORT = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();

// The one picture the exporter wrote into `sub`, as a PPM, for comparing.
std::string picture(const fs::path& dir, const std::string& sub) {
  fs::path got;
  for (const auto& e : fs::directory_iterator(dir / sub)) got = e.path();
  fs::path ppm = dir / (sub + ".ppm");
  EXPECT_EQ(sh("ppmtoppm < '" + got.string() + "' > '" + ppm.string() + "'"), 0) << sub;
  return slurp(ppm);
}

std::string field(const std::string& json, const std::string& name) {
  std::size_t at = json.find("\"" + name + "\":");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return json.substr(at, json.find_first_of(",}", at) - at);
}

// A page of damaged lines, turned by Orientation 6: its stored rows run
// down the page, the first at the right.
void turnedpage(const TempDir& dir) {
  fixture::Bitmap b = markedpage(7, 300, 100, 40, 60, 30);
  fixture::Bytes code = damagedcode(b, {0, 1, 60, 61, 62, 150, 299}, 700);
  fixture::FaxTags tags;
  tags.imagelength = 300;
  fixture::write_file(dir / "TURNED.TIF", fixture::fax_tiff_file({code}, {tags}).bytes);
  ASSERT_EQ(sh("cd '" + dir.root().string() + "' && tiffset -s 274 6 TURNED.TIF"), 0);
}

TEST(Turned, DamagedLinesBecomeColumnsShownAsTheModeAsks) {
  TempDir dir;
  turnedpage(dir);
  const char* modes[] = {"pattern", "repeat=3", "repeat=255", "decoded"};
  for (const char* mode : modes) {
    SCOPED_TRACE(mode);
    std::string m = mode;
    std::string sub = m.substr(0, m.find('='));
    std::string in = "cd '" + dir.root().string() + "' && '" + EXPORT + "' --bad=" + m;
    ASSERT_EQ(sh(in + " --stored-order -f pbm -o stored" + sub + " TURNED.TIF > /dev/null 2>&1"), 0);
    ASSERT_EQ(sh(in + " -f pbm -o turned" + sub + " TURNED.TIF > /dev/null 2>&1"), 0);
    fs::path stored;
    for (const auto& e : fs::directory_iterator(dir / ("stored" + sub))) stored = e.path();
    fs::create_directories(dir / ("want" + sub));
    ASSERT_EQ(sh("pamflip -cw '" + stored.string() + "' > '" + (dir / ("want" + sub) / "w.pbm").string() + "'"), 0);
    EXPECT_TRUE(picture(dir.root(), "turned" + sub) == picture(dir.root(), "want" + sub));
  }
  // The share of damaged lines is the page's, turned or not.
  std::string in = "cd '" + dir.root().string() + "' && '" + EXPORT + "' --info --json TURNED.TIF > ";
  ASSERT_EQ(sh(in + "turned.json 2>/dev/null"), 0);
  ASSERT_EQ(sh("cd '" + dir.root().string() + "' && '" + EXPORT + "' --stored-order --info --json TURNED.TIF > stored.json 2>/dev/null"), 0);
  std::string turned = slurp(dir / "turned.json"), stored = slurp(dir / "stored.json");
  EXPECT_EQ(field(stored, "bad_lines"), "7") << stored;
  EXPECT_EQ(field(turned, "bad_percent"), field(stored, "bad_percent")) << turned;
  EXPECT_NE(field(turned, "bad_lines"), "0") << turned;
}

// The viewer's damaged-line key turns the page again in the new mode: its
// picture is then the exporter's in that mode.
TEST(Turned, TheDamagedLineKeyShowsTheColumnsAnew) {
  TempDir dir;
  turnedpage(dir);
  struct Step {
    const char* keys;
    const char* mode;
  } const steps[] = {{"P", "repeat=3"}, {"B P", "decoded"}, {"B B P", "pattern"}, {"B B B P", "repeat=3"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    fs::remove(dir / "TURNED.P1");
    Result r = viewer(dir.root(), {"TURNED.TIF"}, typed(s.keys));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "TURNED.P1")) << r.err;
    ASSERT_EQ(sh("pcxtoppm '" + (dir / "TURNED.P1").string() + "' > '" + (dir / "got.ppm").string() + "' 2>/dev/null"), 0);
    std::string sub = std::string("want") + s.keys;
    for (char& c : sub)
      if (c == ' ') c = '_';
    ASSERT_EQ(sh("cd '" + dir.root().string() + "' && '" + EXPORT + "' --bad=" + s.mode + " -f pbm -o " + sub +
                 " TURNED.TIF > /dev/null 2>&1"),
              0);
    EXPECT_TRUE(slurp(dir / "got.ppm") == picture(dir.root(), sub));
  }
}

}  // namespace
}  // namespace ranfold::e2e
