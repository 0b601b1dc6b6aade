/*
 * Checks how a command line is turned into option globals, fax file names and a result code, and
 * what text goes to which stream on the way. Tests hand an argument list to run, which builds an
 * argv, calls param with both streams captured and returns the result; the expectations then read
 * the globals that param left behind. Because that state is shared, tables that compare options
 * call reset_options before each run. File arguments read back after a run stay valid until the
 * next one. The last two tests call vfaxparam and filename directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "container/faxhead.h"
#include "fixture/containers.h"
#include "fixture/testfiles.h"
#include "driver/cmdline.h"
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
  // These globals outlive a run, so a setting that is missed here leaks into the next case: an
  // inverse left by /INV would make a later row that expects it off fail.
  fn[0] = '\0';
  options.revbitord = options.inverse = options.skipline = options.skipdef = options.silence = options.showinfo = FALSE;
  // Both start at 3, which is why table rows that name no bad-line option expect 3, 3.
  options.displaybad = options.dispbaddef = 3;
  options.maxpagelen = 0;
  options.widthdef = 0;
  adapter = NOADAPTER;
}

struct Outcome {
  PRes result;
  std::string out, err;  // standard output, standard error
};

Outcome run(std::vector<std::string> args, Bool (*analyze)(const char*) = vfaxparam) {
  // The command line keeps pointers into argv, as a program's argv lives as
  // long as the program: the strings stay until the next run.
  static std::vector<std::string> kept;
  // Replacing the old strings ends the life of the previous run's arguments, so anything obtained
  // from faxfile_arg must be checked before run is called again.
  kept = std::move(args);
  // The program name takes slot 0, as in a real argv, so a test's own arguments start at index 1.
  kept.insert(kept.begin(), "ranfold");
  std::vector<char*> argv;
  // Pointers are taken after the insert above, because inserting moves the strings and short ones
  // carry their characters with them.
  for (std::string& a : kept) argv.push_back(a.data());
  // The closing null pointer is part of the argv convention but not of the count, which is why
  // kept.size() is passed below rather than argv.size(). The pointer array itself is gone when run
  // returns; just the strings remain.
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // 37 is the number of the first help message, the same one from which the help test collects its
  // expected text.
  PRes r = param(static_cast<int>(kept.size()), argv.data(), fn, 37, analyze);
  // Both captures are ended before any expectation runs, so a failure message of the test itself
  // cannot land in the captured text.
  std::string err = ::testing::internal::GetCapturedStderr();
  return {r, ::testing::internal::GetCapturedStdout(), err};
}

// The error line the language file gives for a bad argument.
std::string error9(const char* arg) {
  // snprintf cuts at 99 characters and a terminator, in both steps, so an expected line built from
  // a long argument is shortened instead of overrunning.
  char text[100], line[100];
  // Two steps: message 9 takes the argument, then message 1 puts its frame around the result. For
  // -XYZ the inner text names -XYZ and the outer line is what standard error must show.
  std::snprintf(text, sizeof text, getLng(9), arg);
  std::snprintf(line, sizeof line, getLng(1), text);
  return std::string(line) + "\n";
}

class Param : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, while TearDown still runs.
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

// One command line with the full set of choices it must leave behind. Fields are filled by
// position in the tables, so a new field has to go in at the same place in each row.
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
// NOADAPTER cannot be written as 0, since 0 is the mode that the word VGA selects.
constexpr Word NONE = NOADAPTER;  // no adapter named

// The choices a case's command line must leave, and its outcome.
void expect_options(const OptionCase& c, const Outcome& r, const std::string& name) {
  // These are non-fatal checks that carry the case's name, so one run shows each option that
  // differs instead of stopping at the first.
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
  // The length is in millimetres: 300 / 25.4 * 400 is 4724.4, so 300 gives 4724 lines. Large
  // lengths end at MAXPAGELINES.
  EXPECT_EQ(longestpiece(options.maxpagelen), c.maxscanline) << name;
  EXPECT_EQ(adapter, c.gmode) << name;
}

// Covers the short words, with either prefix and in either case. Of /HIGH and /LOW the later one
// decides skipline, while both set skipdef. An adapter word or Tamsk ends the scan with MADE, so
// /VGA /INV leaves inverse off and /VGA /XYZ is no error, whereas /INV /VGA keeps the inverse.
TEST_F(Param, OptionTable) {
  // For /B the first number is taken as given and the second is at least 2: /B1 gives 1, 2 and /B7
  // gives 7, 7, while /BAD leaves the second at 3. Numbers wrap at 16 bits: 65538 becomes 2, -1
  // becomes 0xFFFF and 70000 becomes 4464. /L1234567890123 is first cut to ten characters,
  // L123456789, and 123456789 modulo 65536 is 52501.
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
    // Brackets keep the arguments apart in a failure message, so "/B 4" as one argument differs
    // visibly from two.
    for (const std::string& a : c.args) name += "[" + a + "]";
    Outcome r = run(c.args);
    expect_options(c, r, name);
    // An accepted command line writes nothing to either stream, even when silence is off.
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, "") << name;
  }
}

struct BadCase {
  std::vector<std::string> args;
  const char* reported;  // the argument as typed
  Bool inverse;          // set by an earlier option
};

// The rows use - because a / word that is no option counts as a path. A number must fill the rest
// of its word, so -B7X, -L3mm and -B- fail, and a trailing space spoils -SIL. The word --s could
// mean --sender, --silent or --standard and is therefore refused.
TEST_F(Param, BadArguments) {
  const BadCase cases[] = {
      {{"FAX", "-XYZ"}, "-XYZ", F},
      {{"FAX", "/INV", "-XYZ", "/SIL"}, "-XYZ", T},
      {{"FAX", "B.TIF", "/INV", "-XYZ"}, "-XYZ", T},
      {{"FAX", "-B7X"}, "-B7X", F},
      {{"FAX", "-L3mm"}, "-L3mm", F},
      {{"FAX", "-B-"}, "-B-", F},
      {{"FAX", "-SILENCEXYZ"}, "-SILENCEXYZ", F},
      {{"FAX", "-SIL "}, "-SIL ", F},
      {{"FAX", "-"}, "-", F},
      {{"FAX", ""}, "", F},
      {{"FAX", "--bogus"}, "--bogus", F},
      {{"--bogus", "FAX"}, "--bogus", F},
      {{"FAX", "--inverse", "--s"}, "--s", T},  // begins three names
      {{"FAX", "---inverse"}, "---inverse", F},
  };
  for (const BadCase& c : cases) {
    reset_options();
    // Set beforehand to show that the error line is written even in silence, and that a failed
    // command line does not clear the setting.
    options.silence = TRUE;
    Outcome r = run(c.args);
    EXPECT_EQ(r.result, BAD) << c.reported;
    EXPECT_EQ(r.err, error9(c.reported)) << c.reported;
    EXPECT_EQ(r.out, "") << c.reported;
    // Options read before the bad argument stay in force: in /INV -XYZ the inverse is already on
    // when the scan fails.
    EXPECT_EQ(options.inverse, c.inverse) << c.reported;
    EXPECT_EQ(options.silence, TRUE) << c.reported;
  }
}

// Further arguments without a prefix are further fax files, named by the
// same rule as the first; the quiet words still end the scan, and an empty
// argument is no name.
TEST_F(Param, FurtherFiles) {
  reset_options();
  // INV has no prefix, so it is a file although it spells an option. The lower-case tamsk and the
  // longer Tamsk2 are files too, since the quiet word has to match Tamsk or TAMSK exactly.
  Outcome r = run({"FAX", "INV", "/inv", "tamsk", "Tamsk2", "c.sfx"});
  EXPECT_EQ(r.result, MADE);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(options.inverse, T);
  // Fatal, because the loop below asks for five arguments by index.
  ASSERT_EQ(faxfiles(), 5);
  const char* want[] = {"FAX", "INV", "tamsk", "Tamsk2", "c.sfx"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(faxfile_arg(i), want[i]);
  char name[host::MAXPATH];
  // faxname applies the extension rule to a further file; faxfile_arg alone returns it as typed.
  ASSERT_EQ(faxname(faxfile_arg(1), name), TRUE);
  EXPECT_STREQ(name, "INV.GR3");
  reset_options();
  r = run({"FAX", "B.TIF", "TAMSK", "C.TIF"});
  EXPECT_EQ(r.result, MADE);
  // FAX and B.TIF count; TAMSK ends the scan before C.TIF. The count also starts afresh, as the
  // five files of the earlier run are not included.
  EXPECT_EQ(faxfiles(), 2);
}

// The name is kept as typed; only a missing extension is added.
TEST_F(Param, FileNames) {
  // Directories may be separated by either slash, and the extension goes on the end of the whole
  // path. Bytes outside ASCII pass through unchanged.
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
  // These names exist on the system, which is what keeps .GR3 from being added to them.
  for (const char* arg : {"/tmp", "/dev/null", "."}) {
    EXPECT_EQ(run({arg}).result, MADE) << arg;
    EXPECT_STREQ(fn, arg);
  }
}

TEST_F(Param, FullLengthFileName) {
  // Each directory name has 200 characters, so the path is 5 * 201 + 4 = 1009 long, and 1013 with
  // the extension. It must come back whole.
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
  // With .GR3 added, MAXPATH - 4 characters become exactly MAXPATH, leaving no room for the
  // terminator. This is the shortest name without an extension that must be refused.
  arg.resize(host::MAXPATH - 4);
  Outcome r = run({arg});
  EXPECT_EQ(r.result, BAD);
  char text[100], line[100];
  // The name is far longer than the buffer, so the expected message is itself cut to 99
  // characters, and the program's message must be cut alike.
  std::snprintf(text, sizeof text, getLng(16), arg.c_str(), "file name too long");
  std::snprintf(line, sizeof line, getLng(1), text);
  EXPECT_EQ(r.err, std::string(line) + "\n");
  // One character fewer gives MAXPATH - 1 with the extension, which fits together with its
  // terminator and must be accepted uncut.
  arg.pop_back();
  EXPECT_EQ(run({arg}).result, MADE);
  std::string want = arg + ".GR3";
  EXPECT_EQ(std::string(fn), want);
}

// Shared by recording and its test, because the hook is a plain function pointer and cannot carry
// state. It has to be cleared before each run.
std::vector<std::string> seen;
Bool recording(const char* w) {
  seen.push_back(w);
  // TRUE means the hook has taken the word and ends the scan with success; FALSE lets param go on
  // to look the word up as an option.
  return std::strcmp(w, "STOP") == 0 ? TRUE : FALSE;
}

TEST_F(Param, AnalyzeSeesTheCutUpperCaseWordFirst) {
  seen.clear();
  std::string arg = "-abcdefghijklmnop";
  Outcome r = run({"FAX", "/inv", "-Stop", "/never"}, recording);
  EXPECT_EQ(r.result, MADE);
  // The hook gets words without their prefix and in upper case. FAX is missing since it has no
  // prefix, and /never since STOP ended the scan. INV was offered to the hook first and still took
  // effect as an option.
  EXPECT_EQ(seen, (std::vector<std::string>{"INV", "STOP"}));
  EXPECT_EQ(options.inverse, TRUE);
  seen.clear();
  r = run({"FAX", arg}, recording);
  EXPECT_EQ(r.result, BAD);
  // Ten characters reach the hook out of sixteen, yet the error below must name the whole
  // argument.
  EXPECT_EQ(seen, (std::vector<std::string>{"ABCDEFGHIJ"}));
  EXPECT_EQ(r.err, error9(arg.c_str())) << "the argument as typed";
}

// Without a file the help is a complaint, on standard error; asked for, it
// is the answer, on standard output.
TEST_F(Param, HelpWithoutAFileAndAskedFor) {
  std::string want;
  // The help is a run of consecutive messages that ends at the first missing or empty one, so its
  // length is not fixed here.
  for (Word n = 37; getLng(n) != nullptr && *getLng(n) != '\0'; ++n) want += std::string(getLng(n)) + "\n";
  // Guards the comparison below: with no messages loaded, want would be empty and an empty help
  // would match it.
  EXPECT_GT(want.size(), 200u);
  // An option alone, or -- with nothing after it, still leaves no file and so gets the complaint.
  // A request for help wins even when a file is named, and --he is enough to ask for it.
  const struct {
    std::vector<std::string> args;
    PRes result;
    bool asked;
  } cases[] = {{{}, BAD, false},
               {{"/INV"}, BAD, false},
               {{"--inverse", "--"}, BAD, false},
               {{"--help"}, HELP, true},
               {{"FAX", "-h"}, HELP, true},
               {{"--he"}, HELP, true},
               {{"-H"}, HELP, true}};
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    std::string name = c.args.empty() ? "none" : c.args[0];
    EXPECT_EQ(r.result, c.result) << name;
    EXPECT_EQ(c.asked ? r.out : r.err, want) << name;
    EXPECT_EQ(c.asked ? r.err : r.out, "") << name;
  }
}

// The long options set what the DOS words set, wherever they stand, and end
// nothing; a unique beginning of a name is the name.
TEST_F(Param, LongOptions) {
  // Unlike /VGA, --adapter does not end the scan, so an --inverse after it still counts. A value
  // may follow = or be the next argument, and a later --max-length replaces an earlier one. The
  // quiet word still ends everything, so --bogus and --help after Tamsk go unread, and after --
  // the word --inverse is a file name.
  const OptionCase cases[] = {
      {{"--reverse-bits", "FAX"}, MADE, T, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--inverse"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--inv"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--fine"}, MADE, F, F, T, T, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--standard"}, MADE, F, F, F, T, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--bad=pattern"}, MADE, F, F, F, F, F, F, 0, 3, 0, 0, NONE},
      {{"FAX", "--bad=decoded"}, MADE, F, F, F, F, F, F, 1, 2, 0, 0, NONE},
      {{"FAX", "--bad=7"}, MADE, F, F, F, F, F, F, 7, 7, 0, 0, NONE},
      {{"FAX", "--bad", "7"}, MADE, F, F, F, F, F, F, 7, 7, 0, 0, NONE},
      {{"FAX", "--max-length=300"}, MADE, F, F, F, F, F, F, 3, 3, 300, 4724, NONE},
      {{"FAX", "--max-length", "300", "--max-length=none"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--max-length=300", "--max-length=0"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--silent"}, MADE, F, F, F, F, T, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--sender"}, MADE, F, F, F, F, F, T, 3, 3, 0, 0, NONE},
      {{"FAX", "--adapter=vga+", "--inverse"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, 4},
      {{"--adapter", "HGC", "FAX", "/INV"}, MADE, F, T, F, F, F, F, 3, 3, 0, 0, 3},
      {{"FAX", "Tamsk", "--bogus", "--help"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
      {{"FAX", "--", "--inverse"}, MADE, F, F, F, F, F, F, 3, 3, 0, 0, NONE},
  };
  for (const OptionCase& c : cases) {
    reset_options();
    std::string name;
    for (const std::string& a : c.args) name += "[" + a + "]";
    Outcome r = run(c.args);
    expect_options(c, r, name);
    EXPECT_EQ(r.out + r.err, "") << name;
    // The first file is FAX even when options stand before it, which shows that HGC after
    // --adapter was used up as a value and not taken as a file.
    EXPECT_STREQ(faxfile_arg(0), "FAX") << name;
  }
}

// A long option with a value it cannot take, or without the one it needs,
// names itself and what it takes.
TEST_F(Param, LongOptionValues) {
  // Builds the expected line in the same two steps as error9, but with a message number of choice
  // and two texts: the option's full name and what it accepts.
  auto framed = [](int n, const char* a, const char* b) {
    char text[100], line[100];
    std::snprintf(text, sizeof text, getLng(static_cast<Word>(n)), a, b);
    std::snprintf(line, sizeof line, getLng(1), text);
    return std::string(line) + "\n";
  };
  // Long options are stricter than the short words: 70000 and -1 are refused here, where /L70000
  // and /B-1 wrap round. A missing value gets the same message as a wrong one, and --inverse=yes
  // fails because that option takes none.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"FAX", "--bad=sometimes"}, framed(26, "bad", "pattern, decoded or a number of lines")},
      {{"FAX", "--bad"}, framed(26, "bad", "pattern, decoded or a number of lines")},
      {{"FAX", "--bad=-1"}, framed(26, "bad", "pattern, decoded or a number of lines")},
      {{"FAX", "--max-length=70000"}, framed(26, "max-length", "millimetres, or none")},
      {{"FAX", "--max-length=3mm"}, framed(26, "max-length", "millimetres, or none")},
      {{"FAX", "--adapter=MDA"}, framed(26, "adapter", "VGA, EGA, CGA, HGC or VGA+")},
      {{"FAX", "--adapter=VGA++"}, framed(26, "adapter", "VGA, EGA, CGA, HGC or VGA+")},
      {{"FAX", "--inverse=yes"}, framed(27, "inverse", "")},
      {{"FAX", "--width=0"}, framed(26, "width", "a number of pixels from 1 to 32768")},
      {{"FAX", "--width=32769"}, framed(26, "width", "a number of pixels from 1 to 32768")},
  };
  for (const auto& c : cases) {
    reset_options();
    Outcome r = run(c.args);
    EXPECT_EQ(r.result, BAD) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
    // A refused adapter name must leave the choice untouched, not half made.
    EXPECT_EQ(adapter, NONE) << c.args[1];
  }
  // The value is accepted after a shortened name as well, provided that the beginning fits one
  // option.
  for (const char* w : {"--width=2432", "--wid=2432"}) {
    reset_options();
    EXPECT_EQ(run({"FAX", w}).result, MADE) << w;
    EXPECT_EQ(options.widthdef, 2432) << w;
  }
  // --version decides the result although a file is named, but after the quiet word it is no
  // longer read.
  EXPECT_EQ(run({"FAX", "--version"}).result, VERSION);
  EXPECT_EQ(run({"FAX", "Tamsk", "--version"}).result, MADE);
}

// Which words are files: everything after "--", words without a prefix, and
// "/" words that exist or are no option; "-" words must be options.
TEST_F(Param, PathsAndOptionPrefixes) {
  testing::TempDir dir;
  std::string a = dir.path() + "/a.g3", b = dir.path() + "/b.tif", odd = dir.path() + "/INV";
  // The files must exist before the runs, because whether a / word is a path depends on what is on
  // disk. The one called INV checks that its full path is not mistaken for the option.
  for (const std::string& f : {a, b, odd}) fixture::write_file(f, {0});
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> files;
    Bool inverse;
  } cases[] = {
      {{a, b}, {a, b}, F},
      {{a, "/INV", b}, {a, b}, T},               // no file /INV at the root: the option
      {{a, odd}, {a, odd}, F},                   // a path that exists, option or not
      {{"/var/spool/fax/none", "/inv"}, {"/var/spool/fax/none"}, T},  // no option: a path
      {{"--", "-odd-name.g3", "--inverse"}, {"-odd-name.g3", "--inverse"}, F},
      {{"-inv", "--", "/INV"}, {"/INV"}, T},
      {{"/"}, {"/"}, F},
  };
  for (const auto& c : cases) {
    reset_options();
    Outcome r = run(c.args);
    EXPECT_EQ(r.result, MADE) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    // Fatal on a wrong count, so that the loop does not ask for files that were not found.
    ASSERT_EQ(faxfiles(), static_cast<int>(c.files.size())) << c.args[0];
    for (std::size_t i = 0; i < c.files.size(); ++i) EXPECT_EQ(faxfile_arg(static_cast<int>(i)), c.files[i]);
    EXPECT_EQ(options.inverse, c.inverse) << c.args[0];
  }
  // A "-" word that is a file's name is told how to open it.
  fixture::write_file("-odd-name.g3", {0});
  Outcome r = run({"-odd-name.g3"});
  // Removed before the expectations, so the working directory is left as it was even if they fail.
  std::remove("-odd-name.g3");
  char hint[100];
  // Message 29 takes the name twice, and its line follows the usual error for the argument.
  std::snprintf(hint, sizeof hint, getLng(29), "-odd-name.g3", "-odd-name.g3");
  EXPECT_EQ(r.result, BAD);
  EXPECT_EQ(r.err, error9("-odd-name.g3") + hint + "\n");
}

// A name that exists is the file; one that does not is tried with the
// extensions of fax files in their order, and a slip is pointed out.
TEST_F(Param, NamesWithoutTheirExtension) {
  testing::TempDir dir;
  std::string d = dir.path() + "/";
  // Three REPORT files and two BOTH files make the order of extensions visible: K03 must win over
  // K07 and FAX, and GR3 over TIF. The mixed case in form.qfx tests a name typed in capitals.
  for (const char* f : {"LETTER.ZFX", "Memo2", "REPORT.FAX", "REPORT.K07", "REPORT.K03", "form.qfx", "BOTH.GR3", "BOTH.TIF"})
    fixture::write_file(d + f, {0});
  // Memo2 exists as typed and gets no extension, NONE matches nothing and falls back to .GR3, and
  // NONE.001 keeps the extension it has.
  const std::pair<const char*, const char*> found[] = {
      {"LETTER", "LETTER.ZFX"}, {"Memo2", "Memo2"},       {"REPORT", "REPORT.K03"}, {"FORM", "FORM.QFX"},
      {"BOTH", "BOTH.GR3"},     {"NONE", "NONE.GR3"},      {"NONE.001", "NONE.001"}, {"LETTER.ZFX", "LETTER.ZFX"}};
  for (auto [typed, want] : found) {
    char name[host::MAXPATH];
    ASSERT_EQ(faxname((d + typed).c_str(), name), TRUE) << typed;
    char opened[host::MAXPATH];
    // The file on disk may be spelled in another case than the name that was built, so the check
    // below accepts a match in either form.
    host::found_path(name, opened);
    EXPECT_EQ(std::string(name).substr(d.size()) == want || std::string(opened).substr(d.size()) == want, true)
        << typed << ": " << name;
  }
  // One letter missing, added, changed or swapped with its neighbour still finds the file,
  // whatever the case and with or without the extension. LTR lacks three letters of LETTER and is
  // too far off, so nothing is suggested.
  const std::pair<const char*, const char*> near[] = {
      {"LETER", "LETTER.ZFX"}, {"LETTRE.ZFX", "LETTER.ZFX"}, {"letterr", "LETTER.ZFX"}, {"Memo3", "Memo2"},
      {"REPROT", "REPORT.K03"}, {"QQQQQQ", ""},              {"LTR", ""}};
  for (auto [typed, want] : near)
    EXPECT_EQ(nearmiss((d + typed).c_str()), *want ? d + want : "") << typed;
}

TEST(Vfaxparam, AdapterWords) {
  // The match is exact and on upper case, which suffices for /vga because param hands over the
  // word already in capitals. VG and VGA2 show that neither a beginning nor a longer word will do.
  const std::pair<const char*, Word> cases[] = {
      {"VGA", 0}, {"EGA", 1}, {"CGA", 2}, {"HGC", 3}, {"VGA+", 4},
      {"vga", NOADAPTER}, {"VGA2", NOADAPTER}, {"VG", NOADAPTER}, {"", NOADAPTER}, {"MDA", NOADAPTER}};
  for (auto [word, mode] : cases) {
    // Cleared for each word, so that a mode left by the previous one cannot pass for a result; a
    // refused word must leave NOADAPTER.
    adapter = NOADAPTER;
    EXPECT_EQ(vfaxparam(word), mode == NOADAPTER ? FALSE : TRUE) << word;
    EXPECT_EQ(adapter, mode) << word;
  }
}

TEST(Filename, NameAndExtensionOnly) {
  // The name starts after the last slash, backslash or drive colon, whichever comes last, so
  // in\sub/x.y gives x.y. A path that ends in a separator gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\IN\\FAX01.GR3", "FAX01.GR3"}, {"/home/me/fax.tif", "fax.tif"}, {"FAX", "FAX"},
      {"D:FAX.G3", "FAX.G3"},             {"in\\sub/x.y", "x.y"},          {"dir/", ""},
      {"", ""},                            {"a/b.c.d", "b.c.d"}};
  for (auto [path, want] : cases) EXPECT_STREQ(filename(path), want) << path;
  std::string longname(200, 'n');
  // The path is a temporary that lives to the end of this statement, so the result is copied into
  // a string within it. All 204 characters must come back.
  EXPECT_EQ(std::string(filename(("/x/" + longname + ".tif").c_str())), longname + ".tif");
}

}  // namespace
}  // namespace ranfold
