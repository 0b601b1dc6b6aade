// The export command on a store filled in the test: progress messages every
// 193 lines, the stop key, and keys that only wait.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "fixture/testfiles.h"
#include "host/console.h"
#include "host/keys.h"
#include "pcx/fax2pcx.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {
namespace {

namespace fs = std::filesystem;

class Export : public ::testing::Test {
 protected:
  FaxFile doc;  // the page the picture is named after
  PcxWriter writer;
  Store store;
  testing::TempDir tmp;
  fs::path dir = tmp.root();
  void SetUp() override {
    ASSERT_TRUE(initmisc());
    store.maxscanline = 0;
    ASSERT_TRUE(initscan(store));
    doc.ptab[1].pagenum = 1;
    doc.page = doc.maxpages = 1;
    store.rowstep = 1;
    options.inverse = FALSE;
    options.displaybad = 3;
    host::set_key_script("wait:1000");  // no key unless the test gives one
    std::string name = (dir / "FAX.001").string();
    std::snprintf(fn, sizeof fn, "%s", name.c_str());
  }
  void TearDown() override {
    finscan(store);
    finmisc();
  }
  // A page of n lines, each white with one black byte (9 bytes of PCX:
  // 63 + 37 white, the black byte, 63 + 52 white), then `white` white lines
  // (8 bytes each).
  void fill(int n, int white = 0) {
    clearscan(store);
    for (int i = 0; i < n + white; ++i) {
      ScanBuf line;
      std::memset(line, 0xFF, sizeof line);
      if (i < n) line[100] = 0x00;
      ASSERT_TRUE(writescan(store, line, FALSE));
    }
  }
  // What it told, notices and errors in their order (all of it sent to
  // standard error, where the errors go).
  std::string run() {
    host::console_to_stderr(true);
    ::testing::internal::CaptureStderr();
    writer = PcxWriter{};
    writepcx(writer, store, doc.pagename(doc.page));
    host::console_to_stderr(false);
    return ::testing::internal::GetCapturedStderr();
  }
  std::string line(int n, unsigned long kib) {
    char buf[100];
    std::snprintf(buf, sizeof buf, getLng(static_cast<Word>(n)), (dir / "FAX.P1").c_str(), kib);
    return std::string(buf) + "\n";
  }
};

TEST_F(Export, ProgressEvery193LinesFromTheFirst) {
  fill(400);
  std::string out = run();
  // Sizes after lines 0, 193 and 386, header included: 137, 1874, 3611 bytes.
  EXPECT_EQ(out, line(7, 0) + line(7, 2) + line(7, 4) + line(8, 4));
  EXPECT_EQ(fs::file_size(dir / "FAX.P1"), 128u + 400u * 9u);
  EXPECT_EQ(lastwarn, TRUE);
}

// A stopped picture would hold fewer rows than its header states: it is
// removed, and an older picture of the name stays as it was.
TEST_F(Export, StopKeyEndsTheExportAtTheNextCheck) {
  fill(400);
  {
    std::ofstream older(dir / "FAX.P1");
    older << "older";
  }
  host::push_key(0x011B);  // Esc
  std::string out = run();
  char stopped[200];
  std::snprintf(stopped, sizeof stopped, getLng(25), (dir / "FAX.P1").c_str());
  EXPECT_EQ(out, line(7, 0) + stopped + "\n");
  std::ifstream in(dir / "FAX.P1");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "older");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u) << "nothing else is left beside it";
  EXPECT_EQ(lastwarn, TRUE);
}

TEST_F(Export, OtherKeysAreSwallowedAndTheExportGoesOn) {
  fill(200);
  host::push_key(0x2368);  // h
  std::string out = run();
  EXPECT_EQ(out, line(7, 0) + line(7, 2) + line(8, 2));
  EXPECT_EQ(fs::file_size(dir / "FAX.P1"), 128u + 1800u);
  EXPECT_FALSE(host::kbhit());
}

TEST_F(Export, SizeRoundsToTheNearestKilobyte) {
  fill(0, 176);  // 128 + 176 * 8 = 1536 bytes
  EXPECT_EQ(run(), line(7, 0) + line(8, 2));
  fill(7, 168);  // 128 + 7 * 9 + 168 * 8 = 1535 bytes
  EXPECT_EQ(run(), line(7, 0) + line(8, 1));
  EXPECT_EQ(fs::file_size(dir / "FAX.P1"), 1535u);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Export, FailingWritesGiveOneErrorThatStaysShown) {
  fill(4000);  // 36,128 bytes: three buffer loads
  // A file-size limit below the first buffer load fails it, as a full disk
  // would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit limit = was;
  limit.rlim_cur = 10000;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string out = run();
  setrlimit(RLIMIT_FSIZE, &was);
  EXPECT_FALSE(fs::exists(dir / "FAX.P1"));
  char err[100];
  std::snprintf(err, sizeof err, getLng(17), "file too large");
  char framed[100];
  std::snprintf(framed, sizeof framed, getLng(1), err);
  EXPECT_EQ(count(out, std::string(framed) + "\n"), 1u) << out;
  // The first buffer load fails: the progress shown before it, then nothing
  // that would read as a picture written.
  EXPECT_EQ(count(out, line(7, 0).substr(0, 10)), 10u) << out;  // checks at 0, 193, ... 1737
  EXPECT_EQ(out.substr(out.size() - std::strlen(framed) - 1), std::string(framed) + "\n");
  EXPECT_EQ(writer.pcxline, 4000) << "the export runs to its end";
  EXPECT_EQ(writer.ioerr, FALSE);
  EXPECT_EQ(writer.outfile, -1);
}

TEST_F(Export, UncreatableFileGivesErrorSixteenWithTheReason) {
  fill(10);
  std::string name = (dir / "gone" / "FAX.001").string();
  std::snprintf(fn, sizeof fn, "%s", name.c_str());
  std::string out = run();
  char err[200];
  std::snprintf(err, sizeof err, getLng(16), (dir / "gone" / "FAX.P1").c_str(), "no such file or directory");
  char framed[200];
  std::snprintf(framed, sizeof framed, getLng(1), err);
  EXPECT_EQ(out, std::string(framed).substr(0, 99) + "\n");
}

}  // namespace
}  // namespace ranfold
