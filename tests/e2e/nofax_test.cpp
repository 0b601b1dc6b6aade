// Files that are no fax, given to the viewer and the exporter: each is named
// with its reason in one line, and both programs end with status 1.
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

// Builds each input in a fresh temporary directory, runs the real programs on it and compares what
// they print or show. The table test gives the same bytes to viewer and exporter and expects one
// reason text from both. The last test assembles its TIFF with netpbm and libtiff command-line
// tools, so these must be on the path.
struct NoFax {
  const char* name;
  std::string bytes;
  const char* reason;
};

// A file that cannot be opened gives an empty string, so a missing err.txt fails the comparison
// with the expected message.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Bytes of no text and no fax coding.
std::string noise() {
  // The explicit length 6 is needed because the literal starts with a NUL, where a plain C string
  // would end.
  std::string s;
  for (int i = 0; i < 1000; ++i) s += std::string("\x00\x5A\xC3\x11\x80\x7E", 6);
  return s;
}

TEST(NoFax, ViewerAndExporterNameTheFileAndTheReason) {
  const NoFax cases[] = {
      {"notes.txt", "Call the printer about the\nbroken tray, ask for Anna.\n", "it is text"},
      {"letter.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", "it is a PDF document"},
      {"photo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "it is a PNG picture"},
      {"photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "it is a JPEG picture"},
      {"empty.fax", "", "it is empty"},
      {"noise.bin", noise(), "its data gives no line of fax coding"},
  };
  for (const NoFax& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fixture::write_file(dir / c.name, fixture::Bytes(c.bytes.begin(), c.bytes.end()));
    Result v = viewer(dir.root(), {c.name}, "");
    EXPECT_EQ(v.status, 1);
    std::string line = errortext(110, c.name, c.reason);
    EXPECT_NE(v.err.find(line), std::string::npos) << v.out << v.err;
    std::string cmd = "cd '" + dir.root().string() + "' && '" RANFOLD_BIN_DIR "/ranfold-export' '" +
                      std::string(c.name) + "' 2> err.txt";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_EQ(slurp(dir / "err.txt"), "ranfold-export: " + std::string(c.name) + ": not a fax file (" + c.reason + ")\n");
  }
}

// A directory given as the fax file.
// A folder is no fax file, but the list of the faxes in it: it opens
// without a complaint, and a folder that cannot be read is named.
TEST(NoFax, DirectoryIsShownAsItsList) {
  TempDir dir;
  fs::create_directory(dir / "inbox");
  Result v = viewer(dir.root(), {"inbox"}, "");
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_EQ(v.err.find("it is a directory"), std::string::npos) << v.err;
  EXPECT_EQ(v.out.find("it is a directory"), std::string::npos) << v.out;
}

}  // namespace
}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// A grey page between two fax pages: the viewer names it and shows the two.
TEST(NoFax, GreyPageIsNamedAndLeftOut) {
  TempDir dir;
  std::string d = fixture::cat({"'", dir.root().string(), "/"});
  int rc = std::system(("pbmmake -white 1728 100 > " + d + "w.pbm' && pnmtotiff -none " + d + "w.pbm' > " + d +
                        "w.tif' 2>/dev/null && tiffcp -c g3 " + d + "w.tif' " + d + "fax.tif' && pgmramp -lr 1728 50 > " +
                        d + "g.pgm' && pnmtotiff -none " + d + "g.pgm' > " + d + "g.tif' 2>/dev/null && tiffcp " + d +
                        "fax.tif' " + d + "g.tif' " + d + "fax.tif' " + d + "MIXED.TIF'")
                           .c_str());
  ASSERT_EQ(rc, 0);
  Result r = viewer(dir.root(), {"MIXED.TIF"}, snapname(dir.root(), 0) + " + " + snapname(dir.root(), 1));
  EXPECT_EQ(r.status, 0) << r.err;
  Frame first = snapshot(dir / "s0.pbm");
  ASSERT_TRUE(first.ok()) << r.err;
  EXPECT_EQ(statustext(first), warningtext(120, 2u));
  Frame next = snapshot(dir / "s1.pbm");
  ASSERT_TRUE(next.ok()) << r.err;
  EXPECT_NE(statustext(next).find("p.3/3"), std::string::npos) << statustext(next);
}

}  // namespace
}  // namespace ranfold::e2e

namespace ranfold::e2e {
namespace {

// A page that libtiff cannot read (its LZW codes spoilt): the viewer's
// warning and the exporter's note give libtiff's own reason, as libtiff's
// tiffcp says it.
TEST(NoFax, UnreadablePageCarriesLibtiffsReason) {
  TempDir dir;
  std::string d = fixture::cat({"'", dir.root().string(), "/"});
  int rc = std::system(("pbmmake -gray 1728 300 > " + d + "g.pbm' && pnmtotiff -lzw " + d + "g.pbm' > " + d +
                        "lzw.tif' 2>/dev/null && pbmmake -white 1728 100 | pnmtotiff -g4 > " + d +
                        "w.tif' 2>/dev/null && tiffcp " + d + "w.tif' " + d + "lzw.tif' " + d + "TWO.TIF'")
                           .c_str());
  ASSERT_EQ(rc, 0);
  // The second page's first strip, its codes overwritten with all ones.
  std::string spoil = "cd " + d + "' && at=$(tiffdump TWO.TIF | awk '/StripOffsets/ { if (++n == 2) { sub(/.*</, \"\"); print $1 } }') && "
                      "head -c 120 /dev/zero | tr '\\0' '\\377' | dd of=TWO.TIF bs=1 seek=$((at + 8)) conv=notrunc 2>/dev/null && "
                      "tiffcp -c none TWO.TIF copy.tif 2> said.txt; test -s said.txt";
  ASSERT_EQ(std::system(spoil.c_str()), 0);
  std::ifstream said(dir / "said.txt");
  std::string first;
  std::getline(said, first);
  // "TWO.TIF: <reason>." as tiffcp prints it.
  ASSERT_EQ(first.rfind("TWO.TIF: ", 0), 0u) << first;
  std::string reason = first.substr(9);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  ASSERT_FALSE(reason.empty());

  Result r = viewer(dir.root(), {"TWO.TIF"}, snapname(dir.root(), 0));
  EXPECT_EQ(r.status, 0) << r.err;
  Frame f = snapshot(dir / "s0.pbm");
  ASSERT_TRUE(f.ok()) << r.err;
  EXPECT_EQ(statustext(f), warningtext(135, 2u, reason.c_str()));

  std::string exporter = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  std::string cmd = "cd " + d + "' && '" + exporter + "' -f pbm -o out TWO.TIF 2> err.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream err(dir / "err.txt");
  std::string all((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(all.find("Page 2 cannot be read: " + reason), std::string::npos) << all;
}

}  // namespace
}  // namespace ranfold::e2e
