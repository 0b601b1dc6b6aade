// Ctrl+E in the page view hands the open fax as PDF to the desktop's mail
// program: a stand-in xdg-email first on the PATH keeps the arguments it was
// given and a copy of the attachment, which qpdf accepts and whose pages
// poppler renders to the exporter's pictures of the fax; names with blanks,
// ; and $ pass whole; without xdg-email the status row says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture/bitmap.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using ranfold::testing::quoted;

std::vector<std::string> lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class MailKey : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path bin() const { return dir.root() / "bin"; }
  fs::path runtime() const { return dir.root() / "run"; }
  fs::path kept() const { return dir.root() / "kept"; }

  void SetUp() override {
    fs::create_directories(bin());
    fs::create_directories(runtime());
    fs::create_directories(kept());
    fs::permissions(runtime(), fs::perms::owner_all);
    // Each argument on a line of its own, and a copy of the attachment;
    // the record appears whole, once written.
    std::ofstream s(bin() / "xdg-email");
    s << "#!/bin/sh\n"
      << "k=" << quoted(kept().string()) << "\n"
      << "printf '%s\\n' \"$@\" > \"$k/args.tmp\"\n"
      << "cp -- \"$2\" \"$k/attached.pdf\"\n"
      << "mv \"$k/args.tmp\" \"$k/args\"\n";
    s.close();
    fs::permissions(bin() / "xdg-email", fs::perms::owner_all);
  }

  std::string env(const std::string& path) const {
    return "env RANFOLD_VIEW=page RANFOLD_SIZE=800x600 XDG_RUNTIME_DIR=" + quoted(runtime().string()) +
           " PATH=" + quoted(path);
  }

  Picture run(const std::string& fax, const std::string& keys, const std::string& path) {
    static int n = 0;
    fs::path snap = dir.root() / ("shot" + std::to_string(n++) + ".pgm");
    Result r = viewer(dir.root(), {"--", fax}, keys + " snap:" + snap.string(), env(path));
    EXPECT_EQ(r.status, 0) << r.err;
    return picture(snap);
  }

  // The record once the stand-in has written it; the deadline is there only
  // for a mail program that never runs.
  std::vector<std::string> awaitrecord() const {
    fs::path args = kept() / "args";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(args) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return lines(args);
  }

  int shell(const std::string& cmd) const { return std::system(("cd " + quoted(dir.root().string()) + " && " + cmd).c_str()); }

  // The attachment kept is a sound PDF whose pages render to the
  // exporter's pictures of the fax, made with `options`.
  void expectpages(const std::string& fax, const std::string& options) const {
    EXPECT_EQ(shell("qpdf --check kept/attached.pdf >/dev/null"), 0) << "qpdf refuses the attachment";
    ASSERT_EQ(shell("rm -rf ref shown* && mkdir ref && " + quoted(std::string(RANFOLD_BIN_DIR) + "/ranfold-export") +
                    " -q -f pbm -o ref " + options + " -- " + quoted(fax)),
              0);
    std::vector<fs::path> refs;
    for (const auto& e : fs::directory_iterator(dir.root() / "ref")) refs.push_back(e.path());
    std::sort(refs.begin(), refs.end());
    ASSERT_EQ(refs.size(), 2u);
    for (std::size_t k = 1; k <= refs.size(); ++k) {
      fixture::Bitmap want = fixture::readpbm(refs[k - 1].string());
      ASSERT_GT(want.height, 0);
      std::string n = std::to_string(k);
      ASSERT_EQ(shell("pdftoppm -mono -f " + n + " -l " + n + " -scale-to-x " + std::to_string(want.width) +
                      " -scale-to-y " + std::to_string(want.height) + " kept/attached.pdf shown" + n),
                0);
      fs::path shown;
      for (const auto& e : fs::directory_iterator(dir.root()))
        if (e.path().filename().string().rfind("shown" + n, 0) == 0) shown = e.path();
      EXPECT_TRUE(fixture::readpbm(shown.string()) == want) << fax << " page " << k;
    }
  }
};

TEST_F(MailKey, HandsTheFaxAsAPdfThatShowsItsPages) {
  const std::string fax = "-a fax; $HOME.zfx";
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "NOISY.SFX", dir.root() / fax);
  Picture p = run(fax, "Ctrl+E", bin().string() + ":/usr/bin:/bin");
  EXPECT_EQ(pagetext(p, 1), "-a fax; $HOME.pdf handed to the mail program");
  std::vector<std::string> args = awaitrecord();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "--attach");
  // An absolute path, in a folder of the user's alone under the runtime
  // folder, named after the fax.
  fs::path pdf = args[1];
  EXPECT_EQ(pdf.parent_path().parent_path(), runtime());
  EXPECT_EQ(pdf.filename(), "-a fax; $HOME.pdf");
  struct stat st {};
  ASSERT_EQ(::stat(pdf.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  expectpages(fax, "");
}

// The PDF shows the pages as the view does: black and white exchanged.
TEST_F(MailKey, ThePdfShowsThePagesAsOnView) {
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "NOISY.SFX", dir.root() / "noisy.sfx");
  Picture p = run("noisy.sfx", "I Ctrl+E", bin().string() + ":/usr/bin:/bin");
  EXPECT_EQ(pagetext(p, 1), "noisy.pdf handed to the mail program");
  ASSERT_EQ(awaitrecord().size(), 2u);
  expectpages("noisy.sfx", "--invert");
}

TEST_F(MailKey, SaysSoWhenThereIsNoMailProgram) {
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "MEMO.GR3", dir.root() / "memo.gr3");
  Picture p = run("memo.gr3", "Ctrl+E", (dir.root() / "nothing").string());
  std::string said = pagetext(p, 1);
  // The row ends with the PDF's path, as much of it as fits.
  const std::string start = "Not mailed, xdg-email is missing (xdg-utils): ", end = "/memo.pdf";
  EXPECT_EQ(said.rfind(start, 0), 0u) << said;
  EXPECT_TRUE(said.size() > end.size() && said.compare(said.size() - end.size(), end.size(), end) == 0) << said;
  EXPECT_FALSE(fs::exists(kept() / "args"));
}

// On the emulated screen Ctrl+E is E, which does nothing there: nothing is
// mailed.
TEST_F(MailKey, TheEmulatedScreenMailsNothing) {
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "MEMO.GR3", dir.root() / "memo.gr3");
  std::string screen = "env RANFOLD_SIZE=800x600 XDG_RUNTIME_DIR=" + quoted(runtime().string()) +
                       " PATH=" + quoted(bin().string() + ":/usr/bin:/bin");
  Result r = viewer(dir.root(), {"memo.gr3"}, "Ctrl+E Esc", screen);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(runtime()));
}

}  // namespace
}  // namespace ranfold::e2e
