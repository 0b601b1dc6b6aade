// The viewer run inside the test, where the emulated screen and speaker can
// be looked at after it ends.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "driver/viewer.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "host/keys.h"
#include "host/screen.h"
#include "host/video.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold::e2e {
namespace {

class Leave : public ::testing::TestWithParam<const char*> {};

TEST_P(Leave, BackInTextModeAndNoFurtherKeyRead) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "FAX.ZFX",
                          fixture::zfax_file({fixture::t4encode(fixture::letterpage(fixture::Resolution::NORMAL, 1)),
                                              fixture::t4encode(fixture::formpage(fixture::Resolution::NORMAL))}));
  // On the second page, so that leaving is not mistaken for the end of the script.
  int tones = runprogram(fax, "+ " + snapname(dir.root(), 0) + " " + GetParam() + " " + snapname(dir.root(), 1) + " +");
  EXPECT_TRUE(snapshot(dir / "s0.pbm").ok());
  EXPECT_FALSE(fs::exists(dir / "s1.pbm"));
  EXPECT_EQ(host::graphics_mode(), nullptr);
  EXPECT_EQ(host::bios_current_mode(), 3);
  EXPECT_EQ(tones, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, Leave,
                         ::testing::Values("Esc", "Q", "q", "X", "x", "Alt+Q", "Alt+X", "F10", "Ctrl+Q"),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n + "_" + std::to_string(info.index);
                         });

// A page key beeps where it can go no further, and only there.
TEST(PageKeys, BeepAtTheEndsOnly) {
  TempDir dir;
  std::vector<fixture::Bytes> pages;
  for (unsigned seed : {1u, 2u, 3u}) pages.push_back(fixture::t4encode(fixture::letterpage(fixture::Resolution::NORMAL, seed)));
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file(pages));
  const char* back[] = {"-", "Ctrl+PgUp", "Ctrl+Home", "Ctrl+KP-"};
  const char* ahead[] = {"+", "Ctrl+PgDn", "Ctrl+End", "Ctrl+KP+"};
  int tones = 0;
  for (const char* k : back) {
    tones = runprogram(fax, k);
    EXPECT_EQ(tones, 1) << k << " on the first page";
    tones = runprogram(fax, std::string("Ctrl+End ") + k);
    EXPECT_EQ(tones, 0) << k << " on the last page";
  }
  for (const char* k : ahead) {
    tones = runprogram(fax, k);
    EXPECT_EQ(tones, 0) << k << " on the first page";
    tones = runprogram(fax, std::string("Ctrl+End ") + k);
    EXPECT_EQ(tones, 1) << k << " on the last page";
    tones = runprogram(fax, std::string("+ ") + k);
    EXPECT_EQ(tones, 0) << k << " on the middle page";
  }
}

// Speckles all over: every line takes some 250 bytes of PCX.
fixture::Bitmap noise(int rows) {
  fixture::Bitmap b(SCANPIXELS, rows);
  unsigned seed = 1;
  for (std::uint8_t& v : b.bits) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(seed >> 16);
  }
  return b;
}

TEST(ExportFailure, ErrorSeventeenOnceWhenEveryWriteFails) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(noise(400))}));
  // The export writes several buffer loads, and the third write fails on a
  // file-size limit, as on a full disk; the snapshot still fits under it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit limit = was;
  limit.rlim_cur = 40000;
  setrlimit(RLIMIT_FSIZE, &limit);
  int tones = runprogram(fax, "P " + snapname(dir.root(), 0));
  setrlimit(RLIMIT_FSIZE, &was);
  EXPECT_EQ(tones, 1);
  ASSERT_TRUE(snapshot(dir / "s0.pbm").ok());
  EXPECT_FALSE(fs::exists(dir / "FAX.P1"));
  tones = runprogram(fax, "Home");
  EXPECT_EQ(tones, 1);  // the tone of a key that can do nothing: one tone is one message
  tones = runprogram(fax, "P " + snapname(dir.root(), 1));
  EXPECT_EQ(tones, 0);
  EXPECT_GT(fs::file_size(dir / "FAX.P1"), 3u * 16384u);
}

}  // namespace
}  // namespace ranfold::e2e
