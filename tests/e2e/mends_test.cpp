// The viewer as users meet it: the file they named and no other, pictures
// that are whole or absent, true page counts, every page and every piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "container/piecelabel.h"
#include "fixture/bitmap.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "system/lng.h"

namespace ranfold::e2e {
namespace {

using fixture::Bytes;
using fixture::Resolution;

fixture::Bitmap smallpage(unsigned seed, int rows) {
  return markedpage(seed, rows, 40 * static_cast<int>(seed % 30), 5, 30, 30);
}

Bytes slurp(const fs::path& p) { return fixture::read_file(p); }

// The rows netpbm reads from a PCX file, 1 = white; empty when it cannot.
Page readpcx(const fs::path& pcx) {
  fs::path pbm = pcx.string() + ".pbm";
  std::string cmd = "pcxtoppm '" + pcx.string() + "' | ppmtopgm | pamthreshold -simple | pamtopnm > '" +
                    pbm.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(pbm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  in.get();
  if (magic != "P4" || w != SCANPIXELS) return {};
  Page p(h, std::vector<Byte>(SCANBYTES));
  for (auto& line : p) {
    in.read(reinterpret_cast<char*>(line.data()), SCANBYTES);
    for (Byte& v : line) v = static_cast<Byte>(~v);  // PBM's 1 is black
  }
  return in ? p : Page{};
}

Status status(const std::string& faxid, Word lines, const std::string& name, Word pages) {
  Status st;
  st.faxid = faxid;
  st.lines = lines;
  st.name = name;
  st.pages = pages;
  return st;
}

// Twins whose names differ only in case are two files: each opens as
// named, shows its own page and its own name, and its picture goes beside
// it in the case of its name.
TEST(Mends, CaseTwinsOpenTheFileNamed) {
  TempDir dir;
  fixture::Bitmap lower = smallpage(1, 200), upper = smallpage(2, 220);
  writefax(dir.root(), "fax.001", fixture::t4encode(lower));
  writefax(dir.root(), "FAX.001", fixture::t4encode(upper));
  fs::create_directories(dir / "x");
  fs::create_directories(dir / "X");
  writefax(dir / "x", "f.gr3", fixture::t4encode(lower));
  writefax(dir / "X", "F.GR3", fixture::t4encode(upper));
  struct Case {
    const char* arg;
    const fixture::Bitmap* shown;
    const char* faxid;
    const char* pcx;
  };
  const Case cases[] = {{"fax.001", &lower, "fax.001", "fax.p1"},
                        {"FAX.001", &upper, "FAX.001", "FAX.P1"},
                        {"x/f.gr3", &lower, "f.gr3", "x/f.p1"},
                        {"X/F.GR3", &upper, "F.GR3", "X/F.P1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Result r = viewer(dir.root(), {c.arg}, snapname(dir.root(), 0) + " P " + snapname(dir.root(), 1));
    ASSERT_EQ(r.status, 0) << r.err;
    Frame f0 = snapshot(dir / "s0.pbm");
    EXPECT_EQ(firstdiff(f0, storelines(*c.shown), {}), -1);
    EXPECT_EQ(statustext(f0), statusline(status(c.faxid, static_cast<Word>(c.shown->height), "1", 1)));
    EXPECT_EQ(readpcx(dir / c.pcx), storelines(*c.shown));
    std::uintmax_t size = fs::file_size(dir / c.pcx);
    EXPECT_EQ(statustext(snapshot(dir / "s1.pbm")),
              message(8, c.pcx, static_cast<unsigned long>((size + 512) / 1024)));
  }
}

// A name typed in another case than the file's still finds it, and every
// text then names the file as it was found.
TEST(Mends, NameInAnotherCaseIsShownAsFound) {
  TempDir dir;
  fixture::Bitmap b = smallpage(3, 150);
  fs::create_directories(dir / "In");
  writefax(dir / "In", "letter.g3", fixture::t4encode(b));
  Result r = viewer(dir.root(), {"IN/LETTER.G3"}, snapname(dir.root(), 0) + " P " + snapname(dir.root(), 1));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(statustext(snapshot(dir / "s0.pbm")), statusline(status("letter.g3", 150, "1", 1)));
  ASSERT_TRUE(fs::exists(dir / "In" / "letter.p1"));
  std::uintmax_t size = fs::file_size(dir / "In" / "letter.p1");
  EXPECT_EQ(statustext(snapshot(dir / "s1.pbm")),
            message(8, "In/letter.p1", static_cast<unsigned long>((size + 512) / 1024)));
  EXPECT_FALSE(fs::exists(dir / "IN"));
}

// A link planted under the picture's name is replaced by the picture; what
// it pointed at stays as it was.
TEST(Mends, LinkUnderThePicturesNameIsReplaced) {
  TempDir dir;
  fixture::Bitmap b = smallpage(4, 180);
  writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  Bytes precious = {'m', 'i', 'n', 'e'};
  fixture::write_file(dir / "precious", precious);
  fs::create_symlink(dir / "precious", dir / "FAX.P1");
  Result r = viewer(dir.root(), {"FAX.ZFX"}, "P " + snapname(dir.root(), 0));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir / "precious"), precious);
  EXPECT_FALSE(fs::is_symlink(dir / "FAX.P1"));
  EXPECT_EQ(readpcx(dir / "FAX.P1"), storelines(b));
}

// One page from netpbm's encoder: the count is one from the start, and "+"
// on it finds no page the file does not have.
TEST(Mends, OnePagePeerStreamShowsOnePage) {
  TempDir dir;
  fixture::Bitmap b = smallpage(5, 300);
  ASSERT_TRUE(fixture::writepbm((dir / "page.pbm").string(), b));
  std::string cmd = "cd '" + dir.root().string() + "' && pbmtog3 -reversebits page.pbm > FAX.G3 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::path fax = writefax(dir.root(), "FAX.G3", slurp(dir / "FAX.G3"));
  Result r = viewer(dir.root(), {"FAX.G3"}, snapname(dir.root(), 0) + " + " + snapname(dir.root(), 1) + " wait:4 " +
                                              snapname(dir.root(), 2));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string want = statusline(status("FAX.G3", 300, "1", 1));
  EXPECT_EQ(statustext(snapshot(dir / "s0.pbm")), want);
  EXPECT_EQ(statustext(snapshot(dir / "s1.pbm")), want);
  EXPECT_EQ(statustext(snapshot(dir / "s2.pbm")), want);
  EXPECT_EQ(firstdiff(snapshot(dir / "s1.pbm"), storelines(b), {}), -1);
}

// A stream of 150 pages shows all of them, numbered past 99.
TEST(Mends, HundredAndFiftyPagesAreShown) {
  TempDir dir;
  std::vector<fixture::Bitmap> pages;
  for (unsigned i = 0; i < 150; ++i) pages.push_back(smallpage(i + 1, 40));
  writefax(dir.root(), "FAX.GR3", fixture::t4encode(pages));
  std::string keys;
  for (int i = 1; i < 150; ++i) keys += "+ ";
  keys += snapname(dir.root(), 0) + " + " + snapname(dir.root(), 1);
  Result r = viewer(dir.root(), {"FAX.GR3"}, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string want = statusline(status("FAX.GR3", 40, "150", 150));
  Frame last = snapshot(dir / "s0.pbm");
  EXPECT_EQ(statustext(last), want);
  EXPECT_EQ(firstdiff(last, storelines(pages[149]), {}), -1);
  EXPECT_EQ(statustext(snapshot(dir / "s1.pbm")), want);  // nothing after it
}

// A page far longer than the page length, between two others, in a ZFax
// file whose header claims 99 pages: every piece is shown, no page is made
// of the header, and the last page is the real third one.
TEST(Mends, ZfaxClaimingNinetyNinePagesOverThree) {
  TempDir dir;
  fixture::Bitmap one = smallpage(6, 200), three = smallpage(7, 210);
  fixture::Bitmap tall(SCANPIXELS, 6000);
  for (int y = 0; y < 6000; y += 50) tall.fill((y / 50) % 1600, y, 100, 20);
  fixture::ZfaxOptions zo;
  zo.pgcount = 99;
  writefax(dir.root(), "FAX.ZFX",
           fixture::zfax_file({fixture::t4encode(one), fixture::t4encode(tall), fixture::t4encode(three)}, zo));
  // 300 mm hold 1157 standard lines: page 2 comes in six pieces.
  Result r = viewer(dir.root(), {"FAX.ZFX", "/L300"},
                    snapname(dir.root(), 0) + " Ctrl+End " + snapname(dir.root(), 1) + " - " + snapname(dir.root(), 2));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(statustext(snapshot(dir / "s0.pbm")).find(" p.1/99"), std::string::npos);
  Frame last = snapshot(dir / "s1.pbm");
  std::string shown = statustext(last);
  EXPECT_EQ(firstdiff(last, storelines(three), {}), -1) << shown;
  // The row counts pages by their number: the pieces of page 2 share it.
  EXPECT_EQ(shown, statusline(status("FAX.ZFX", 210, "3", 3)));
  std::string before = statustext(snapshot(dir / "s2.pbm"));
  std::size_t at = before.find(" p.2");
  ASSERT_NE(at, std::string::npos) << before;
  EXPECT_EQ(before[at + 4], 'F') << "the last piece of page 2: " << before;
  EXPECT_EQ(before.substr(at + 5), "/3") << before;
}

// A page in 30 pieces: after 1Z come 1AA, 1AB, ... in the status row and in
// the picture's name.
TEST(Mends, ThirtyPiecesKeepLetterLabels) {
  TempDir dir;
  // /L10 holds 39 standard lines a piece.
  fixture::Bitmap b = smallpage(8, 39 * 30);
  writefax(dir.root(), "FAX.GR3", fixture::t4encode(b));
  std::string keys;
  for (int i = 1; i < 27; ++i) keys += "+ ";
  // Past the warning that the page was split, which stays for a while.
  keys += "wait:4 " + snapname(dir.root(), 0) + " P " + snapname(dir.root(), 1) + " + wait:4 " + snapname(dir.root(), 2);
  Result r = viewer(dir.root(), {"FAX.GR3", "/L10"}, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string s27 = statustext(snapshot(dir / "s0.pbm"));
  EXPECT_NE(s27.find(" p.1AA/"), std::string::npos) << s27;
  EXPECT_TRUE(fs::exists(dir / "FAX.P1AA"));
  std::string s28 = statustext(snapshot(dir / "s2.pbm"));
  EXPECT_NE(s28.find(" p.1AB/"), std::string::npos) << s28;
}

// A file of 4 GiB or more is refused at once, with its reason.
TEST(Mends, FileOfFiveGigabytesIsRefused) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "BIG.GR3", fixture::t4encode(smallpage(9, 50)));
  std::error_code ec;
  fs::resize_file(fax, 5ull << 30, ec);
  if (ec) GTEST_SKIP() << "no sparse file of 5 GiB here: " << ec.message();
  Result r = viewer(dir.root(), {"BIG.GR3"}, "");
  fs::resize_file(fax, 0, ec);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(errortext(16, "BIG.GR3", "file of 4 gigabytes or more, larger than any fax")),
            std::string::npos)
      << r.err;
}

// "As decoded" writes a damaged first line as it was decoded, as the
// screen shows it, not as a white line.
TEST(Mends, AsDecodedKeepsTheFirstLine) {
  TempDir dir;
  fixture::Bitmap b = smallpage(10, 120);
  b.fill(0, 0, SCANPIXELS, 1);  // a black first line, cut short when coded
  writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({damagedcode(b, {0}, 900)}));
  Result r = viewer(dir.root(), {"FAX.ZFX", "/B1"}, "P " + snapname(dir.root(), 0));
  ASSERT_EQ(r.status, 0) << r.err;
  Page got = readpcx(dir / "FAX.P1");
  Page want = storelines(b);
  for (int px = 900; px < SCANPIXELS; ++px) want[0][px / 8] |= static_cast<Byte>(0x80 >> (px % 8));
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got[0], want[0]);
  EXPECT_NE(got[0], std::vector<Byte>(SCANBYTES, 0xFF));
}

TEST(Mends, HelpAndVersionAsGnuProgramsGiveThem) {
  TempDir dir;
  for (const char* arg : {"--help", "-h"}) {
    Result r = viewer(dir.root(), {arg}, "");
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_NE(r.out.find(message(37)), std::string::npos) << arg << ": " << r.out;
    EXPECT_EQ(r.out.find("Cannot open"), std::string::npos) << arg << ": " << r.out;
  }
  Result v = viewer(dir.root(), {"--version"}, "");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("Ranfold 0.95", 0), 0u) << v.out;
  EXPECT_EQ(v.out.find("Cannot open"), std::string::npos) << v.out;
  EXPECT_EQ(v.out.find(message(37)), std::string::npos) << v.out;
}

// On the Hercules card every row of the help that holds a text is shown,
// also below the companion line of /KORVEL.
TEST(Mends, HerculesHelpShowsEveryRow) {
  for (bool korvel : {false, true}) {
    SCOPED_TRACE(korvel ? "/KORVEL" : "");
    TempDir dir;
    writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(fixture::Bitmap(SCANPIXELS, 400))}));
    std::vector<std::string> args = {"FAX.ZFX", "/HGC"};
    if (korvel) args.insert(args.begin() + 1, "-KORVEL");
    Result r = viewer(dir.root(), args, "F1 " + snapname(dir.root(), 0));
    ASSERT_EQ(r.status, 0) << r.err;
    Frame f = snapshot(dir / "s0.pbm");
    ASSERT_EQ(f.height, 350);
    std::string screen;
    for (int row = korvel ? 1 : 0; row < 24; ++row) screen += textrow(f, row, 14) + "\n";
    message(5);  // loads the language file
    int texts = 0;
    for (Word n = 78; getLng(n) != nullptr && getLng(n)[0] != 2; ++n) {
      std::string t = getLng(n);
      std::size_t first = t.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      ++texts;
      std::string shown;
      for (std::size_t k = first; k < t.size(); ++k) {
        shown += t[k];
        if (t[k] == '%' && k + 1 < t.size() && t[k + 1] == '%') ++k;
      }
      EXPECT_NE(screen.find(shown), std::string::npos) << "row " << n << " missing: " << shown << "\n" << screen;
    }
    EXPECT_GT(texts, 20);
  }
}

}  // namespace
}  // namespace ranfold::e2e
