// Bare streams the peers write at widths other than the fax standard's
// (netpbm's pbmtog3, mgetty's pbm2g3, the MR strip of a libtiff TIFF cut
// out of its file), bare pages of damaged lines only, and TIFF pages longer
// than 65,535 lines, in the real viewer and the real exporter, with
// g3topbm and tifftopnm as the oracles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/testfiles.h"
#include "fixture/bitmap.h"
#include "fixture/cat.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Bitmap;

const std::string EXPORT = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();

int sh(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && ulimit -f 262144 && timeout 120 sh -c '" + cmd + "'";
  int rc = std::system(full.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<std::uint8_t> rowof(const Bitmap& b, int y) {
  return {b.row(y), b.row(y) + b.stride()};
}

using ranfold::testing::slurp;

// A page of `width` pixels: a line of text and blocks that move from row
// to row, so that no two stretches of rows are alike.
Bitmap widepage(int width, int rows) {
  Bitmap b(width, rows);
  fixture::drawtext(b, 4, 8, "FAX " + std::to_string(width), 1, 2);
  for (int y = 30; y < rows; ++y) b.fill((y * 11) % (width - 10), y, 3 + y % 7, 1);
  return b;
}

struct Peer {
  const char* name;
  const char* make;    // from page.pbm to FAX.G3
  const char* oracle;  // FAX.G3 (or the TIFF it came from) to PBM on standard output
  bool bytewide;       // the peer codes whole bytes of each row: 153 pixels become 160
};

// The MR strip of a one-strip TIFF, cut out with the offset and count
// tiffinfo names.
constexpr char MRSTRIP[] =
    "pnmtotiff -g3 -2d -rowsperstrip 100000 page.pbm > mr.tif 2>/dev/null && "
    "set -- $(tiffinfo -s mr.tif 2>/dev/null | sed -n \"s/^ *0: \\[ *\\([0-9]*\\), *\\([0-9]*\\)\\]/\\1 \\2/p\") && "
    "tail -c +$(($1 + 1)) mr.tif | head -c $2 > FAX.G3 && "
    // The end-of-page code a fax machine sends after the strip: six EOLs with tag bits.
    "printf \"\\000\\030\\000\\300\\006\\000\\060\\001\\200\\014\" >> FAX.G3";

const Peer peers[] = {
    {"pbmtog3", "pbmtog3 -nofixedwidth page.pbm > FAX.G3", "g3topbm FAX.G3", false},
    {"pbm2g3", "pbm2g3 -w $(head -c 20 page.pbm | sed -n 2p | cut -d\" \" -f1) page.pbm > FAX.G3",
     "g3topbm FAX.G3", true},
    {"libtiff MR strip", MRSTRIP, "tifftopnm mr.tif 2>/dev/null", false},
};

// Every width that exists in the wild, from every peer: the exporter writes
// the page as the peer's own decoder reads it, without any option; the
// viewer shows it without a warning.
TEST(BareWidth, StreamsOfEveryWidthReadAsThePeersReadThem) {
  for (int width : {153, 864, 1216, 2560}) {
    for (const Peer& peer : peers) {
      // mgetty's pbm2g3 codes no white run longer than 1728 pixels.
      if (std::string(peer.name) == "pbm2g3" && width > SCANPIXELS) continue;
      SCOPED_TRACE(std::string(peer.name) + ", " + std::to_string(width) + " pixels");
      TempDir dir;
      ASSERT_TRUE(fixture::writepbm((dir.root() / "page.pbm").string(), widepage(width, 240)));
      ASSERT_EQ(sh(dir.root(), peer.make), 0);
      ASSERT_EQ(sh(dir.root(), std::string(peer.oracle) + " > want.pbm"), 0);
      ASSERT_EQ(sh(dir.root(), EXPORT + " -q -f pbm -o out FAX.G3 2> err.txt"), 0) << slurp(dir.root() / "err.txt");
      Bitmap want = fixture::readpbm((dir.root() / "want.pbm").string());
      ASSERT_EQ(want.width, peer.bytewide ? (width + 7) / 8 * 8 : width);
      EXPECT_TRUE(fixture::readpbm((dir.root() / "out" / "FAX-1.pbm").string()) == want);
      ASSERT_EQ(sh(dir.root(), EXPORT + " --info FAX.G3 > info.txt"), 0);
      // The width, then the orientation (1: as stored) and no sender.
      EXPECT_NE(slurp(dir.root() / "info.txt").find(fixture::cat({" ", std::to_string(want.width), "      1  -"})), std::string::npos)
          << slurp(dir.root() / "info.txt");
      Result v = viewer(dir.root(), {"FAX.G3"}, snapname(dir.root(), 0));
      EXPECT_EQ(v.status, 0) << v.out << v.err;
      Frame f = snapshot(snapfile(dir.root(), 0));
      ASSERT_TRUE(f.ok());
      EXPECT_NE(statustext(f).find(" 0% bad"), std::string::npos) << statustext(f);
    }
  }
}

// The width given in the exporter's --width and the viewer's /Wn is the
// one read: right, the page is whole; wrong, it is a page of damaged lines.
TEST(BareWidth, WidthOptionIsTheOneRead) {
  TempDir dir;
  ASSERT_TRUE(fixture::writepbm((dir.root() / "page.pbm").string(), widepage(1216, 240)));
  ASSERT_EQ(sh(dir.root(), "pbmtog3 -nofixedwidth page.pbm > FAX.G3 && g3topbm FAX.G3 > want.pbm"), 0);
  ASSERT_EQ(sh(dir.root(), EXPORT + " -q --width=1216 --coding=mh --bit-order=msb -f pbm -o out FAX.G3"), 0);
  EXPECT_TRUE(fixture::readpbm((dir.root() / "out" / "FAX-1.pbm").string()) ==
              fixture::readpbm((dir.root() / "want.pbm").string()));
  // A page read at the wrong width may end anywhere: the exit status does
  // not matter here.
  sh(dir.root(), EXPORT + " --width=1000 --json FAX.G3 > info.json");
  std::string info = slurp(dir.root() / "info.json");
  EXPECT_NE(info.find("\"width\":1000"), std::string::npos) << info;
  EXPECT_NE(info.find("\"bad_percent\":100"), std::string::npos) << info;
  EXPECT_EQ(sh(dir.root(), EXPORT + " --width=0 --info FAX.G3 2>/dev/null"), 2);
  for (const char* opt : {"/W1216", "/W1000"}) {
    SCOPED_TRACE(opt);
    Result v = viewer(dir.root(), {"FAX.G3", opt}, snapname(dir.root(), 0));
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    Frame f = snapshot(snapfile(dir.root(), 0));
    ASSERT_TRUE(f.ok());
    EXPECT_NE(statustext(f).find(std::string(opt) == "/W1216" ? " 0% bad" : " 100% bad"), std::string::npos)
        << statustext(f);
  }
}

// A pbmtog3 page with one bit flipped in the codes of every line, at
// places that differ from line to line, as line noise leaves it.
void damaged(const fs::path& dir) {
  ASSERT_TRUE(fixture::writepbm((dir / "page.pbm").string(), widepage(SCANPIXELS, 200)));
  ASSERT_EQ(sh(dir, "pbmtog3 page.pbm > sound.g3"), 0);
  fixture::Bytes g3 = fixture::read_file(dir / "sound.g3");
  std::vector<std::size_t> eolend;
  std::size_t zeros = 0;
  for (std::size_t i = 0; i < g3.size() * 8; ++i) {
    bool one = (g3[i / 8] >> (7 - i % 8)) & 1;
    if (one && zeros >= 11) eolend.push_back(i + 1);
    zeros = one ? 0 : zeros + 1;
  }
  for (std::size_t k = 0; k + 1 < eolend.size(); ++k) {
    std::size_t span = eolend[k + 1] - 12 - eolend[k];
    if (span < 3) continue;
    std::size_t bit = eolend[k] + (k * 7919 + 3) % span;
    g3[bit / 8] = static_cast<Byte>(g3[bit / 8] ^ (0x80 >> (bit % 8)));
  }
  fixture::write_file(dir / "DAMAGED.G3", g3);
  fixture::Bytes both = fixture::read_file(dir / "sound.g3");
  both.insert(both.end(), g3.begin(), g3.end());
  fixture::write_file(dir / "BOTH.G3", both);
}

// A bare page of damaged lines only is a page, whose share says so: alone
// and behind a sound page, in the exporter and the viewer.
TEST(BareWidth, PageOfDamagedLinesIsKept) {
  TempDir dir;
  damaged(dir.root());
  ASSERT_EQ(sh(dir.root(), EXPORT + " --json DAMAGED.G3 > one.json 2> err.txt && " + EXPORT +
                               " --json BOTH.G3 > two.json 2>> err.txt"),
            0)
      << slurp(dir.root() / "err.txt") << slurp(dir.root() / "one.json") << slurp(dir.root() / "two.json");
  std::string one = slurp(dir.root() / "one.json"), two = slurp(dir.root() / "two.json");
  EXPECT_NE(one.find("\"label\":\"1\""), std::string::npos) << one;
  EXPECT_NE(one.find("\"bad_percent\":100"), std::string::npos) << one;
  EXPECT_NE(two.find("\"label\":\"2\""), std::string::npos) << two;
  EXPECT_NE(two.find("\"bad_percent\":100"), std::string::npos) << two;
  EXPECT_NE(two.find("\"bad_percent\":0"), std::string::npos) << two;
  ASSERT_EQ(sh(dir.root(), EXPORT + " -q --bad=decoded -f pbm -o out DAMAGED.G3 BOTH.G3"), 0);
  for (const char* f : {"DAMAGED-1.pbm", "BOTH-1.pbm", "BOTH-2.pbm"}) {
    Bitmap b = fixture::readpbm((dir.root() / "out" / f).string());
    EXPECT_GT(b.height, 100) << f;
  }
  Result v = viewer(dir.root(), {"DAMAGED.G3"}, snapname(dir.root(), 0));
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  Frame f = snapshot(snapfile(dir.root(), 0));
  ASSERT_TRUE(f.ok());
  EXPECT_NE(statustext(f).find(" 100% bad"), std::string::npos) << statustext(f);
}

// A page of 70,000 lines in a TIFF, MH and MMR: the file's count is the one
// announced, and the pieces hold every line of it, each as libtiff reads it.
TEST(BareWidth, PageLongerThanSixteenBitsKeepsEveryLine) {
  constexpr int ROWS = 70000;
  TempDir dir;
  Bitmap b(SCANPIXELS, ROWS);
  for (int y = 0; y < ROWS; ++y) b.fill((y / 7) % 1700, y, 8 + y % 5, 1);
  ASSERT_TRUE(fixture::writepbm((dir.root() / "long.pbm").string(), b));
  for (const char* coding : {"-g3", "-g4"}) {
    SCOPED_TRACE(coding);
    ASSERT_EQ(sh(dir.root(), std::string("pnmtotiff ") + coding + " long.pbm > LONG.TIF 2>/dev/null"), 0);
    ASSERT_EQ(sh(dir.root(), "rm -rf out && " + EXPORT + " --json LONG.TIF > info.json && " + EXPORT +
                                 " -q -f pbm -o out LONG.TIF"),
              0);
    std::string info = slurp(dir.root() / "info.json");
    EXPECT_NE(info.find("\"announced_lines\":70000"), std::string::npos) << info;
    EXPECT_EQ(info.find("more than its file says"), std::string::npos) << info;
    EXPECT_EQ(info.find("fewer than its file says"), std::string::npos) << info;
    // The pieces overlap where the page was cut; together they are the page.
    Bitmap first = fixture::readpbm((dir.root() / "out" / "LONG-1A.pbm").string());
    Bitmap last = fixture::readpbm((dir.root() / "out" / "LONG-1B.pbm").string());
    ASSERT_GT(first.height, 0);
    ASSERT_GT(last.height, 0);
    EXPECT_GE(first.height + last.height, ROWS);
    int at = ROWS - last.height;
    for (int y = 0; y < first.height; y += 97) ASSERT_EQ(rowof(first, y), rowof(b, y)) << y;
    for (int y = 0; y < last.height; y += 97) ASSERT_EQ(rowof(last, y), rowof(b, at + y)) << at + y;
    EXPECT_EQ(rowof(last, last.height - 1), rowof(b, ROWS - 1));
  }
}

}  // namespace
}  // namespace ranfold::e2e
