// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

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
  std::string cmd = "cd '" + dir + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='" + keys + "' '" + bin +
                    "' " + args + " 2>&1";
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string lines_from(Word first) {
  std::string out;
  for (Word n = first; getLng(n) != nullptr && *getLng(n) != '\0'; ++n) out += std::string(getLng(n)) + "\n";
  return out;
}

std::string framed(Word frame, const std::string& text) {
  char line[100];
  std::snprintf(line, sizeof line, getLng(frame), text.c_str());
  return std::string(line) + "\n";
}

std::string text9(const char* arg) {
  char t[100];
  std::snprintf(t, sizeof t, getLng(9), arg);
  return t;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(openLng((std::string(RANFOLD_BIN_DIR) + "/RANFOLD.LNG").c_str()), 0);
  }
  void TearDown() override { closeLng(); }
  testing::TempDir dir_;
};

TEST_F(Program, NoArgumentShowsBannerAndHelp) {
  std::string out = ranfold(BIN, dir_.path(), "");
  ASSERT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << out;
  std::size_t eol = out.find('\n');
  EXPECT_EQ(out.substr(eol, 2), "\n\n") << "an empty line follows the banner";
  EXPECT_EQ(out.substr(eol + 2), lines_from(37));
}

TEST_F(Program, BadArguments) {
  const std::pair<const char*, const char*> cases[] = {{"FAX /XYZ", "/XYZ"}, {"FAX B.TIF /XYZ", "/XYZ"},
                                                       {"FAX -inv /b7x", "/b7x"}};
  for (auto [args, reported] : cases) {
    std::string out = ranfold(BIN, dir_.path(), args);
    EXPECT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.find("\n\n") + 2), framed(1, text9(reported))) << args;
  }
}

TEST_F(Program, QuietWordsAndMissingFax) {
  char reason[100];
  // Named as typed, with the extension added.
  std::snprintf(reason, sizeof reason, getLng(16), "fax.GR3", "no such file or directory");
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
    ASSERT_GE(out.size(), c.last.size());
    EXPECT_EQ(out.substr(out.size() - c.last.size()), c.last) << c.args << ": " << out;
  }
}

TEST_F(Program, MissingLanguageFile) {
  // Also from a directory whose path alone is longer than a message.
  for (std::string sub : {std::string(), "/" + std::string(120, 'd')}) {
    std::string home = dir_.path() + sub;
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(BIN, home + "/viewer");
    std::string out = ranfold(home + "/viewer", "/", "FAX");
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
    std::string lng = dir_.file("RANFOLD.LNG", c.bytes);
    std::string out = ranfold(dir_.path() + "/viewer", "/", "FAX");
    std::string want = "Error: cannot open " + lng + " (" + c.reason + ")\n";
    EXPECT_EQ(out.substr(out.find("\n\n") + 2), want) << out;
  }
}

TEST_F(Program, ShowsAFaxAndLeaves) {
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::FINE);
  fixture::write_file(dir_.path() + "/letter.g3", fixture::bare_stream({fixture::t4encode(page)}));
  std::string out = ranfold(BIN, dir_.path(), "letter.g3 /sil", "wait:1 PgDn wait:1 Esc");
  EXPECT_EQ(out.rfind("Ranfold 0.95", 0), 0u) << out;
  EXPECT_EQ(out.substr(out.find("\n") + 1), "\n") << "nothing but the banner on the terminal: " << out;
}

// Scripts and file managers learn from the status whether the fax was shown.
TEST_F(Program, ExitStatus) {
  fixture::write_file(dir_.path() + "/EMPTY.GR3", {});
  const std::pair<const char*, int> cases[] = {
      // A second argument without a prefix is a second file: the first is missing.
      {"", 0}, {"EMPTY.GR3", 1}, {"NONE.GR3", 1}, {"FAX /XYZ", 2}, {"FAX INV", 1}};
  for (auto [args, want] : cases) {
    std::string cmd = "cd '" + dir_.path() + "' && RANFOLD_VIDEO=headless RANFOLD_KEYS='' '" + BIN + "' " +
                      args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << args;
    EXPECT_EQ(WEXITSTATUS(rc), want) << args;
  }
}

// Without a usable window or terminal the viewer runs headless: started from
// a script with no display, whatever RANFOLD_VIDEO asks for, it shows the
// same screen as when told to run headless, and the script's end leaves it.
TEST_F(Program, HeadlessWhenNoScreenCanBeUsed) {
  fixture::Bitmap page = fixture::letterpage(fixture::Resolution::NORMAL);
  fixture::write_file(dir_.path() + "/letter.g3", fixture::bare_stream({fixture::t4encode(page)}));
  struct {
    const char* video;  // nullptr: not set
    const char* said;   // what standard error tells, "" for nothing
  } cases[] = {{"headless", ""},
               {nullptr, ""},
               {"", ""},
               {"sdl", "running headless"},
               {"tty", "running headless"},
               {"vga", "not known"}};
  std::string first;
  for (const auto& c : cases) {
    std::string name = c.video == nullptr ? "unset" : c.video;
    std::string snap = dir_.path() + "/" + (name.empty() ? "empty" : name) + ".pbm";
    std::string env = c.video == nullptr ? "-u RANFOLD_VIDEO" : "RANFOLD_VIDEO='" + std::string(c.video) + "'";
    std::string cmd = "cd '" + dir_.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + env +
                      " RANFOLD_KEYS='snap:" + snap + " Esc' timeout 600 '" + BIN +
                      "' letter.g3 /sil </dev/null 2>err.txt >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
    fixture::Bytes picture = fixture::read_file(snap), told = fixture::read_file(dir_.path() + "/err.txt");
    std::string shown(picture.begin(), picture.end()), err(told.begin(), told.end());
    EXPECT_EQ(shown.rfind("P4", 0), 0u) << name;
    if (first.empty()) first = shown;
    EXPECT_EQ(shown, first) << name << ": the same screen as headless";
    if (*c.said == '\0')
      EXPECT_EQ(err, "") << name;
    else
      EXPECT_NE(err.find(c.said), std::string::npos) << name << ": " << err;
  }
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
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << out;
  }
  EXPECT_NE(out.find("no window (the window module cannot be loaded: "), std::string::npos) << out;
  EXPECT_NE(out.find("running headless"), std::string::npos) << out;
}

}  // namespace
}  // namespace ranfold
