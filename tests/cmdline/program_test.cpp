// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "fixture/testfiles.h"
#include "system/lng.h"

namespace ranfold {
namespace {

const std::string BIN = std::string(RANFOLD_BIN_DIR) + "/ranfold";

// Runs the program headless in `dir` and gives what it wrote, both streams.
std::string ranfold(const std::string& bin, const std::string& dir, const std::string& args,
                    const std::string& keys = "") {
  // The directory, keys and program path are quoted for the shell and must not contain a single
  // quote. args stays unquoted so that the shell splits it into separate arguments.
  std::string cmd = "cd '" + dir + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='" + keys + "' '" + bin +
                    "' " + args + " 2>&1";
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Waits for the program to end. Its status is dropped here, which is why ExitStatus builds its
    // own command.
    pclose(p);
  }
  return out;
}

// Joins the texts from number first up to the first missing or empty one, a line each. Like framed
// and text9, it needs the language file that the Program fixture opens.
std::string lines_from(Word first) {
  std::string out;
  for (Word n = first; getLng(n) != nullptr && *getLng(n) != '\0'; ++n) out += std::string(getLng(n)) + "\n";
  return out;
}

std::string framed(Word frame, const std::string& text) {
  // Texts longer than 99 characters are cut before the newline is added, so the result still ends
  // in one.
  char line[100];
  std::snprintf(line, sizeof line, getLng(frame), text.c_str());
  return std::string(line) + "\n";
}

std::string text9(const char* arg) {
  char t[100];
  std::snprintf(t, sizeof t, getLng(9), arg);
  return t;
}

// Opens in the test process the language file lying beside the program, so expectations follow its
// wording instead of repeating it. Each test gets a temporary directory of its own.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(openLng((std::string(RANFOLD_BIN_DIR) + "/RANFOLD.LNG").c_str()), 0);
  }
  void TearDown() override { closeLng(); }
  testing::TempDir dir_;
};

// What a run wrote to each stream, and how it ended.
struct Told {
  int status = -1;
  std::string out, err;
};

Told streams(const std::string& dir, const std::string& args, const std::string& env = "RANFOLD_VIDEO=headless") {
  std::string cmd = "cd '" + dir + "' && env " + env + " RANFOLD_KEYS='' timeout 600 '" + BIN + "' " + args +
                    " >out.txt 2>err.txt </dev/null";
  int rc = std::system(cmd.c_str());
  Told r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  fixture::Bytes out = fixture::read_file(dir + "/out.txt"), err = fixture::read_file(dir + "/err.txt");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

const std::string BANNER = "Ranfold 0.95, the viewer for received faxes\n\n";

// Without a file the help is a complaint: on standard error, status 2.
TEST_F(Program, NoArgumentShowsBannerAndHelp) {
  std::string out = ranfold(BIN, dir_.path(), "");
  ASSERT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << out;
  std::size_t eol = out.find('\n');
  EXPECT_EQ(out.substr(eol, 2), "\n\n") << "an empty line follows the banner";
  EXPECT_EQ(out.substr(eol + 2), lines_from(37));
  Told r = streams(dir_.path(), "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, BANNER);
  EXPECT_EQ(r.err, lines_from(37));
  r = streams(dir_.path(), "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, BANNER + lines_from(37));
  EXPECT_EQ(r.err, "");
}

// Unknown options are named on standard error with the hint at --help,
// status 2, before any file is looked at.
TEST_F(Program, BadArguments) {
  const std::pair<const char*, const char*> cases[] = {{"--bogus x.g3", "--bogus"},
                                                       {"x.g3 --bogus", "--bogus"},
                                                       {"FAX -XYZ", "-XYZ"},
                                                       {"FAX B.TIF -XYZ", "-XYZ"},
                                                       {"FAX -inv -b7x", "-b7x"}};
  for (auto [args, reported] : cases) {
    Told r = streams(dir_.path(), args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, BANNER) << args;
    EXPECT_EQ(r.err, framed(1, text9(reported))) << args;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << args;
  }
}

// The version names the licence terms and the libraries the program uses.
TEST_F(Program, Version) {
  Told r = streams(dir_.path(), "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(BANNER, 0), 0u) << r.out;
  for (const char* part : {"Copyright", "terms of copying", "Uses libtiff ", "Uses zlib ", "Uses SDL "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << ": " << r.out;
  EXPECT_EQ(r.err, "");
  // After the quiet word the mailer's words are not read.
  r = streams(dir_.path(), "NONE Tamsk --version");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Uses"), std::string::npos) << r.out;
}

TEST_F(Program, QuietWordsAndMissingFax) {
  char reason[100];
  // Named as typed, with the extension added.
  std::snprintf(reason, sizeof reason, getLng(16), "fax.GR3", "no such file or directory");
  // Tamsk, TAMSK and /Korvel suppress the banner, but only in that exact spelling: -Korvel and
  // /KORVEL leave it in place. The missing fax is still reported in each case.
  struct {
    const char* args;
    bool banner;
    std::string last;
  } cases[] = {{"fax Tamsk /XYZ", false, framed(1, reason)},
               {"fax TAMSK", false, framed(1, reason)},
               {"fax /Korvel", false, framed(1, reason)},
               {"fax -Korvel", true, framed(1, reason)},
               {"fax /KORVEL", true, framed(1, reason)},
               // Not a quiet word, so a second fax file; the first is missing.
               {"fax tamsk", true, framed(1, reason)}};
  for (const auto& c : cases) {
    std::string out = ranfold(BIN, dir_.path(), c.args);
    EXPECT_EQ(out.rfind("Ranfold 0.95", 0) == 0, c.banner) << c.args << ": " << out;
    // Guards the subtraction below: sizes are unsigned, so an output shorter than the message
    // would wrap to a huge offset.
    ASSERT_GE(out.size(), c.last.size());
    EXPECT_EQ(out.substr(out.size() - c.last.size()), c.last) << c.args << ": " << out;
  }
}

TEST_F(Program, MissingLanguageFile) {
  // Also from a directory whose path alone is longer than a message.
  for (std::string sub : {std::string(), "/" + std::string(120, 'd')}) {
    std::string home = dir_.path() + sub;
    std::filesystem::create_directories(home);
    // Only the program is copied, so its new directory has no language file.
    std::filesystem::copy_file(BIN, home + "/viewer");
    // Started from the root directory, so the path in the message can only come from where the
    // program lies, not from the current directory.
    std::string out = ranfold(home + "/viewer", "/", "FAX");
    // Spelled out in full, since there is no language file to take this wording from.
    std::string want = "Error: cannot open " + home + "/RANFOLD.LNG (no such file or directory)\n";
    EXPECT_EQ(out.substr(out.find("\n\n") + 2), want) << out;
  }
}

TEST_F(Program, UnusableLanguageFile) {
  struct {
    std::string bytes;
    const char* reason;
  } cases[] = {{"", "no data available"},
               {"ab", "no data available"},
               {"no text at all", "no data available"},
               {std::string(70000, 'x'), "file too large"}};
  std::filesystem::copy_file(BIN, dir_.path() + "/viewer");
  for (const auto& c : cases) {
    // Replaces the file of the previous row; the copied program beside it is reused.
    std::string lng = dir_.file("RANFOLD.LNG", c.bytes);
    std::string out = ranfold(dir_.path() + "/viewer", "/", "FAX");
    std::string want = "Error: cannot open " + lng + " (" + c.reason + ")\n";
    EXPECT_EQ(out.substr(out.find("\n\n") + 2), want) << out;
  }
}

TEST_F(Program, ShowsAFaxAndLeaves) {
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::FINE);
  fixture::write_file(dir_.path() + "/letter.g3", fixture::bare_stream({fixture::t4encode(page)}));
  // The final Esc ends the viewer; ranfold reads until the program closes its output, so a script
  // that did not leave would hold up the test.
  std::string out = ranfold(BIN, dir_.path(), "letter.g3 /sil", "wait:1 PgDn wait:1 Esc");
  EXPECT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << out;
  // What remains behind the banner line is its empty line alone, so an error message on either
  // stream would show up here.
  EXPECT_EQ(out.substr(out.find("\n") + 1), "\n") << "nothing but the banner on the terminal: " << out;
}

// Scripts and file managers learn from the status whether the fax was shown.
TEST_F(Program, ExitStatus) {
  fixture::write_file(dir_.path() + "/EMPTY.GR3", {});
  const std::pair<const char*, int> cases[] = {
      // A second argument without a prefix is a second file: the first is missing.
      {"", 2},         {"EMPTY.GR3", 1},   {"NONE.GR3", 1}, {"FAX -XYZ", 2}, {"FAX /XYZ", 1},
      {"--bogus x", 2}, {"FAX INV", 1},     {"--help", 0},   {"--version", 0}};
  for (auto [args, want] : cases) {
    std::string cmd = "cd '" + dir_.path() + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='' '" + BIN + "' " +
                      args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << args;
    EXPECT_EQ(WEXITSTATUS(rc), want) << args;
  }
}

// With nowhere to show the page (no display reachable, no terminal, or the
// presentation RANFOLD_VIDEO asks for cannot start) the viewer says so on
// standard error and fails; only RANFOLD_VIDEO=headless runs without a
// screen. What the display libraries would say of their own is not shown.
TEST_F(Program, NowhereToShowIsAnError) {
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::NORMAL);
  fixture::write_file(dir_.path() + "/letter.g3", fixture::bare_stream({fixture::t4encode(page)}));
  std::string hint = std::string(getLng(31)) + "\n";
  struct {
    const char* env;
    const char* why;  // message 15's reason, "" when the page is shown
  } cases[] = {
      {"RANFOLD_VIDEO=headless", ""},
      {"-u RANFOLD_VIDEO", "no display is reachable, and no terminal"},
      {"RANFOLD_VIDEO=", "no display is reachable, and no terminal"},
      {"RANFOLD_VIDEO=tty", "RANFOLD_VIDEO=tty, but standard input and output are no terminal"},
      {"RANFOLD_VIDEO=sdl", "no window: "},
      // Displays that name no socket here are not tried.
      {"-u RANFOLD_VIDEO -u XDG_RUNTIME_DIR DISPLAY=:97 WAYLAND_DISPLAY=wayland-97",
       "no display is reachable, and no terminal"},
      // Asked for, the window is tried there all the same, and what SDL's
      // libraries say of it stays off the terminal (libdbus, which SDL
      // starts, keeps an allocation to the end: not a leak of this program).
      {"-u XDG_RUNTIME_DIR RANFOLD_VIDEO=sdl DISPLAY=:97 WAYLAND_DISPLAY=wayland-97 "
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
       "no window: "},
  };
  for (const auto& c : cases) {
    std::string env = std::string("-u DISPLAY -u WAYLAND_DISPLAY ") + c.env;
    Told r = streams(dir_.path(), "letter.g3 /sil", env);
    if (*c.why == '\0') {
      EXPECT_EQ(r.status, 0) << c.env;
      EXPECT_EQ(r.err, "") << c.env;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.env;
    EXPECT_EQ(r.out, BANNER) << c.env;
    std::string first = framed(1, std::string("Nowhere to show the fax: ") + c.why);
    first.pop_back();
    EXPECT_EQ(r.err.rfind(first, 0), 0u) << c.env << ": " << r.err;
    ASSERT_GE(r.err.size(), hint.size());
    EXPECT_EQ(r.err.substr(r.err.size() - hint.size()), hint) << c.env << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.env << ": " << r.err;
  }
  // An unknown presentation is named, and the choice made as without one.
  Told r = streams(dir_.path(), "letter.g3 /sil", "-u DISPLAY -u WAYLAND_DISPLAY RANFOLD_VIDEO=vga");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("RANFOLD_VIDEO=vga is not known (sdl, headless, tty)\n", 0), 0u) << r.err;
}

// The window is a module loaded when a window is to open: the program links
// no SDL, and a copy of it without the module, asked for a window, says why
// there is none and shows the fax headless.
TEST_F(Program, WindowComesFromItsModule) {
  std::string needed;
  if (std::FILE* p = popen(("readelf -d '" + BIN + "'").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) needed.append(buf, n);
    pclose(p);
  }
  EXPECT_NE(needed.find("NEEDED"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
  // The overview averages pages with the thumbnailer's code, which writes
  // no PNG for the viewer.
  EXPECT_EQ(needed.find("libdeflate"), std::string::npos) << needed;
  EXPECT_TRUE(std::filesystem::exists(std::string(RANFOLD_BIN_DIR) + "/ranfold-window.so"));

  for (const char* f : {"ranfold", "RANFOLD.LNG"})
    std::filesystem::copy_file(std::string(RANFOLD_BIN_DIR) + "/" + f, dir_.path() + "/" + f);
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::NORMAL);
  fixture::write_file(dir_.path() + "/letter.g3", fixture::bare_stream({fixture::t4encode(page)}));
  std::string cmd = "cd '" + dir_.path() + "' && RANFOLD_VIDEO=sdl SDL_VIDEODRIVER=dummy RANFOLD_KEYS=Esc ./ranfold letter.g3 /sil 2>&1";
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 1) << out;
  }
  // The window asked for cannot open without its module: nowhere to show.
  EXPECT_NE(out.find("Nowhere to show the fax: no window: the window module cannot be loaded: "), std::string::npos)
      << out;
  EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
}

}  // namespace
}  // namespace ranfold
