// The PCX writer: header, run-length code, damaged and skipped lines, output
// names, and netpbm's reader as the judge of whole files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "fixture/testfiles.h"
#include "host/file.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/options.h"
#include "system/workbuf.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<Byte>;
using Line = std::vector<Byte>;

// A set bit is white, so fill(0xFF) is a white line and fill(0x00) a black one.
Line fill(Byte b) { return Line(SCANBYTES, b); }

using testing::TempDir;

class Pcx : public ::testing::Test {
 protected:
  // encode() reads the output straight back out of this buffer, so the header and the lines it is
  // given must fit in FAXBUFSIZE together.
  Byte buf[FAXBUFSIZE] = {};
  // The pictures are named by the labels of the test's own page table.
  FaxFile doc;
  // References into doc, so an entry a test sets here is what doc.pagename() works from in
  // pcxopen() below.
  PageTable& ptab = doc.ptab;
  Word& maxpages = doc.maxpages;
  PcxWriter writer;
  void SetUp() override {
    // The options are global and outlive a test, and DamagedLines changes them, so each test
    // starts by setting them again.
    options.displaybad = 3;
    writer.step = 1;
    options.inverse = FALSE;
  }
  // Turns the page number into its label before the real call. The member hides the function of
  // the same name, hence the ranfold:: in front.
  Bool pcxopen(PcxWriter& w, const char* fax, Word page, char* name) {
    return ranfold::pcxopen(w, fax, doc.pagename(page), name);
  }
  // The bytes the lines encode to, header left out.
  Bytes encode(const std::vector<Line>& lines, const std::vector<bool>& bad = {}) {
    pcxinit(writer, static_cast<Word>(lines.size()), buf);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A copy goes to the writer, so the caller's lines stay as they were given.
      Line l = lines[i];
      // Lines past the end of `bad` count as good; with the default empty vector that is the whole
      // page.
      pcxout(writer, l.data(), i < bad.size() && bad[i] ? TRUE : FALSE);
    }
    // The bytes run from behind the 128-byte header up to outbufp, the next free place. This is
    // the whole picture only while nothing has been flushed.
    return Bytes(writer.outbuf + 128, writer.outbufp);
  }
};

TEST_F(Pcx, HeaderFieldsByteByByte) {
  pcxinit(writer, 1100, buf);
  // All 128 bytes are compared, so a byte not set below has to be zero in the header too.
  Bytes want(128, 0);
  // Words are stored low byte first, and the corners are inclusive: the last column 1727 is 0x06BF
  // and the last row 1099 is 0x044B. Then come 204 and 98 dots per inch.
  Byte head[] = {10, 5, 1, 1, 0, 0, 0, 0, 0xBF, 0x06, 0x4B, 0x04, 204, 0, 98, 0};
  std::memcpy(want.data(), head, sizeof head);
  want[19] = want[20] = want[21] = 255;  // colour 1: white
  want[65] = 1;                          // planes
  want[66] = 216;                        // bytes per line
  want[68] = 1;                          // palette type
  want[70] = 204;
  want[72] = 98;
  EXPECT_EQ(Bytes(buf, buf + 128), want);
  EXPECT_EQ(writer.outbufp, buf + 128);
  EXPECT_EQ(writer.outbufe, buf + FAXBUFSIZE);
  EXPECT_EQ(writer.outblocks, 0);
}

TEST_F(Pcx, HeightZeroDeclaresTheLargestWord) {
  // The header holds the last row, height - 1, and for height 0 that wraps round to 0xFFFF.
  pcxinit(writer, 0, buf);
  EXPECT_EQ(buf[10], 0xFF);
  EXPECT_EQ(buf[11], 0xFF);
}

struct RunCase {
  const char* name;
  Line line;
  Bytes want;
};

// Neighbours differ everywhere outside the run, so the run is all there is to pack. `c` must
// differ from the bytes on either side, or the run would grow, and at + n must not pass SCANBYTES.
Line withrun(int at, int n, Byte c) {
  Line l(SCANBYTES);
  // Both values are below 0xC0, so a single one needs no count byte.
  for (int i = 0; i < SCANBYTES; ++i) l[i] = static_cast<Byte>(i & 1 ? 0x55 : 0xAA);
  for (int i = at; i < at + n; ++i) l[i] = c;
  return l;
}

// Encoding of a line that is 0xAA, 0x55 alternating (single bytes, as
// themselves) apart from one run at `at`, coded as `run`.
Bytes alternating(int at, int n, const Bytes& run) {
  Bytes out;
  for (int i = 0; i < at; ++i) out.push_back(i & 1 ? 0x55 : 0xAA);
  for (Byte b : run) out.push_back(b);  // an insert here trips GCC 12's -Warray-bounds at -O3
  for (int i = at + n; i < SCANBYTES; ++i) out.push_back(i & 1 ? 0x55 : 0xAA);
  return out;
}

// A count byte is 0xC0 plus a length of at most 63. A line of 216 equal bytes is 3 * 63 + 27, so
// its last count is 0xDB. A single byte of 0xC0 or more would read as a count and needs 0xC1 in
// front, while 0xBF still stands alone. A run of 64 splits into 63 and 1.
TEST_F(Pcx, RunLengthCode) {
  const RunCase cases[] = {
      {"white line", fill(0xFF), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF}},
      {"black line", fill(0x00), {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xDB, 0x00}},
      {"single C5", withrun(10, 1, 0xC5), alternating(10, 1, {0xC1, 0xC5})},
      {"single BF", withrun(10, 1, 0xBF), alternating(10, 1, {0xBF})},
      {"two equal", withrun(10, 2, 0x12), alternating(10, 2, {0xC2, 0x12})},
      {"run of 63", withrun(4, 63, 0x12), alternating(4, 63, {0xFF, 0x12})},
      {"run of 64", withrun(4, 64, 0x12), alternating(4, 64, {0xFF, 0x12, 0xC1, 0x12})},
      {"run of 126", withrun(4, 126, 0x12), alternating(4, 126, {0xFF, 0x12, 0xFF, 0x12})},
      {"run at the end", withrun(200, 16, 0xF0), alternating(200, 16, {0xD0, 0xF0})},
  };
  for (const RunCase& c : cases) EXPECT_EQ(encode({c.line}), c.want) << c.name;
}

// Joined, the 432 equal bytes would pack into seven pairs, 6 * 63 + 54. Coded line by line they
// take eight, each line closing with its own rest of 27.
TEST_F(Pcx, RunsNeverReachIntoTheNextLine) {
  Bytes one = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF};
  Bytes two;
  for (int line = 0; line < 2; ++line)
    for (Byte b : one) two.push_back(b);
  EXPECT_EQ(encode({fill(0xFF), fill(0xFF)}), two);
}

// A line whose first byte tells it apart; each encodes to 2 + 8 bytes.
Line tagged(Byte tag) {
  Line l = fill(0xFF);
  l[0] = tag;
  return l;
}
// The 215 white bytes behind the tag are 3 * 63 + 26, hence 0xDA. A tag below 0xC0 stands for
// itself and gives 9 bytes, a higher one takes a count and gives 10. The tag must not be 0xFF,
// which would join the run.
Bytes code(Byte tag) {
  Bytes b = {tag, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDA, 0xFF};
  if (tag >= 0xC0) b.insert(b.begin(), 0xC1);
  return b;
}

struct BadCase {
  const char* name;
  Word displaybad;
  Bool inverse;
  std::vector<bool> bad;
  std::vector<int> shown;  // tag of the line written in each place; -1: 0x99 line, -2: white, -3: black
};

TEST_F(Pcx, DamagedLines) {
  const BadCase cases[] = {
      {"pattern", 0, FALSE, {false, true, true, false}, {1, -1, -1, 4}},
      {"as decoded", 1, FALSE, {false, true, true, false}, {1, 2, 3, 4}},
      {"repeat good line", 3, FALSE, {false, true, true, true, false}, {1, 1, 1, 4, 5}},
      {"repeat after a new good line", 2, FALSE, {true, false, true, true}, {-2, 2, 2, 4}},
      {"top of the page repeats white", 3, FALSE, {true, true, true, false}, {-2, -2, -2, 4}},
      {"top of an inverted page", 3, TRUE, {true, false}, {-3, 2}},
  };
  for (const BadCase& c : cases) {
    options.displaybad = c.displaybad;
    options.inverse = c.inverse;
    std::vector<Line> in;
    // Tags count from 1, so a number in `shown` is the place of the input line that must appear
    // there.
    for (std::size_t i = 0; i < c.bad.size(); ++i) in.push_back(tagged(static_cast<Byte>(i + 1)));
    Bytes want;
    for (int s : c.shown) {
      Bytes b = s == -1   ? Bytes{0xFF, 0x99, 0xFF, 0x99, 0xFF, 0x99, 0xDB, 0x99}
                : s == -2 ? Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0xFF}
                : s == -3 ? Bytes{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xDB, 0x00}
                          : code(static_cast<Byte>(s));
      want.insert(want.end(), b.begin(), b.end());
    }
    EXPECT_EQ(encode(in, c.bad), want) << c.name;
  }
}

// A step of 2 writes the even lines, of 3 or 4 the first of each three or
// four (pages of 300 and 400 lines per inch).
TEST_F(Pcx, LineSkippingWritesTheFirstLineOfEachStep) {
  for (Word step : {2, 3, 4}) {
    // The step is set before encode() calls pcxinit and has to hold through it.
    writer.step = step;
    for (int n : {4, 5, 9}) {
      std::vector<Line> in;
      Bytes want;
      for (int i = 0; i < n; ++i) {
        in.push_back(tagged(static_cast<Byte>(i + 1)));
        if (i % step == 0) {
          Bytes b = code(static_cast<Byte>(i + 1));
          want.insert(want.end(), b.begin(), b.end());
        }
      }
      EXPECT_EQ(encode(in), want) << n << " lines, step " << step;
      // The counter takes in the skipped lines as well as the written ones.
      EXPECT_EQ(writer.pcxline, n);
    }
  }
}

TEST_F(Pcx, FullBufferIsFlushedBeforeTheNextByte) {
  TempDir dir;
  std::string fax = (dir.root() / "FAX.001").string();
  std::ofstream(fax) << "x";
  ptab[1].pagenum = 1;
  char name[host::MAXPATH];
  // This picture outgrows the buffer, so unlike in encode() a file has to be open before the lines
  // go in.
  ASSERT_TRUE(pcxopen(writer, fax.c_str(), 1, name));
  pcxinit(writer, 4000, buf);
  Line l = tagged(0x01);
  for (int i = 0; i < 4000; ++i) pcxout(writer, l.data(), FALSE);  // 9 bytes a line
  // Only full buffers have gone out by now. The rest of the 36128 bytes waits for pcxfin, so the
  // file size is checked after it.
  EXPECT_EQ(writer.outblocks, (128 + 36000) / FAXBUFSIZE);
  pcxfin(writer);
  EXPECT_EQ(fs::file_size(name), 128u + 36000u);
  EXPECT_EQ(writer.outfile, -1);
  EXPECT_EQ(writer.ioerr, FALSE);
}

struct NameCase {
  const char* fax;
  Word page;
  std::vector<Byte> pagenums;  // entries 1, 2, ...
  const char* want;
};

// A label below 10 gets a P in front, longer ones fill the extension alone. When two pages share a
// label, the first takes A and the second B. Label 0 falls back on the page's place in the table,
// so entry 2 gives P2.
TEST_F(Pcx, OutputNamesBesideTheFax) {
  const NameCase cases[] = {
      {"FAX.001", 7, {1, 2, 3, 4, 5, 6, 7}, "FAX.P7"},
      {"FAX.001", 8, {1, 2, 3, 4, 5, 6, 7, 7}, "FAX.P7B"},
      {"FAX.001", 7, {1, 2, 3, 4, 5, 6, 7, 7}, "FAX.P7A"},
      {"FAX.001", 2, {0, 0}, "FAX.P2"},
      {"FAX.001", 1, {23}, "FAX.23"},
      {"FAX.001", 2, {12, 12}, "FAX.12B"},
      {"FAX.001", 1, {123}, "FAX.123"},
      {"NOEXT", 1, {1}, "NOEXT.P1"},
  };
  TempDir dir;
  for (const NameCase& c : cases) {
    // Cases differ in length, so entries of a longer one before would otherwise stay and could
    // pass for duplicates.
    for (PageRec& p : ptab) p = PageRec{};
    for (std::size_t i = 0; i < c.pagenums.size(); ++i) ptab[i + 1].pagenum = c.pagenums[i];
    maxpages = static_cast<Word>(c.pagenums.size());
    std::string fax = (dir.root() / c.fax).string();
    char name[host::MAXPATH];
    ASSERT_TRUE(pcxopen(writer, fax.c_str(), c.page, name)) << c.want;
    pcxfin(writer);
    EXPECT_EQ(std::string(name), (dir.root() / c.want).string());
    EXPECT_TRUE(fs::exists(dir.root() / c.want));
  }
}

TEST_F(Pcx, NeverOverwritesTheFaxItself) {
  TempDir dir;
  // Page 1 of a fax called X.P1 would get that very name, so the open must be refused.
  std::string fax = (dir.root() / "X.P1").string();
  std::ofstream(fax) << "the fax";
  ptab[1].pagenum = 1;
  maxpages = 1;
  char name[host::MAXPATH];
  EXPECT_FALSE(pcxopen(writer, fax.c_str(), 1, name));
  EXPECT_EQ(writer.ioerr, TRUE);
  // The name is filled in even though the open is refused.
  EXPECT_EQ(std::string(name), fax);
  std::ifstream in(fax);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "the fax");
}

// A picture takes the case of the fax file's name as it was found.
TEST_F(Pcx, PictureInTheCaseOfTheFaxName) {
  TempDir dir;
  fs::create_directory(dir.root() / "in");
  std::string fax = (dir.root() / "in" / "x.p1").string();
  std::ofstream(fax) << "the fax";
  ptab[1].pagenum = 1;
  ptab[2].pagenum = 2;
  maxpages = 2;
  char name[host::MAXPATH];
  // The refusal must not spoil the writer: the same one then opens and finishes page 2.
  EXPECT_FALSE(pcxopen(writer, fax.c_str(), 1, name));
  EXPECT_TRUE(pcxopen(writer, fax.c_str(), 2, name));
  EXPECT_TRUE(pcxfin(writer));
  EXPECT_TRUE(fs::exists(dir.root() / "in" / "x.p2"));
  // Together with the check before, this needs a file system that tells upper from lower case.
  EXPECT_FALSE(fs::exists(dir.root() / "in" / "X.P2"));
  std::ifstream in(fax);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the fax");
}

TEST_F(Pcx, CreateFailureSetsTheErrorFlag) {
  ptab[1].pagenum = 1;
  char name[host::MAXPATH];
  EXPECT_FALSE(pcxopen(writer, "/nonexistent-dir-of-ranfold/FAX.001", 1, name));
  EXPECT_EQ(writer.ioerr, TRUE);
}

// A file the caller lends the writer stays the caller's: finishing the
// picture must not take back its removal on an interrupt, which the caller
// still needs until it has renamed the file.
TEST_F(Pcx, LentFileIsStillRemovedOnAnInterruptAfterTheFinish) {
  TempDir dir;
  std::string final = (dir.root() / "PAGE.PCX").string();
  // The signal ends the process that raises it, so the writer runs in a child and the parent looks
  // at what is left.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char temp[host::MAXPATH];
    File f = host::create_temp_beside(final.c_str(), temp);
    // The child leaves by _exit, which runs no destructors, so its copy of `dir` cannot remove the
    // directory under the parent. The codes 3 and 4 tell a failed create from a signal that did
    // not end the child.
    if (f < 0) _exit(3);
    // No pcxopen is called for a lent file, so the picture's size is set by hand.
    writer.width = SCANPIXELS;
    writer.linebytes = SCANBYTES;
    pcxuse(writer, f);
    Line white = fill(0xFF);
    pcxinit(writer, 1, buf);
    pcxout(writer, white.data(), FALSE);
    pcxfin(writer);
    std::raise(SIGTERM);  // before the caller closes and renames the file
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended without the interrupt: " << status;
  // The directory held nothing but the temporary file, so any entry still there is a failure.
  for (const fs::directory_entry& e : fs::directory_iterator(dir.root()))
    ADD_FAILURE() << "left behind: " << e.path();
}

// The pixels netpbm reads from a PCX file, as rows of 1728 bytes, 1 = white.
std::vector<Line> pcxpixels(const std::string& pcxfile, int* height) {
  std::string ppm = pcxfile + ".ppm";
  // The quotes let the path hold spaces, but it must not hold a single quote.
  std::string cmd = "pcxtoppm '" + pcxfile + "' > '" + ppm + "' 2>/dev/null";
  *height = -1;
  // On failure the height stays -1 and no rows come back, so callers must check the height before
  // they index the rows.
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // One white space character ends the header; the samples start right behind it.
  in.get();
  if (magic != "P6" || w != SCANPIXELS) return {};
  std::vector<Line> rows(h, Line(SCANPIXELS));
  for (Line& r : rows)
    for (Byte& px : r) {
      char rgb[3];
      in.read(rgb, 3);
      // The picture has only black and white, so the first of the three samples decides.
      px = static_cast<Byte>(rgb[0]) == 255 ? 1 : 0;
    }
  *height = in ? h : -1;
  return rows;
}

TEST_F(Pcx, NetpbmReadsBackThePage) {
  TempDir dir;
  std::string fax = (dir.root() / "FAX.001").string();
  ptab[1].pagenum = 1;
  // The fixed seed gives the same page on every run.
  std::mt19937 rnd(7);
  std::vector<Line> page;
  for (int i = 0; i < 300; ++i) {
    Line l = fill(0xFF);
    // Runs of black and white of random lengths, like text on a line.
    for (int b = rnd() % 40; b < SCANBYTES; b += 1 + rnd() % 30)
      for (int k = 0; k < static_cast<int>(rnd() % 12) && b + k < SCANBYTES; ++k)
        l[b + k] = static_cast<Byte>(rnd());
    page.push_back(l);
  }
  char name[host::MAXPATH];
  ASSERT_TRUE(pcxopen(writer, fax.c_str(), 1, name));
  pcxinit(writer, static_cast<Word>(page.size()), buf);
  for (Line& l : page) pcxout(writer, l.data(), FALSE);
  pcxfin(writer);
  int h = 0;
  std::vector<Line> got = pcxpixels(name, &h);
  // Stops the test when netpbm failed, before the loops reach into `got`.
  ASSERT_EQ(h, 300);
  for (int i = 0; i < h; ++i)
    for (int px = 0; px < SCANPIXELS; ++px)
      ASSERT_EQ(got[i][px], (page[i][px / 8] >> (7 - px % 8)) & 1) << "row " << i << " pixel " << px;
}

}  // namespace
}  // namespace ranfold
