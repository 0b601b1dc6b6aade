#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/file.h"
#include "host/keys.h"
#include "page/pagewalk.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

// The option globals as main finds them, before the command line is read.
void reset_options() {
  fn[0] = '\0';
  options.revbitord = options.inverse = options.skipline = options.skipdef = options.silence = options.showinfo = FALSE;
  options.displaybad = options.dispbaddef = 3;
  options.maxpagelen = 0;
  adapter = NOADAPTER;
}

struct Outcome {
  PRes result;
  std::string out;
};

Outcome run(std::vector<std::string> args, Bool (*analyze)(const char*) = vfaxparam) {
  // The command line keeps pointers into argv, as a program's argv lives as
  // long as the program: the strings stay until the next run.
  static std::vector<std::string> kept;
  kept = std::move(args);
  kept.insert(kept.begin(), "ranfold");
  std::vector<char*> argv;
  for (std::string& a : kept) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  PRes r = param(static_cast<int>(kept.size()), argv.data(), fn, 37, analyze);
  return {r, ::testing::internal::GetCapturedStdout()};
}

// The error line the language file gives for a bad argument.
std::string error9(const char* arg) {
  char text[100], line[100];
  std::snprintf(text, sizeof text, getLng(9), arg);
  std::snprintf(line, sizeof line, getLng(1), text);
  return std::string(line) + "\n";
}

class Param : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(initmisc());
    host::set_key_script("wait:100000");
    options.silence = TRUE;
    screenmode = FALSE;
    reset_options();
  }
  void TearDown() override {
    finmisc();
    reset_options();
  }
};

struct OptionCase {
  std::vector<std::string> args;
  PRes result;
  Bool revbitord, inverse, skipline, skipdef, silence, showinfo;
  // maxscanline: the viewer asks its store for the longest piece a page can
  // give, in lines of 400 per inch (the finest page), whatever the line
  // skipping; 0 without a page length.
  Word displaybad, dispbaddef, maxpagelen, maxscanline, gmode;
};

constexpr Bool T = TRUE, F = FALSE;
constexpr Word NONE = NOADAPTER;  // no adapter named

TEST_F(Param, OptionTable) {
  const OptionCase cases[] = {
      {{"FAX"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/REV"}, MADE, T, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/inv"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "-INV"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/HIGH"}, MADE, F, F, T, T, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/LOW"}, MADE, F, F, F, T, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/HIGH", "/LOW"}, MADE, F, F, F, T, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/BAD"}, MADE, F, F, F, F, F, F, 0, 3, 0, 0, NONE},
      {{"FAX", "/B"}, MADE, F, F, F, F, F, F, 0, 2, 0, 0, NONE},
      {{"FAX", "/B1"}, MADE, F, F, F, F, F, F, 1, 2, 0, 0, NONE},
      {{"FAX", "/B2"}, MADE, F, F, F, F, F, F, 2, 2, 0, 0, NONE},
      {{"FAX", "/B7"}, MADE, F, F, F, F, F, F, 7, 7, 0, 0, NONE},
      {{"FAX", "/b+5"}, MADE, F, F, F, F, F, F, 5, 5, 0, 0, NONE},
      {{"FAX", "/B 4"}, MADE, F, F, F, F, F, F, 4, 4, 0, 0, NONE},
      {{"FAX", "/B-1"}, MADE, F, F, F, F, F, F, 0xFFFF, 0xFFFF, 0, 0, NONE},
      {{"FAX", "/B65538"}, MADE, F, F, F, F, F, F, 2, 2, 0, 0, NONE},
      {{"FAX", "/L300"}, MADE, F, F, F, F, F, F, 3, 3, 300, 4724, NONE},
      {{"FAX", "/L300", "/LOW"}, MADE, F, F, F, T, F, F, 3, 3, 300, 4724, NONE},
      {{"FAX", "/LOW", "/L300"}, MADE, F, F, F, T, F, F, 3, 3, 300, 4724, NONE},
      {{"FAX", "/L300", "/HIGH"}, MADE, F, F, T, T, F, F, 3, 3, 300, 4724, NONE},
      {{"FAX", "/L300", "/LONG"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/L"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/L70000"}, MADE, F, F, F, F, F, F, 3, 3, 4464, MAXPAGELINES, NONE},
      {{"FAX", "/L1234567890123"}, MADE, F, F, F, F, F, F, 3, 3, 52501, MAXPAGELINES, NONE},
      {{"FAX", "/L8493"}, MADE, F, F, F, F, F, F, 3, 3, 8493, MAXPAGELINES, NONE},
      {{"FAX", "/SIL"}, MADE, F, F, F, F, T, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/korvel"}, MADE, F, F, F, F, F, T, 3, 3, 0, 0, NONE},
      {{"FAX", "-Korvel"}, MADE, F, F, F, F, F, T, 3, 3, 0, 0, NONE},
      {{"FAX", "/VGA"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 0},
      {{"FAX", "/ega"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 1},
      {{"FAX", "-CGA"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 2},
      {{"FAX", "/HGC"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 3},
      {{"FAX", "/vga+"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 4},
      {{"FAX", "/VGA", "/INV"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 0},
      {{"FAX", "/INV", "/VGA"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, 0},
      {{"FAX", "/VGA", "/XYZ"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, 0},
      {{"FAX", "Tamsk", "/XYZ"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/INV", "TAMSK", "/XYZ"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "/L300", "Tamsk", "/LOW"}, MADE, F, F, F, F, F, F, 3, 3, 300, 4724, NONE},
  };
  for (const OptionCase& c : cases) {
    reset_options();
    std::string name;
    for (const std::string& a : c.args) name += "[" + a + "]";
    Outcome r = run(c.args);
    EXPECT_EQ(r.result, c.result) << name;
    EXPECT_EQ(options.revbitord, c.revbitord) << name;
    EXPECT_EQ(options.inverse, c.inverse) << name;
    EXPECT_EQ(options.skipline, c.skipline) << name;
    EXPECT_EQ(options.skipdef, c.skipdef) << name;
    EXPECT_EQ(options.silence, c.silence) << name;
    EXPECT_EQ(options.showinfo, c.showinfo) << name;
    EXPECT_EQ(options.displaybad, c.displaybad) << name;
    EXPECT_EQ(options.dispbaddef, c.dispbaddef) << name;
    EXPECT_EQ(options.maxpagelen, c.maxpagelen) << name;
    EXPECT_EQ(longestpiece(options.maxpagelen), c.maxscanline) << name;
    EXPECT_EQ(adapter, c.gmode) << name;
    EXPECT_EQ(r.out, "") << name;
  }
}

struct BadCase {
  std::vector<std::string> args;
  const char* reported;  // the argument as typed
  Bool inverse;          // set by an earlier option
};

TEST_F(Param, BadArguments) {
  const BadCase cases[] = {
      {{"FAX", "/XYZ"}, "/XYZ", F},
      {{"FAX", "/INV", "/XYZ", "/SIL"}, "/XYZ", T},
      {{"FAX", "B.TIF", "/INV", "/XYZ"}, "/XYZ", T},
      {{"FAX", "/B7X"}, "/B7X", F},
      {{"FAX", "/L3mm"}, "/L3mm", F},
      {{"FAX", "/B-"}, "/B-", F},
      {{"FAX", "/SILENCEXYZ"}, "/SILENCEXYZ", F},
      {{"FAX", "/SIL "}, "/SIL ", F},
      {{"FAX", "/"}, "/", F},
      {{"FAX", "-"}, "-", F},
      {{"FAX", ""}, "", F},
  };
  for (const BadCase& c : cases) {
    reset_options();
    options.silence = TRUE;
    Outcome r = run(c.args);
    EXPECT_EQ(r.result, BAD) << c.reported;
    EXPECT_EQ(r.out, error9(c.reported)) << c.reported;
    EXPECT_EQ(options.inverse, c.inverse) << c.reported;
    EXPECT_EQ(options.silence, TRUE) << c.reported;
  }
}

// Further arguments without a prefix are further fax files, named by the
// same rule as the first; the quiet words still end the scan, and an empty
// argument is no name.
TEST_F(Param, FurtherFiles) {
  reset_options();
  Outcome r = run({"FAX", "INV", "/inv", "tamsk", "Tamsk2", "c.sfx"});
  EXPECT_EQ(r.result, MADE);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(options.inverse, T);
  ASSERT_EQ(faxfiles(), 5);
  const char* want[] = {"FAX", "INV", "tamsk", "Tamsk2", "c.sfx"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(faxfile_arg(i), want[i]);
  char name[host::MAXPATH];
  ASSERT_EQ(faxname(faxfile_arg(1), name), TRUE);
  EXPECT_STREQ(name, "INV.GR3");
  reset_options();
  r = run({"FAX", "B.TIF", "TAMSK", "C.TIF"});
  EXPECT_EQ(r.result, MADE);
  EXPECT_EQ(faxfiles(), 2);
}

// The name is kept as typed; only a missing extension is added.
TEST_F(Param, FileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"FAX", "FAX.GR3"},
      {"fax.tif", "fax.tif"},
      {"C:\\IN\\PAGE", "C:\\IN\\PAGE.GR3"},
      {"in/page.g3", "in/page.g3"},
      {"/var/spool/fax/incoming/fax000123", "/var/spool/fax/incoming/fax000123.GR3"},
      {"Ünïcode.tif", "Ünïcode.tif"},
  };
  for (auto [arg, want] : cases) {
    EXPECT_EQ(run({arg}).result, MADE) << arg;
    EXPECT_STREQ(fn, want) << arg;
  }
}

// A directory or a device is named as given, without the extension.
TEST_F(Param, DirectoriesAndDevicesKeepTheirName) {
  for (const char* arg : {"/tmp", "/dev/null", "."}) {
    EXPECT_EQ(run({arg}).result, MADE) << arg;
    EXPECT_STREQ(fn, arg);
  }
}

TEST_F(Param, FullLengthFileName) {
  std::string dir(200, 'd');
  std::string arg;
  for (int i = 0; i < 5; ++i) arg += "/" + dir;
  arg += "/fax";
  ASSERT_EQ(run({arg}).result, MADE);
  std::string want = arg + ".GR3";
  EXPECT_EQ(std::string(fn), want);
}

TEST_F(Param, OverlongFileNameIsRefusedNotCut) {
  std::string arg;
  while (arg.size() < static_cast<std::size_t>(host::MAXPATH - 4)) arg += "/" + std::string(200, 'f');
  arg.resize(host::MAXPATH - 4);
  Outcome r = run({arg});
  EXPECT_EQ(r.result, BAD);
  char text[100], line[100];
  std::snprintf(text, sizeof text, getLng(16), arg.c_str(), "file name too long");
  std::snprintf(line, sizeof line, getLng(1), text);
  EXPECT_EQ(r.out, std::string(line) + "\n");
  arg.pop_back();
  EXPECT_EQ(run({arg}).result, MADE);
  std::string want = arg + ".GR3";
  EXPECT_EQ(std::string(fn), want);
}

std::vector<std::string> seen;
Bool recording(const char* w) {
  seen.push_back(w);
  return std::strcmp(w, "STOP") == 0 ? TRUE : FALSE;
}

TEST_F(Param, AnalyzeSeesTheCutUpperCaseWordFirst) {
  seen.clear();
  std::string arg = "/abcdefghijklmnop";
  Outcome r = run({"FAX", "/inv", "-Stop", "/never"}, recording);
  EXPECT_EQ(r.result, MADE);
  EXPECT_EQ(seen, (std::vector<std::string>{"INV", "STOP"}));
  EXPECT_EQ(options.inverse, TRUE);
  seen.clear();
  r = run({"FAX", arg}, recording);
  EXPECT_EQ(r.result, BAD);
  EXPECT_EQ(seen, (std::vector<std::string>{"ABCDEFGHIJ"}));
  EXPECT_EQ(r.out, error9(arg.c_str())) << "the argument as typed";
}

TEST_F(Param, NoArgumentPrintsTheHelp) {
  std::string want;
  for (Word n = 37; getLng(n) != nullptr && *getLng(n) != '\0'; ++n) want += std::string(getLng(n)) + "\n";
  Outcome r = run({});
  EXPECT_EQ(r.result, HELP);
  EXPECT_EQ(r.out, want);
  EXPECT_GT(want.size(), 200u);
}

TEST(Vfaxparam, AdapterWords) {
  const std::pair<const char*, Word> cases[] = {
      {"VGA", 0}, {"EGA", 1}, {"CGA", 2}, {"HGC", 3}, {"VGA+", 4},
      {"vga", NOADAPTER}, {"VGA2", NOADAPTER}, {"VG", NOADAPTER}, {"", NOADAPTER}, {"MDA", NOADAPTER}};
  for (auto [word, mode] : cases) {
    adapter = NOADAPTER;
    EXPECT_EQ(vfaxparam(word), mode == NOADAPTER ? FALSE : TRUE) << word;
    EXPECT_EQ(adapter, mode) << word;
  }
}

TEST(Filename, NameAndExtensionOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\IN\\FAX01.GR3", "FAX01.GR3"}, {"/home/me/fax.tif", "fax.tif"}, {"FAX", "FAX"},
      {"D:FAX.G3", "FAX.G3"},             {"in\\sub/x.y", "x.y"},          {"dir/", ""},
      {"", ""},                            {"a/b.c.d", "b.c.d"}};
  for (auto [path, want] : cases) EXPECT_STREQ(filename(path), want) << path;
  std::string longname(200, 'n');
  EXPECT_EQ(std::string(filename(("/x/" + longname + ".tif").c_str())), longname + ".tif");
}

}  // namespace
}  // namespace ranfold
