// TIFF-F files written by libtiff's own tools from netpbm pictures, listed by
// the reader and compared with what tiffinfo says about the same file.
#include <cstdio>
#include <sstream>

#include "harness.h"

namespace ranfold::testing {
namespace {

// What tiffinfo tells of one directory.
struct PeerPage {
  // The rows of the page, read from tiffinfo's Image Length line; stays 0 when no such line is
  // found.
  DWord length = 0;
  double yres = 0;
  // Set when yres counts lines per centimetre; otherwise the reader's high flag is judged against
  // the limit for inches.
  bool percm = false;
  std::string fillorder;
  std::string docname;
  std::string datetime;
  std::vector<std::pair<DWord, DWord>> strips;  // offset, byte count
};

// Runs a shell command and returns its output. A failing exit status is recorded with EXPECT,
// which does not stop the test, so the caller still gets whatever was printed. For a pipeline the
// status is that of its last command.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) return "cannot run " + cmd;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = ::pclose(p);
  EXPECT_EQ(rc, 0) << cmd << "\n" << out;
  return out;
}

// The rest of the line behind the key. A missing key and a key with nothing behind it both give an
// empty string, so callers treat the two alike.
std::string after(const std::string& line, const std::string& key) {
  std::size_t at = line.find(key);
  return at == std::string::npos ? "" : line.substr(at + key.size());
}

std::vector<PeerPage> tiffinfo(const fs::path& f) {
  std::istringstream in(run("tiffinfo -s '" + f.string() + "'"));
  std::vector<PeerPage> pages;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("TIFF Directory at offset", 0) == 0) pages.emplace_back();
    // Lines printed before the first directory heading belong to no page; pages.back() needs at
    // least one.
    if (pages.empty()) continue;
    PeerPage& p = pages.back();
    std::string v;
    if (!(v = after(line, "Image Length: ")).empty()) p.length = std::stoul(v);
    if (!(v = after(line, "  Resolution: ")).empty()) {
      // The vertical value follows the comma: "204, 196 pixels/inch" gives 196, as stod skips the
      // blank and stops at the unit.
      p.yres = std::stod(v.substr(v.find(',') + 1));
      p.percm = v.find("pixels/cm") != std::string::npos;
    }
    if (!(v = after(line, "  FillOrder: ")).empty()) p.fillorder = v;
    if (!(v = after(line, "  DocumentName: ")).empty()) p.docname = v;
    if (!(v = after(line, "  DateTime: ")).empty()) p.datetime = v;
    unsigned idx, off, cnt;
    // Only a strip's line fills all three numbers; other lines are passed over. Strips keep the
    // order in which tiffinfo lists them.
    if (std::sscanf(line.c_str(), " %u: [ %u, %u]", &idx, &off, &cnt) == 3) p.strips.emplace_back(off, cnt);
  }
  return pages;
}

// "1997:03:05 14:30:00" in the viewer's form.
std::string viewdate(const std::string& tiffdate) {
  static const char* const mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y, m, d, h, mi, s;
  // A date that does not give six numbers, an empty one included, is returned as it came.
  if (std::sscanf(tiffdate.c_str(), "%d:%d:%d %d:%d:%d", &y, &m, &d, &h, &mi, &s) != 6) return tiffdate;
  char out[32];
  // Seconds are dropped and the year keeps two digits: 1997:03:05 14:30:00 becomes 05-Mar-97
  // 14:30. The month must be 1 to 12, as it indexes the table.
  std::snprintf(out, sizeof out, "%02d-%s-%02d %02d:%02d", d, mon[m - 1], y % 100, h, mi);
  return out;
}

// Builds TIFF files with outside tools, then reads each one twice, through tiffinfo and through
// the reader, and compares page by page. Here page is the function that makes a picture; it hides
// the base class's reference of that name.
class Peer : public Reader {
 protected:
  // A white page of `rows` lines with a line of text, as a one-page G3 TIFF.
  fs::path page(const std::string& name, int rows, int dpi, const std::string& opts = "") {
    fs::path pbm = dir / (name + ".pbm"), tif = dir / (name + ".tif");
    // Opens a quote that each use closes after the file name, so names with a blank such as
    // "motorola strips" reach the shell whole.
    std::string q = "'" + dir.string() + "/";
    run("pbmtext -nomargins 'Page " + name + "' | pnmpad -white -width 1728 -height " + std::to_string(rows) +
        " > " + q + name + ".pbm'");
    run("ppm2tiff -c g3 -R " + std::to_string(dpi) + " " + opts + " " + q + name + ".pbm' " + q + name + ".tif'");
    return tif;
  }
  // Sets one ASCII tag in the file in place; the tests use 269, DocumentName, and 306, DateTime.
  // The value sits in single quotes, so it must not contain one.
  void tag(const fs::path& f, int t, const std::string& v) {
    run("tiffset -s " + std::to_string(t) + " '" + v + "' '" + f.string() + "'");
  }

  // Lists the file and holds every page against tiffinfo's account of it.
  void expect_as_tiffinfo(const fs::path& f, const char* label) {
    std::vector<PeerPage> peer = tiffinfo(f);
    ASSERT_FALSE(peer.empty());
    closefax();
    Bool rev = options.revbitord;
    ASSERT_STREQ(readhead(f.c_str()), label);
    ASSERT_EQ(maxpages, peer.size());
    // Entry 0 gives the texts in force before page 1. It has to hold both, since a string cannot
    // be built from null.
    std::string id = ptab[0].faxid, date = ptab[0].datetime;
    for (std::size_t i = 0; i < peer.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const PeerPage& p = peer[i];
      const PageRec& r = ptab[i + 1];
      ASSERT_FALSE(p.strips.empty());
      EXPECT_EQ(r.pagepos, p.strips.front().first);
      // The page ends where its last strip ends, so a page in several strips is expected as one
      // range.
      EXPECT_EQ(r.pageend, p.strips.back().first + p.strips.back().second);
      EXPECT_EQ(r.lines, p.length);
      // Both limits lie between the two resolutions used here: 98 dpi is about 39 lines per cm,
      // 196 dpi about 77.
      EXPECT_EQ(r.high, p.yres > (p.percm ? 40 : 100) ? 1 : 0);
      EXPECT_EQ(r.pagenum, i + 1);
      // Each page's own bit order; the option stays as the user gave it.
      EXPECT_EQ(r.msbfirst, p.fillorder != "lsb-to-msb" ? 1 : 0);
      std::string wantid = p.docname.substr(0, 20);
      // A page's entry carries a text only where it differs from the one in force, which then
      // becomes the new one; a page without a name leaves it as it is. Names are compared by their
      // first 20 characters.
      if (!wantid.empty() && wantid != id) {
        EXPECT_EQ(text(r.faxid), wantid);
        id = wantid;
      } else {
        EXPECT_EQ(r.faxid, nullptr) << r.faxid;
      }
      std::string wantdate = viewdate(p.datetime.substr(0, 20));
      // The raw date is tested for being empty; the comparison uses the viewer's form, so dates
      // that differ only in seconds count as equal.
      if (!p.datetime.empty() && wantdate != date) {
        EXPECT_EQ(text(r.datetime), wantdate);
        date = wantdate;
      } else {
        EXPECT_EQ(r.datetime, nullptr) << r.datetime;
      }
    }
    EXPECT_EQ(options.revbitord, rev);
  }
};

TEST_F(Peer, ThreePageG3) {
  fs::path a = page("a", 100, 98), b = page("b", 150, 196), c = page("c", 220, 196);
  tag(a, 269, "Acme Sales Dept");
  tag(b, 269, "Acme Sales Dept");
  tag(c, 269, "A document name longer than twenty");
  for (const fs::path& p : {a, b}) tag(p, 306, "1997:03:05 14:30:00");
  tag(c, 306, "2001:11:30 08:05:59");
  fs::path out = dir / "three.tif";
  // 100000 rows per strip is more than any page has, so each page is a single strip.
  run("tiffcp -c g3 -r 100000 '" + a.string() + "' '" + b.string() + "' '" + c.string() + "' '" + out.string() + "'");
  // Page 1 is low and the other two are high, and the label expected for the whole file is the
  // high one.
  expect_as_tiffinfo(out, "TIFF-F/h");
  EXPECT_EQ(ptab[1].high, 0);
  EXPECT_STREQ(ptab[1].faxid, "Acme Sales Dept");
  // Page 2 has the same name as page 1, so nothing is stored again.
  EXPECT_EQ(ptab[2].faxid, nullptr);
  EXPECT_STREQ(ptab[3].datetime, "30-Nov-01 08:05");
  // The look-ahead entry behind the three pages carries the next number.
  EXPECT_EQ(ptab[4].pagenum, 4);
}

struct Variant {
  // Serves as the trace text, the text in the picture and the stem of the file names.
  const char* name;
  const char* tiffcp;  // options of the copy
  int dpi;
  const char* label;
};

TEST_F(Peer, FillOrdersByteOrdersAndStrips) {
  const Variant variants[] = {
      {"lsb", "-c g3 -r 100000 -f lsb2msb", 196, "TIFF-F/h"},
      {"msb", "-c g3 -r 100000 -f msb2lsb", 98, "TIFF-F/l"},
      {"intel", "-c g3 -r 100000 -L", 196, "TIFF-F/h"},
      {"strips", "-c g3 -r 37", 196, "TIFF-F/h"},
      {"onedim", "-c g3:1d:fill -r 100000", 98, "TIFF-F/l"},
      {"motorola", "-c g3 -r 100000 -B", 196, "TIFF-F/h"},
      {"motorola strips", "-c g3 -r 37 -B -f lsb2msb", 98, "TIFF-F/l"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    // The copy needs a name of its own, because page() already writes the variant's name with
    // .tif.
    fs::path src = page(v.name, 120, v.dpi), out = dir / (std::string(v.name) + "-out.tif");
    tag(src, 306, "2026:12:22 18:00:00");
    run("tiffcp " + std::string(v.tiffcp) + " '" + src.string() + "' '" + out.string() + "'");
    // Gives every variant the same starting value, whatever the round before left.
    options.revbitord = FALSE;
    expect_as_tiffinfo(out, v.label);
  }
}

TEST_F(Peer, MotorolaOrderIsReadAsIntelOrderIs) {
  fs::path a = page("m1", 100, 196), b = page("m2", 150, 98), out = dir / "mm.tif";
  tag(a, 269, "Big Endian Sender");
  run("tiffcp -c g3 -B '" + a.string() + "' '" + b.string() + "' '" + out.string() + "'");
  // Makes sure the copy really has the big-endian header; otherwise the test could pass without
  // reading that order.
  ASSERT_EQ(fixture::read_file(out)[0], 'M');
  expect_as_tiffinfo(out, "TIFF-F/h");
  EXPECT_STREQ(ptab[1].faxid, "Big Endian Sender");
  // The second page is 98 dpi: its resolution is judged on its own, though the file's label is
  // high.
  EXPECT_EQ(ptab[2].high, 0);
}

// The file comes from a bare G3 stream instead of a picture converted by ppm2tiff, and no tags are
// added, so the expected texts are whatever tiffinfo finds in it.
TEST_F(Peer, FaxFromG3Stream) {
  fs::path pbm = dir / "f.pbm", g3 = dir / "f.g3", tif = dir / "f.tif";
  run("pbmtext -nomargins 'From a stream' | pnmpad -white -width 1728 -height 300 > '" + pbm.string() + "'");
  run("pbmtog3 '" + pbm.string() + "' > '" + g3.string() + "'");
  run("fax2tiff -M -o '" + tif.string() + "' '" + g3.string() + "'");
  expect_as_tiffinfo(tif, "TIFF-F/h");
}

}  // namespace
}  // namespace ranfold::testing
