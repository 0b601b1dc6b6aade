// The P key: PCX files beside the fax, read back by netpbm, and the ways an
// export can fail without harm to the fax or the viewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Bytes;
using fixture::Resolution;

fixture::Bitmap page(unsigned seed, int rows, Resolution r = Resolution::NORMAL) {
  return markedpage(seed, rows, 25 * static_cast<int>(seed), 5, 40, 40, r);
}

// The rows netpbm reads from a PCX file, 1 = white; empty when it cannot.
Page readpcx(const fs::path& pcx) {
  fs::path ppm = pcx.string() + ".ppm";
  std::string cmd = "pcxtoppm '" + pcx.string() + "' > '" + ppm.string() + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || w != SCANPIXELS || max != 255) return {};
  Page p(h, std::vector<Byte>(SCANBYTES, 0));
  for (auto& line : p)
    for (int px = 0; px < SCANPIXELS; ++px) {
      char rgb[3];
      in.read(rgb, 3);
      if (static_cast<Byte>(rgb[0]) == 255) line[px / 8] |= static_cast<Byte>(0x80 >> (px % 8));
    }
  return in ? p : Page{};
}

// What the export must write for the stored lines: damaged lines by the
// display mode, every other line left out with line skipping.
Page exported(const Page& stored, const std::vector<bool>& bad, Word displaybad, bool skipline, bool inverse) {
  Page out;
  std::vector<Byte> good(SCANBYTES, inverse ? 0x00 : 0xFF);
  int goodline = 0;
  for (int i = 0; i < static_cast<int>(stored.size()); ++i) {
    std::vector<Byte> line = stored[i];
    if (i < static_cast<int>(bad.size()) && bad[i]) {
      if (displaybad == 0)
        line.assign(SCANBYTES, 0x99);
      else if (i - goodline < displaybad)
        line = good;
    } else {
      goodline = i;
      good = line;
    }
    if (!skipline || i % 2 == 0) out.push_back(line);
  }
  return out;
}

Bytes slurp(const fs::path& p) { return fixture::read_file(p); }

struct ExportCase {
  const char* name;
  std::vector<std::string> keys;  // before P
  Word displaybad;
  bool skipline, inverse;
  std::vector<std::string> args;
};

TEST(Export, NetpbmReadsThePageAsStored) {
  fixture::Bitmap b = page(1, 700);
  std::vector<int> shortrows = {0, 1, 2, 50, 51, 52, 53, 300, 699};
  Page stored = storelines(b);
  std::vector<bool> bad(700, false);
  for (int r : shortrows) {
    bad[r] = true;
    for (int px = 1000; px < 1728; ++px) stored[r][px / 8] |= static_cast<Byte>(0x80 >> (px % 8));
  }
  Page inverted = stored;
  for (auto& line : inverted)
    for (Byte& v : line) v = static_cast<Byte>(~v);
  Bytes fax = fixture::zfax_file({damagedcode(b, shortrows, 1000)});
  const ExportCase cases[] = {
      {"repeat the good line", {}, 3, false, false, {}},
      {"as decoded", {"B"}, 1, false, false, {}},
      {"pattern", {"B", "B"}, 0, false, false, {}},
      {"repeat up to 7", {}, 7, false, false, {"/B7"}},
      {"line skipping", {"R"}, 3, true, false, {}},
      {"inverted", {"I"}, 3, false, true, {}},
      {"inverted from the start", {}, 3, false, true, {"/INV"}},
  };
  for (const ExportCase& c : cases) {
    TempDir dir;
    fs::path f = writefax(dir.root(), "FAX.ZFX", fax);
    std::string keys;
    for (const std::string& k : c.keys) keys += k + " ";
    keys += "P " + snapname(dir.root(), 0);
    std::vector<std::string> args = {"FAX.ZFX"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = viewer(dir.root(), args, keys);
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    Page want = exported(c.inverse ? inverted : stored, bad, c.displaybad, c.skipline, c.inverse);
    Page got = readpcx(dir / "FAX.P1");
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << c.name << ": row " << i;
    EXPECT_EQ(slurp(f), fax) << c.name;
    Frame s = snapshot(dir / "s0.pbm");
    std::uintmax_t size = fs::file_size(dir / "FAX.P1");
    EXPECT_EQ(statustext(s), message(8, "FAX.P1", static_cast<unsigned long>((size + 512) / 1024))) << c.name;
  }
}

// The mailer's container keeps FillOrder and Photometric for the whole file:
// the viewer reads its pages first bit most significant and shows them with
// black and white exchanged, and the colour key turns them back.
TEST(Export, KorvelFileRulesReachThePicture) {
  fixture::Bitmap b = page(2, 300);
  fixture::FaxTags t;
  t.fillorder = 1;
  t.photometric = 1;
  fixture::EncodeOptions o;
  o.msbfirst = true;
  Bytes fax = fixture::korvel_file({fixture::t4encode(b, o)}, {t}).bytes;
  Page stored = storelines(b);
  Page inverted = stored;
  for (auto& line : inverted)
    for (Byte& v : line) v = static_cast<Byte>(~v);
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "colour key" : "as the file says");
    TempDir dir;
    writefax(dir.root(), "FAX.K01", fax);
    Result r = viewer(dir.root(), {"FAX.K01"}, std::string(turned ? "I " : "") + "P " + snapname(dir.root(), 0));
    ASSERT_EQ(r.status, 0) << r.err;
    Page want = exported(turned ? stored : inverted, {}, 3, false, !turned);
    Page got = readpcx(dir / "FAX.P1");
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "row " << i;
  }
}

TEST(Export, HeaderAndNamesOfPiecesAndPages) {
  TempDir dir;
  fixture::Bitmap b1 = page(2, 200), b2 = page(3, 150, Resolution::FINE);
  fixture::SfaxPage p1, p2;
  p1.data = fixture::t4encode(b1);
  p2.data = fixture::t4encode(b2);
  p2.fine = true;
  fs::path f = writefax(dir.root(), "FAX.SFX", fixture::sfax_file({p1, p2}));
  Result r = viewer(dir.root(), {"FAX.SFX"}, "P wait:0.1 + Alt+P wait:0.1");
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes h1 = slurp(dir / "FAX.P1"), h2 = slurp(dir / "FAX.P2");
  ASSERT_GE(h1.size(), 128u);
  ASSERT_GE(h2.size(), 128u);
  Bytes head = {10, 5, 1, 1, 0, 0, 0, 0, 0xBF, 0x06, 199, 0, 204, 0, 98, 0};
  EXPECT_EQ(Bytes(h1.begin(), h1.begin() + 16), head);
  head[10] = 74;  // a fine page is exported every other line: 75 lines
  EXPECT_EQ(Bytes(h2.begin(), h2.begin() + 16), head);
  for (const Bytes& h : {h1, h2}) {
    EXPECT_EQ(Bytes(h.begin() + 16, h.begin() + 22), (Bytes{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(h[65], 1);
    EXPECT_EQ(h[66] | h[67] << 8, 216);
    EXPECT_EQ(h[68] | h[69] << 8, 1);
    EXPECT_EQ(h[70] | h[71] << 8, 204);
    EXPECT_EQ(h[72] | h[73] << 8, 98);
  }
  Page got = readpcx(dir / "FAX.P2");
  Page want = exported(storelines(b2), {}, 3, true, false);
  EXPECT_EQ(got, want);
}

TEST(Export, ReadOnlyDirectoryGivesErrorSixteen) {
  TempDir dir;
  fs::path f = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(page(4, 100))}));
  Bytes before = slurp(f);
  fs::permissions(dir.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  // The tests run as root, who may write anywhere; an ordinary user may not.
  TempDir shots;
  fs::permissions(shots.root(), fs::perms::all);
  // Without a home of its own the picture has nowhere else to go.
  Result r = viewer(dir.root(), {"FAX.ZFX"}, "P " + snapname(shots.root(), 0),
                 "env HOME=/nonexistent setpriv --reuid=nobody --regid=nogroup --clear-groups");
  Frame s = snapshot(shots / "s0.pbm");
  ASSERT_TRUE(s.ok()) << r.err;
  EXPECT_EQ(statustext(s), errortext(16, "FAX.P1", "permission denied"));
  EXPECT_FALSE(fs::exists(dir / "FAX.P1"));
  EXPECT_EQ(slurp(f), before);
}

// Where the fax's folder cannot be written the picture goes to the user's
// pictures folder (as user-dirs names it, else ~/Pictures), then documents,
// then home, and the status row says where.
TEST(Export, ReadOnlyDirectoryWritesToTheUsersPicturesFolder) {
  struct Case {
    const char* dirs;    // the user-dirs.dirs line, none when empty
    const char* folder;  // made in the home folder
    const char* where;   // where the picture goes
  };
  const Case cases[] = {
      {"", "Pictures", "Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder", "Bilder"},
      {"", "Documents", "Documents"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path f = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(page(4, 100))}));
    fs::permissions(dir.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    TempDir home;
    fs::permissions(home.root(), fs::perms::all);
    if (*c.folder != '\0') fs::create_directory(home / c.folder);
    if (*c.dirs != '\0') {
      fs::create_directory(home / ".config");
      std::ofstream(home / ".config" / "user-dirs.dirs") << c.dirs;
    }
    for (auto& e : fs::recursive_directory_iterator(home.root())) fs::permissions(e.path(), fs::perms::all);
    TempDir shots;
    fs::permissions(shots.root(), fs::perms::all);
    Result r = viewer(dir.root(), {"FAX.ZFX"}, "P " + snapname(shots.root(), 0),
                      "env HOME=" + home.root().string() + " setpriv --reuid=nobody --regid=nogroup --clear-groups");
    Frame s = snapshot(shots / "s0.pbm");
    ASSERT_TRUE(s.ok()) << r.err;
    fs::path written = (*c.where != '\0' ? home / c.where : home.root()) / "FAX.P1";
    EXPECT_TRUE(fs::exists(written)) << c.folder;
    EXPECT_FALSE(fs::exists(dir / "FAX.P1"));
    // The row is cut at 79 columns: its start says where, in full.
    EXPECT_EQ(statustext(s).rfind(written.string() + " written: ", 0), 0u) << statustext(s);
    EXPECT_EQ(message(240, "X", 1ul), "X written: 1 KiB (the fax's folder is not writable)");
    EXPECT_EQ(readpcx(written), exported(storelines(page(4, 100)), {}, 3, false, false)) << c.folder;
  }
}

// A file-size limit makes the writes fail as a full disk does.
constexpr const char* SIZELIMIT = "prlimit --fsize=40000";

TEST(Export, FailingWritesLetTheViewerGoOn) {
  TempDir dir;
  // Speckles: some 200 bytes of PCX a line, three buffer loads and more.
  fixture::Bitmap speckled(SCANPIXELS, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < SCANPIXELS; ++x)
      if ((x * 7 + y * 13) % 5 == 0) speckled.set(x, y);
  std::vector<fixture::Bitmap> b = {speckled, page(5, 300)};
  fs::path f = writefax(dir.root(), "FAX.ZFX",
                        fixture::zfax_file({fixture::t4encode(b[0]), fixture::t4encode(b[1])}));
  Bytes before = slurp(f);
  Bytes older = {'o', 'l', 'd'};
  fixture::write_file(dir / "FAX.P1", older);
  // Line skipping off: the export is several buffer loads, and the first
  // failing write comes long before the end.
  Result r = viewer(dir.root(), {"FAX.ZFX", "/LOW"}, "P " + snapname(dir.root(), 0) + " + " + snapname(dir.root(), 1),
                    SIZELIMIT);
  ASSERT_EQ(r.status, 0) << r.err;
  Frame s0 = snapshot(dir / "s0.pbm"), s1 = snapshot(dir / "s1.pbm");
  // The export stops at the failed write, and its error stays on the status
  // row: no size written may follow it as if the picture were whole.
  EXPECT_EQ(statustext(s0), errortext(17, "file too large"));
  EXPECT_EQ(firstdiff(s1, storelines(b[1]), {}), -1);
  // What was written goes; the older picture of the name stays as it was.
  EXPECT_EQ(slurp(dir / "FAX.P1"), older);
  for (const auto& e : fs::directory_iterator(dir.root()))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  EXPECT_EQ(slurp(f), before);
}

TEST(Export, NeverOverwritesTheFaxItself) {
  TempDir dir;
  fs::path f = writefax(dir.root(), "X.P1", fixture::zfax_file({fixture::t4encode(page(6, 100))}));
  Bytes before = slurp(f);
  Result r = viewer(dir.root(), {"X.P1"}, "P " + snapname(dir.root(), 0));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string shown = statustext(snapshot(dir / "s0.pbm"));
  EXPECT_EQ(shown.rfind(errortext(16, "X.P1", "").substr(0, 20), 0), 0u) << shown;
  EXPECT_NE(shown.find("fax file"), std::string::npos) << shown;
  EXPECT_EQ(slurp(f), before);
}

// A fax in a directory of a long name: its picture goes beside it, named
// in the case of the fax's own name, a fax that has the picture's name is
// still refused, and the message naming the long path stays on the status
// row.
TEST(Export, FaxInALowerCaseDirectory) {
  struct Case {
    const char* fax;
    const char* pcx;  // null: refused
  };
  const Case cases[] = {{"FAX.G3", "FAX.P1"}, {"fax.g3", "fax.p1"}, {"x.p1", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fax);
    TempDir dir;
    fs::path sub = dir / "a-directory-of-received-faxes-whose-name-is-rather-long";
    fs::create_directory(sub);
    fixture::Bitmap b = page(7, 300);
    Bytes code = fixture::t4encode(b);
    fs::path fax = writefax(sub, c.fax, code);
    Result r = viewer(dir.root(), {fax.string()},
                      "P " + snapname(dir.root(), 0) + " 5 5 5 " + snapname(dir.root(), 1));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(fax), code);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(sub)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, c.pcx ? 2u : 1u);
    std::string pcx = (sub / (c.pcx ? c.pcx : c.fax)).string();
    ASSERT_GT(pcx.size(), 79u);  // a message naming it is longer than the status row
    std::string shown;
    if (c.pcx) {
      ASSERT_TRUE(fs::exists(pcx));
      EXPECT_EQ(readpcx(pcx), storelines(b));
      shown = message(8, pcx.c_str(), static_cast<unsigned long>((fs::file_size(pcx) + 512) / 1024));
    } else {
      shown = errortext(16, pcx.c_str(), "it is the fax file itself");
    }
    Frame f0 = snapshot(dir / "s0.pbm"), f1 = snapshot(dir / "s1.pbm");
    ASSERT_TRUE(f0.ok() && f1.ok()) << r.err;
    EXPECT_EQ(statustext(f0), shown.substr(0, 79));
    // Nothing wrapped onto the page, and the status line comes back on its row.
    EXPECT_EQ(firstdiff(f0, storelines(b), {}), -1);
    Status st;
    st.faxid = fax.filename().string();
    st.lines = 300;
    st.pages = 1;
    EXPECT_EQ(statustext(f1), statusline(st));
    EXPECT_EQ(firstdiff(f1, storelines(b), {}), -1);
  }
}

}  // namespace
}  // namespace ranfold::e2e
