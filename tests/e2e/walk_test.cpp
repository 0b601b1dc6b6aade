// The viewer and the exporter walk every file alike: the same pieces under
// the same names, with the same line counts and the same warnings, with and
// without a page length. The viewer's list is read off the screen (the
// status row on arrival and after the warning's time) and off the picture
// its P key writes; the exporter's off its --json report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>

#include "container/faxhead.h"
#include "fixture/containers.h"
#include "fixture/corpus.h"
#include "fixture/t4encode.h"
#include "fixture/t6encode.h"
#include "harness.h"
#include "pcx/fax2pcx.h"
#include "fixture/cat.h"

namespace ranfold::e2e {
namespace {

using fixture::Bitmap;
using fixture::Bytes;
using fixture::Resolution;

// One piece as a program lists it.
struct Listed {
  std::string name;
  int lines = 0;
  int badshare = 0;  // per cent
  std::string warning;  // the status row's text without "Warning: "; empty: none
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Listed& l) {
  return o << l.name << ":" << l.lines << "/" << l.badshare << "%" << (l.warning.empty() ? "" : " [" + l.warning + "]");
}

std::string sh_out(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && TZ=UTC " + cmd + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) out += s[i] == '\\' && i + 1 < s.size() ? s[++i] : s[i];
  return out;
}

// The page number of a label: its digits.
int number(const std::string& label) { return std::atoi(label.c_str()); }

struct Exported {
  std::vector<Listed> pieces;
  std::vector<std::pair<int, std::string>> dropped;  // page number, warning
};

Exported exported(const fs::path& dir, const std::string& file, int mm) {
  std::string exe = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  std::string json = sh_out(dir, exe + " --json " + (mm ? "--max-length=" + std::to_string(mm) + " " : "") + file);
  Exported e;
  std::size_t pages = json.find("\"pages\":["), dropped = json.find("\"dropped\":[");
  EXPECT_NE(dropped, std::string::npos) << json;
  static const std::regex page(R"re(\{"label":"([^"]*)".*?"lines":(\d+),.*?"bad_percent":(\d+),)re"
                               R"re(.*?"warnings":\[("(?:[^"\\]|\\.)*")?\]\})re");
  std::string list = json.substr(pages, dropped - pages);
  for (std::sregex_iterator it(list.begin(), list.end(), page), end; it != end; ++it) {
    std::string w = (*it)[4].matched ? unescaped((*it)[4].str().substr(1, (*it)[4].length() - 2)) : "";
    e.pieces.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), std::stoi((*it)[3].str()), w});
  }
  static const std::regex gone(R"re(\{"label":"([^"]*)","warning":"((?:[^"\\]|\\.)*)"\})re");
  std::string rest = json.substr(dropped);
  for (std::sregex_iterator it(rest.begin(), rest.end(), gone), end; it != end; ++it)
    e.dropped.push_back({number((*it)[1].str()), unescaped((*it)[2].str())});
  return e;
}

// What the status row must say on arriving at each piece: the piece's own
// warning, or the warning of a page dropped on the way to it.
std::vector<Listed> arrivals(const Exported& e) {
  std::vector<Listed> out = e.pieces;
  int before = 0;
  for (Listed& l : out) {
    int n = number(l.name);
    if (l.warning.empty() && n != before)
      for (const auto& [d, w] : e.dropped)
        if (d > before && d < n) l.warning = w;
    before = n;
  }
  return out;
}

// Rows of a PCX picture, from its header.
int pcxrows(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[12] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in) return -1;
  return (h[10] | h[11] << 8) - (h[6] | h[7] << 8) + 1;
}

// The name of a piece on the status row: "p.3A/3" at its end.
std::string shownname(const std::string& status) {
  std::size_t p = status.rfind(" p.");
  std::size_t slash = status.rfind('/');
  if (p == std::string::npos || slash == std::string::npos || slash < p) return "?" + status;
  return status.substr(p + 3, slash - p - 3);
}

// The viewer takes `steps` pieces with +, each seen on arrival, after the
// warning's time and in the picture P writes; a last + must find no more.
std::vector<Listed> viewed(const fs::path& dir, const std::string& file, int mm, std::size_t steps) {
  std::string keys;
  for (std::size_t i = 0; i < steps; ++i) {
    std::string n = std::to_string(i);
    keys += "snap:" + (dir / ("w" + n + ".pbm")).string() + " wait:4 snap:" + (dir / ("s" + n + ".pbm")).string() +
            " P + ";
  }
  keys += "snap:" + (dir / "end.pbm").string();
  // Every line is shown, so that the picture holds each line of the piece.
  std::vector<std::string> args = {file, "/LOW"};
  if (mm) args.push_back("/L" + std::to_string(mm));
  Result r = viewer(dir, args, keys);
  EXPECT_EQ(r.status, 0) << file << r.err;
  std::vector<Listed> out;
  std::string prefix = warningtext(0, "");
  prefix = prefix.substr(0, prefix.find(':') + 2);
  for (std::size_t i = 0; i < steps; ++i) {
    std::string n = std::to_string(i);
    std::string arrival = statustext(snapshot(dir / ("w" + n + ".pbm")));
    Listed l;
    std::string status = statustext(snapshot(dir / ("s" + n + ".pbm")));
    l.name = shownname(status);
    std::smatch bad;
    static const std::regex share(R"re( (\d+)% )re");
    l.badshare = std::regex_search(status, bad, share) ? std::stoi(bad[1].str()) : -1;
    if (arrival.rfind(prefix, 0) == 0) l.warning = arrival.substr(prefix.size());
    char ext[24] = "";
    pcxext(l.name.c_str(), ext);
    pcxcase(file.c_str(), ext);
    l.lines = pcxrows(dir / (fs::path(file).stem().string() + ext));
    out.push_back(l);
  }
  std::string last = out.empty() ? "" : out.back().name;
  EXPECT_EQ(shownname(statustext(snapshot(dir / "end.pbm"))), last) << file << ": the viewer has more pieces";
  return out;
}

// Both programs over one file, with and without a page length.
void agree(const fs::path& dir, const std::string& file) {
  for (int mm : {0, 50}) {
    SCOPED_TRACE(file + (mm ? " cut at " + std::to_string(mm) + " mm" : " whole"));
    Exported e = exported(dir, file, mm);
    ASSERT_FALSE(e.pieces.empty());
    std::vector<Listed> want = arrivals(e);
    EXPECT_EQ(viewed(dir, file, mm, want.size()), want);
  }
}

Bitmap page(unsigned seed, int rows, Resolution r = Resolution::NORMAL) {
  return markedpage(seed, rows, 100 + static_cast<int>(seed) * 40, rows / 3, 300, 60, r);
}

std::vector<Bytes> coded(const std::vector<Bitmap>& pages) {
  std::vector<Bytes> out;
  for (const Bitmap& b : pages) out.push_back(fixture::t4encode(b));
  return out;
}

// A TIFF-F file of pages in Compression 2: rows without EOLs, each on a byte
// boundary, as many as ImageLength says.
Bytes rletiff(const std::vector<Bitmap>& pages) {
  std::vector<fixture::TiffPage> tp;
  for (const Bitmap& b : pages) {
    fixture::FaxTags t;
    t.imagelength = static_cast<std::uint32_t>(b.height);
    fixture::TiffPage pg{fixture::rleencode(b), fixture::fax_entries(t)};
    for (fixture::TiffEntry& e : pg.entries)
      if (e.tag == 259) e.values = {2};
    tp.push_back(pg);
  }
  return fixture::tiff_file(tp).bytes;
}

// A fixture of every kind the writers make; its pages are long enough to
// be cut at 50 mm (193 standard lines, 386 fine) and one of them is not.
std::vector<std::pair<std::string, Bytes>> fixtures() {
  std::vector<Bitmap> normal = {page(1, 150), page(2, 900)};
  std::vector<Bitmap> fine = {page(3, 1000, Resolution::FINE), page(4, 300, Resolution::FINE)};
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"Z.ZFX", fixture::zfax_file(coded(normal))});
  fixture::ZfaxOptions zfine;
  zfine.fine = true;
  out.push_back({"ZF.ZFX", fixture::zfax_file(coded(fine), zfine)});
  out.push_back({"Q.QFX", fixture::qfax_file(coded(normal))});
  // A page without a line between two others, and a page with damaged lines.
  out.push_back({"GAP.QFX", fixture::qfax_file({coded(normal)[0], Bytes(200, 0), coded(fine)[0]})});
  Bytes damaged = damagedcode(normal[1], {5, 6, 7, 300, 301, 880}, 900);
  out.push_back({"BAD.ZFX", fixture::zfax_file({damaged, coded(normal)[0]})});
  std::vector<fixture::SfaxPage> sf = {{fixture::t4encode(normal[1])}, {fixture::t4encode(fine[0]), true}};
  out.push_back({"S.SFX", fixture::sfax_file(sf)});
  fixture::FaxTags photo;
  photo.photometric = 1;
  out.push_back({"K.K01", fixture::korvel_file(coded(normal), {photo, photo}).bytes});
  fixture::FaxTags tfine;
  tfine.fine = true;
  out.push_back({"T.TIF", fixture::fax_tiff_file(coded(fine), {tfine, tfine}).bytes});
  std::vector<fixture::CorpusPage> cp = {fixture::corpuspage(normal[1], false), fixture::corpuspage(fine[0], true)};
  out.push_back({"MR.TIF", fixture::corpus_tiff2d(cp, false)});
  out.push_back({"MMR.TIF", fixture::corpus_tiff2d(cp, true)});
  out.push_back({"RLE.TIF", rletiff(normal)});
  out.push_back({"BARE.GR3", fixture::t4encode(normal)});
  out.push_back({"BAREMR.GR3", fixture::mrencode(normal[1])});
  return out;
}

TEST(Walk, ViewerAndExporterListTheSamePiecesOfEveryFixture) {
  for (const auto& [name, bytes] : fixtures()) {
    TempDir dir;
    writefax(dir.root(), name, bytes);
    agree(dir.root(), name);
  }
}

TEST(Walk, ViewerAndExporterListTheSamePiecesOfEverySample) {
  for (const auto& e : fs::directory_iterator(fs::path(RANFOLD_SOURCE_DIR) / "samples")) {
    std::string name = e.path().filename().string();
    // The mailer's companion record is read with its fax, never on its own.
    if (name == "REPORT.FAX") continue;
    TempDir dir;
    for (const auto& f : fs::directory_iterator(e.path().parent_path()))
      writefax(dir.root(), f.path().filename().string(), fixture::read_file(f.path()));
    agree(dir.root(), name);
  }
}

// A QLIIFAX file of a page of 200 lines, a page without a line and a page
// of 1000 standard lines, under a page length of 50 mm (193 lines): both
// programs give 1A, 1B, 3A to 3F; the viewer's + reaches every piece and -
// comes back, each piece showing its own lines and none of another's.
TEST(Walk, LongPageAfterADroppedOneComesInPiecesInBothPrograms) {
  TempDir dir;
  Bitmap one = page(5, 200), three = page(6, 1000);
  writefax(dir.root(), "GAP.QFX",
           fixture::qfax_file({fixture::t4encode(one), Bytes(200, 0), fixture::t4encode(three)}));
  const std::vector<std::string> names = {"1A", "1B", "3A", "3B", "3C", "3D", "3E", "3F"};
  const std::vector<int> rows = {193, 7, 193, 193, 193, 193, 193, 1000 - 5 * 193};
  const int n = static_cast<int>(names.size());
  // P on each piece going forward, + once more at the end, then - back to
  // the start; the status row is read after the warnings' time (two
  // warnings on the way to 3A: the dropped page's and 3A's own).
  std::string keys;
  for (int i = 0; i < n; ++i) keys += " wait:5 " + snapname(dir.root(), i) + " P +";
  keys += " wait:5 " + snapname(dir.root(), n);
  for (int i = 1; i < n; ++i) keys += " - wait:5 " + snapname(dir.root(), n + i);
  Result r = viewer(dir.root(), {"GAP.QFX", "/L50"}, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  auto name = [&](int i) { return shownname(statustext(snapshot(dir / fixture::cat({"s", std::to_string(i), ".pbm"})))); };
  for (int i = 0; i < n; ++i) EXPECT_EQ(name(i), names[static_cast<std::size_t>(i)]) << "+ " << i;
  EXPECT_EQ(name(n), "3F") << "+ after the last piece stays";
  for (int i = 1; i < n; ++i) EXPECT_EQ(name(n + i), names[static_cast<std::size_t>(n - 1 - i)]) << "- " << i;
  // The second piece of page 3 starts with the line after the first's last.
  Page all = storelines(three);
  Page second(all.begin() + 193, all.begin() + 2 * 193);
  EXPECT_EQ(firstdiff(snapshot(dir / "s3.pbm"), second, {}), -1);
  // The pictures of P and of the exporter: the same names and rows.
  fs::create_directory(dir / "out");
  std::string exe = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  sh_out(dir.root(), exe + " -q -f pbm --max-length=50 -o out GAP.QFX");
  std::vector<std::string> pictures;
  for (const auto& e : fs::directory_iterator(dir / "out")) pictures.push_back(e.path().filename().string());
  std::sort(pictures.begin(), pictures.end());
  std::vector<std::string> want;
  for (const std::string& l : names) want.push_back("GAP-" + l + ".pbm");
  EXPECT_EQ(pictures, want);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Bitmap b = fixture::readpbm((dir / "out" / ("GAP-" + names[i] + ".pbm")).string());
    EXPECT_EQ(b.height, rows[i]) << names[i];
    EXPECT_EQ(pcxrows(dir / ("GAP.P" + names[i])), rows[i]) << names[i];
  }
}

// What one file says of its bits and colours stays with it: each file looks
// the same after ] and [ from files of other kinds and polarities as when it
// is shown alone, in the viewer and in the exporter.
TEST(Walk, EachFileLooksAsAloneAfterOthers) {
  TempDir dir;
  std::vector<Bitmap> pages = {page(7, 300), page(8, 250)};
  fixture::FaxTags photo;
  photo.photometric = 1;
  fixture::FaxTags lsb;  // FillOrder 2, as the fixture writes it
  lsb.fillorder = 2;
  writefax(dir.root(), "K.K01", fixture::korvel_file(coded(pages), {photo, photo}).bytes);
  writefax(dir.root(), "T.TIF", fixture::fax_tiff_file(coded(pages), {lsb, lsb}).bytes);
  writefax(dir.root(), "Z.ZFX", fixture::zfax_file(coded(pages)));
  writefax(dir.root(), "MEMO.GR3", fixture::read_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "MEMO.GR3"));
  const std::vector<std::string> files = {"K.K01", "T.TIF", "Z.ZFX", "MEMO.GR3"};
  // Forward with ] to the last file, back with [ to the first.
  std::vector<std::size_t> shown = {0, 1, 2, 3, 2, 1, 0};
  std::string keys = "wait:5 " + snapname(dir.root(), 0);
  for (std::size_t i = 1; i < shown.size(); ++i)
    keys += std::string(shown[i] > shown[i - 1] ? " ]" : " [") + " wait:5 " + snapname(dir.root(), static_cast<int>(i));
  Result r = viewer(dir.root(), files, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Frame> along;
  for (std::size_t i = 0; i < shown.size(); ++i) along.push_back(snapshot(dir / fixture::cat({"s", std::to_string(i), ".pbm"})));
  fs::path alone = dir / "alone";
  fs::create_directory(alone);
  for (std::size_t f = 0; f < files.size(); ++f) {
    Result one = viewer(dir.root(), {files[f]}, "wait:5 snap:" + (alone / (files[f] + ".pbm")).string());
    ASSERT_EQ(one.status, 0) << one.err;
    Frame want = snapshot(alone / (files[f] + ".pbm"));
    ASSERT_TRUE(want.ok()) << files[f];
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == f) {
        EXPECT_TRUE(along[i].bits == want.bits) << files[f] << " as step " << i;
      }
  }
  // The exporter: every file's pictures as when it is converted alone.
  std::string exe = (fs::path(RANFOLD_BIN_DIR) / "ranfold-export").string();
  fs::create_directory(dir / "all");
  sh_out(dir.root(), exe + " -q -f pbm -o all K.K01 T.TIF Z.ZFX MEMO.GR3");
  for (const std::string& f : files) {
    fs::path own = dir / ("own-" + f);
    fs::create_directory(own);
    sh_out(dir.root(), exe + " -q -f pbm -o " + own.string() + " " + f);
    int n = 0;
    for (const auto& e : fs::directory_iterator(own)) {
      ++n;
      EXPECT_EQ(fixture::read_file(e.path()), fixture::read_file(dir / "all" / e.path().filename())) << e.path();
    }
    EXPECT_GT(n, 0) << f;
  }
}

}  // namespace
}  // namespace ranfold::e2e
