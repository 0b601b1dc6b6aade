// What the user sees of the program: usage errors and messages, pages that
// give no line, pages cut into pieces, chosen pages, damaged-line modes,
// inversion, bit order, and the files it refuses to write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "fixture/cat.h"
#include "corpus.h"
#include "export/walk.h"
#include "export/progress.h"
#include "fixture/bits.h"
#include "fixture/t4encode.h"
#include "host/file.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;
using fixture::Bitmap;
using fixture::Bytes;

struct Program : ::testing::Test {
  TempDir dir;
  Result ex(const std::string& args) { return run(dir.root(), exporter() + " " + args); }
  Bitmap png(const std::string& name) { return read_pnm_of(dir.root(), "pngtopam " + name + " 2>/dev/null"); }
};

TEST_F(Program, HelpAndVersionGoToStandardOutput) {
  for (const char* opt : {"--help", "-h", "--version", "-V"}) {
    Result r = ex(opt);
    EXPECT_EQ(r.status, 0) << opt;
    EXPECT_EQ(r.err, "") << opt;
    EXPECT_FALSE(r.out.empty()) << opt;
  }
  EXPECT_EQ(ex("--version").out.rfind("ranfold-export (Ranfold) ", 0), 0u);
  EXPECT_EQ(ex("--help").out.rfind("Usage: ranfold-export [OPTION]... FILE...\n", 0), 0u);
}

TEST_F(Program, UsageErrorsExitWithTwo) {
  struct { const char* args; const char* message; } cases[] = {
      {"", "ranfold-export: no fax file given\n"},
      {"--frobnicate x", "ranfold-export: unrecognized option '--frobnicate'\n"},
      {"-f gif x", "ranfold-export: invalid format 'gif' (png, tiff, pdf, pbm, pcx or txt)\n"},
      {"--pages=2-1 x", "ranfold-export: invalid page list '2-1' (at '2-1')\n"},
  };
  for (auto c : cases) {
    Result r = ex(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string(c.message) + "Try 'ranfold-export --help' for more information.\n") << c.args;
  }
}

TEST_F(Program, AMissingFileIsReportedAndTheOthersConvert) {
  fixture::write_file(dir / "A.G3", fax_of_kind(0, 1).bytes);
  Result r = ex("NOPE.G3 A.G3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ranfold-export: NOPE.G3: No such file or directory\n");
  EXPECT_TRUE(fs::exists(dir / "A-3.png"));
}

TEST_F(Program, TiffBesideItselfIsRefused) {
  FaxFile f = fax_of_kind(5, 2);
  fixture::write_file(dir / "fax.tif", f.bytes);
  Result r = ex("-f tiff fax.tif");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ranfold-export: fax.tif: fax.tif is the fax file itself; use -o to write it elsewhere\n");
  EXPECT_EQ(fixture::read_file(dir / "fax.tif"), f.bytes) << "the input is untouched";
  r = ex("-f tiff -o made/here fax.tif");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "made/here/fax.tif")) << "the output directory is made";
}

TEST_F(Program, APcxNamedLikeItsFaxFileIsRefused) {
  FaxFile f = fax_of_kind(0, 3);
  fixture::write_file(dir / "X.P1", f.bytes);
  Result r = ex("-f pcx X.P1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ranfold-export: X.P1: X.P1 is one of the fax files being converted"), std::string::npos)
      << r.err;
  EXPECT_EQ(fixture::read_file(dir / "X.P1"), f.bytes);
  EXPECT_TRUE(fs::exists(dir / "X.P2")) << "the other pages are still written";
}

TEST_F(Program, KeysMeantForTheViewerDoNotStopIt) {
  FaxFile f = fax_of_kind(1, 4);
  fixture::write_file(dir / "K.001", f.bytes);
  Result r = run(dir.root(), "RANFOLD_VIDEO=headless RANFOLD_KEYS='Esc Esc Esc' " + exporter() + " K.001");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(png("K-2.png"), f.pages[1].image);
}

TEST_F(Program, TwoFaxFilesOfOneNameDoNotOverwriteEachOther) {
  fixture::write_file(dir / "FAX.001", fax_of_kind(1, 1).bytes);
  fixture::write_file(dir / "FAX.002", fax_of_kind(1, 2).bytes);
  Result r = ex("FAX.001 FAX.002");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ranfold-export: FAX.002: FAX-1.png was already written in this run"), std::string::npos)
      << r.err;
  EXPECT_EQ(png("FAX-1.png"), fax_of_kind(1, 1).pages[0].image);
}

// A QLIIFAX file whose second page holds end-of-line codes only.
Bytes with_empty_middle(std::vector<Bitmap>& shown) {
  FaxFile a = fax_of_kind(2, 1), b = fax_of_kind(2, 2);
  std::string eols;
  for (int i = 0; i < 8; ++i) eols += fixture::eolbits();
  shown = {a.pages[0].image, b.pages[0].image};
  return fixture::qfax_file({coded(a.pages[0].image), fixture::packbits(eols), coded(b.pages[0].image)});
}

TEST_F(Program, APageWithoutLinesIsReportedAndTheNextOneTaken) {
  std::vector<Bitmap> shown;
  fixture::write_file(dir / "Q.QFX", with_empty_middle(shown));
  Result r = ex("-v Q.QFX");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ranfold-export: Q.QFX: page 2: No scan line found on this page\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(png("Q-1.png"), shown[0]);
  // The page that moved into the empty one's place keeps its own number.
  std::string third;
  for (auto& e : fs::directory_iterator(dir.root()))
    if (e.path().filename().string().rfind("Q-3", 0) == 0) third = e.path().filename().string();
  ASSERT_FALSE(third.empty()) << r.err;
  EXPECT_EQ(png(third), shown[1]);
  Result j = ex("--json Q.QFX");
  Json doc;
  std::string why;
  ASSERT_TRUE(parse_json(j.out, doc, why)) << why;
  ASSERT_EQ(doc["pages"].items.size(), 2u);
  ASSERT_EQ(doc["dropped"].items.size(), 1u);
  EXPECT_EQ(doc["dropped"][0]["label"].text, "2");
  EXPECT_EQ(doc["dropped"][0]["warning"].text, "No scan line found on this page");
}

// "dir/*" gives a Korvel fax with its companion record FAX.FAX: the record is
// passed over, and the fax's pictures take their own names. A .FAX file
// without a fax of its name is taken as a fax file.
TEST_F(Program, CompanionRecordsBesideTheirFaxAreNoFaxFiles) {
  FaxFile k = fax_of_kind(4, 0);
  fixture::write_file(dir / "REPORT.K01", k.bytes);
  Bytes record(502, 0);
  const std::string from = "Erika Sommer";
  std::copy(from.begin(), from.end(), record.begin() + 2);
  fixture::write_file(dir / "REPORT.FAX", record);
  FaxFile lone = fax_of_kind(0, 1);
  fixture::write_file(dir / "LONE.FAX", lone.bytes);
  Result r = ex("-o out LONE.FAX REPORT.FAX REPORT.K01");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::size_t pictures = 0;
  for (auto& e : fs::directory_iterator(dir / "out")) pictures += e.is_regular_file();
  EXPECT_EQ(pictures, k.pages.size() + lone.pages.size());
  for (std::size_t i = 0; i < k.pages.size(); ++i)
    EXPECT_EQ(png("out/REPORT-" + std::to_string(i + 1) + ".png"), k.pages[i].image) << i + 1;
  for (std::size_t i = 0; i < lone.pages.size(); ++i)
    EXPECT_EQ(png("out/LONE-" + std::to_string(i + 1) + ".png"), lone.pages[i].image) << i + 1;
  Result v = ex("-v -o again REPORT.FAX REPORT.K01");
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_NE(v.err.find("REPORT.FAX: the companion record of REPORT.K01"), std::string::npos) << v.err;
}

TEST_F(Program, LongPagesAreCutIntoLabelledPieces) {
  FaxFile f = fax_of_kind(1, 0);  // ZFax, fine, 420 and 380 lines
  fixture::write_file(dir / "LONG.001", f.bytes);
  // 30 mm at 196 lines per inch, rounded to the nearest line.
  const int piece = (30 * 19600 + 1270) / 2540;
  Result r = ex("--max-length 30 LONG.001");
  EXPECT_EQ(r.status, 0) << r.err;
  // The cut was asked for: no warning about it.
  EXPECT_EQ(r.err, "");
  const Bitmap& page = f.pages[0].image;
  Bitmap a = png("LONG-1A.png"), b = png("LONG-1B.png");
  ASSERT_EQ(a.height, piece);
  for (int y = 0; y < a.height; ++y) ASSERT_TRUE(std::equal(a.row(y), a.row(y) + a.stride(), page.row(y))) << y;
  // The second piece starts with the row after the first piece's last and
  // runs to the page's end: every row is in exactly one piece.
  ASSERT_EQ(a.height + b.height, page.height);
  for (int y = 0; y < b.height; ++y)
    ASSERT_TRUE(std::equal(b.row(y), b.row(y) + b.stride(), page.row(piece + y))) << y;
  EXPECT_TRUE(fs::exists(dir / "LONG-2A.png"));
  EXPECT_TRUE(fs::exists(dir / "LONG-2B.png"));
  // A page's number chooses all its pieces, a letter one of them.
  fs::create_directory(dir / "p");
  r = ex("--max-length 30 -o p -p 1,2B LONG.001");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir / "p")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LONG-1A.png", "LONG-1B.png", "LONG-2B.png"}));
}

TEST_F(Program, PagesAreChosenByLabel) {
  fixture::write_file(dir / "B.G3", fax_of_kind(0, 5).bytes);
  Result r = ex("-p 2,3 B.G3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / "B-1.png"));
  EXPECT_TRUE(fs::exists(dir / "B-2.png"));
  EXPECT_TRUE(fs::exists(dir / "B-3.png"));
  r = ex("-p 7 B.G3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ranfold-export: B.G3: no page matches the list of --pages\n");
  r = ex("-i --json -p 2 B.G3");
  Json doc;
  std::string why;
  ASSERT_TRUE(parse_json(r.out, doc, why)) << why;
  ASSERT_EQ(doc["pages"].items.size(), 1u);
  EXPECT_EQ(doc["pages"][0]["label"].text, "2");
}

// Lines 1, 5 and 6 of this page are damaged: each codes 1000 pixels only.
Bytes damaged_page(Bitmap& image) {
  image = testing::page_image(12, 4);
  std::string bits;
  for (int y = 0; y < image.height; ++y) {
    bits += fixture::eolbits();
    bits += (y == 1 || y == 5 || y == 6) ? fixture::linebits({500, 500}) : fixture::linebits(fixture::rowruns(image, y));
  }
  for (int i = 0; i < 6; ++i) bits += fixture::eolbits();
  return fixture::packbits(bits);
}

TEST_F(Program, DamagedLinesLookAlikeInEveryFormat) {
  Bitmap image;
  fixture::write_file(dir / "D.G3", damaged_page(image));
  Bitmap first(SCANPIXELS, 1);  // a damaged line as decoded: 500 white, 500 black, the rest white
  first.fill(500, 0, 500, 1);
  Bitmap pattern(SCANPIXELS, 1);  // 0x99: white, two black, two white, two black, white
  for (int x = 0; x < SCANPIXELS; ++x) pattern.set(x, 0, x % 8 == 1 || x % 8 == 2 || x % 8 == 5 || x % 8 == 6);
  struct { const char* mode; int from[3]; } cases[] = {
      // Which picture line each damaged line 1, 5, 6 shows: -1 the decoded
      // line, -2 the pattern, else the image line repeated.
      {"pattern", {-2, -2, -2}},
      {"decoded", {-1, -1, -1}},
      {"repeat", {0, 4, 4}},
      {"repeat=2", {0, 4, -1}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.mode);
    Bitmap want = image;
    int bad[] = {1, 5, 6};
    for (int k = 0; k < 3; ++k) {
      const Bitmap& src = c.from[k] == -1 ? first : c.from[k] == -2 ? pattern : image;
      int sy = c.from[k] < 0 ? 0 : c.from[k];
      std::copy(src.row(sy), src.row(sy) + src.stride(), want.row(bad[k]));
    }
    for (const char* fmt : {"png", "pbm", "pcx", "tiff"}) {
      fs::remove_all(dir / "o");
      Result r = ex(std::string("--bad=") + c.mode + " -f " + fmt + " -o o D.G3");
      ASSERT_EQ(r.status, 0) << r.err;
      std::string reader = std::string(fmt) == "png"   ? "pngtopam o/D-1.png"
                           : std::string(fmt) == "pbm" ? "pamtopnm o/D-1.pbm"
                           : std::string(fmt) == "pcx" ? "pcxtoppm o/D.P1"
                                                       : "tifftopnm o/D.tif";
      EXPECT_EQ(read_pnm_of(dir.root(), reader + " 2>/dev/null"), want) << fmt;
    }
  }
}

TEST_F(Program, InvertAndBitOrder) {
  FaxFile f = fax_of_kind(0, 2);
  fixture::write_file(dir / "N.G3", f.bytes);
  Result r = ex("--invert -p 1 N.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  Bitmap inv = f.pages[0].image;
  for (auto& b : inv.bits) b = static_cast<Byte>(~b);
  EXPECT_EQ(png("N-1.png"), inv);
  // The same page stored first bit in the most significant position.
  fixture::write_file(dir / "M.G3", coded(f.pages[0].image, true));
  r = ex("--reverse-bits M.G3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(png("M-1.png"), f.pages[0].image);
}

// The mailer's container keeps FillOrder and Photometric for the whole file:
// its pages are read first bit most significant and shown with black and
// white exchanged; --reverse-bits and --invert turn each round once more.
TEST_F(Program, KorvelFileRulesTurnTheOptionsRound) {
  FaxFile f = fax_of_kind(0, 2);
  const Bitmap& page = f.pages[0].image;
  fixture::FaxTags t;
  t.fillorder = 1;
  t.photometric = 1;
  Bitmap inv = page;
  for (auto& b : inv.bits) b = static_cast<Byte>(~b);
  fixture::write_file(dir / "K.TIF", fixture::korvel_file({coded(page, true)}, {t}).bytes);
  Result r = ex("K.TIF");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(png("K-1.png"), inv);
  fixture::write_file(dir / "L.TIF", fixture::korvel_file({coded(page, false)}, {t}).bytes);
  r = ex("--reverse-bits --invert L.TIF");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(png("L-1.png"), page);
}

TEST_F(Program, InfoReportsAFailedFileInItsDocument) {
  Result r = ex("--json NOPE.G3");
  EXPECT_EQ(r.status, 1);
  Json doc;
  std::string why;
  ASSERT_TRUE(parse_json(r.out, doc, why)) << why << r.out;
  EXPECT_EQ(doc["error"].text, "No such file or directory");
  EXPECT_EQ(doc["container"].kind, Json::NUL);
}

TEST(Progress, BarLine) {
  auto line = [](unsigned long long b, unsigned long long tb, unsigned f, unsigned tf, unsigned long long p) {
    return progress_line({b, tb, f, tf, p}, 8);
  };
  EXPECT_EQ(line(0, 400, 0, 4, 0), "[--------] 0%, 0/4 files, 0 pages");
  EXPECT_EQ(line(100, 400, 1, 4, 3), "[##------] 25%, 1/4 files, 3 pages");
  EXPECT_EQ(line(400, 400, 4, 4, 1), "[########] 100%, 4/4 files, 1 page");
  EXPECT_EQ(line(500, 400, 5, 4, 9), "[########] 100%, 4/4 files, 9 pages") << "never past its end";
  EXPECT_EQ(line(0, 0, 0, 0, 0), "[########] 100%, 0/0 files, 0 pages");
}

// The bar's clock, moved by the test alone.
std::chrono::steady_clock::time_point bar_now;
std::chrono::steady_clock::time_point bar_clock() { return bar_now; }

// The bar waits for the run to last half a second, then shows the pages,
// is drawn again a tenth of a second later at the soonest, and is wiped
// before anything else is written; switched off it never shows.
TEST(Progress, DrawnOnlyOnceTheRunHasLastedAMoment) {
  using std::chrono::milliseconds;
  using ::testing::internal::CaptureStderr;
  using ::testing::internal::GetCapturedStderr;
  ProgressBar bar(bar_clock);
  CaptureStderr();
  bar.enable(true);
  bar.set_total(200, 2);
  bar.file_started(100);
  bar.page_done();
  bar_now += milliseconds(499);
  bar.tick();
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  bar_now += milliseconds(1);
  bar.page_done();
  bar_now += milliseconds(99);
  bar.file_done();
  // Within the file the bar follows the decoder, which has not moved here.
  EXPECT_EQ(GetCapturedStderr(), fixture::cat({"\r", progress_line({0, 200, 0, 2, 2}, 30)}));
  CaptureStderr();
  bar_now += milliseconds(1);
  bar.tick();
  bar.clear();
  bar.clear();  // nothing left to wipe
  EXPECT_EQ(GetCapturedStderr(), fixture::cat({"\r", progress_line({100, 200, 1, 2, 2}, 30), "\r\033[K"}));
  bar.enable(false);
  bar_now += milliseconds(550);
  CaptureStderr();
  bar.page_done();
  bar.tick();
  bar.clear();
  EXPECT_EQ(GetCapturedStderr(), "");
}

// Within a file the bar follows the decoder's position, never past the
// file's own bytes; the next file starts where the last one ended.
TEST(Progress, FollowsTheDecoderThroughTheFile) {
  using std::chrono::milliseconds;
  using ::testing::internal::CaptureStderr;
  using ::testing::internal::GetCapturedStderr;
  ProgressBar bar(bar_clock);
  bar.enable(true);
  bar.set_total(300, 2);
  bar.file_started(100);
  bar_now += milliseconds(500);
  struct Step {
    unsigned long long at, shown;
    unsigned files;
  } const steps[] = {{60, 60, 0}, {30, 60, 0}, {150, 100, 0}};
  for (const Step& s : steps) {
    CaptureStderr();
    bar.decoded_to(s.at);
    EXPECT_EQ(GetCapturedStderr(), fixture::cat({"\r", progress_line({s.shown, 300, s.files, 2, 0}, 30)})) << s.at;
    bar_now += milliseconds(100);
  }
  CaptureStderr();
  bar.file_done();
  bar.file_started(200);
  bar_now += milliseconds(100);
  GetCapturedStderr();
  CaptureStderr();
  bar.decoded_to(50);
  EXPECT_EQ(GetCapturedStderr(), fixture::cat({"\r", progress_line({150, 300, 1, 2, 0}, 30)}));
  bar.clear();
}

// An interrupt while a picture is being written takes its temporary file
// away: the file is set for removal as it is made.
TEST(Interrupt, RemovesTheTemporaryFile) {
  TempDir dir;
  std::string final = (dir / "X-1.png").string();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char> tmp(host::MAXPATH);
    File f = host::create_temp_beside(final.c_str(), tmp.data());
    if (f < 0) ::_exit(3);
    ::raise(SIGTERM);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal, as it asks";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::is_empty(dir.root()));
}

}  // namespace
}  // namespace ranfold::exporter

namespace ranfold::exporter {
namespace {

using namespace testing;

// Without its language file the exporter says so once and goes on.
TEST(ExportStartup, WithoutTheLanguageFileItSaysSoAndGoesOn) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  fs::copy_file(exporter(), dir / "bin/ranfold-export");
  fixture::write_file(dir / "A.G3", fax_of_kind(0, 1).bytes);
  Result r = run(dir.root(), "bin/ranfold-export --json A.G3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"file\":\"A.G3\"", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("RANFOLD.LNG"), std::string::npos) << r.err;
}

// A clock on which every reading comes a second after the one before
// (libfaketime), so that any run lasts long enough for the bar; the
// sanitizers' run-time is then not the first library, as it asks to be.
std::string slow_clock() {
  return "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "
         "faketime -f '@2000-01-01 00:00:00 i1' ";
}

// On a terminal a run that lasts shows the bar; redirected, never.
TEST(ExportStartup, ProgressBarOnlyOnATerminal) {
  if (std::system("command -v faketime >/dev/null && command -v script >/dev/null") != 0)
    GTEST_SKIP() << "no faketime or script";
  TempDir dir;
  std::string files;
  for (int i = 0; i < 6; ++i) {
    std::string name = fixture::cat({"F", std::to_string(i), ".001"});
    fixture::write_file(dir / name, fax_of_kind(1, static_cast<unsigned>(i)).bytes);
    files += " " + name;
  }
  Result plain = run(dir.root(), slow_clock() + exporter() + " -f tiff -o a" + files);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  Result tty = run(dir.root(), "script -qec \"" + slow_clock() + exporter() + " -f png -o b" + files + "\" /dev/null");
  ASSERT_EQ(tty.status, 0) << tty.err;
  // Drawn, it counts the files and pages and is wiped at the end.
  EXPECT_NE(tty.out.find("] "), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("6/6 files"), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find(" pages"), std::string::npos) << tty.out;
  EXPECT_EQ(tty.out.size() - tty.out.rfind("\r\033[K"), 4u) << "the bar is wiped last";
}

}  // namespace
}  // namespace ranfold::exporter
