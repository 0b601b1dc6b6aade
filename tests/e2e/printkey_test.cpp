// Ctrl+P in the page view, as a user meets it headless, against a CUPS
// server of the test's own (tests/print/cups.sh): the printer, the copies
// and the pages asked on the status row; the job the queue keeps holds
// each page at its true size on the sheet, pixel for pixel as the exporter
// draws it; Esc at any question prints nothing; without a server, without
// lp or with a printer that does not exist the status row says why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace ranfold::e2e {
namespace {

const std::string FAXNAME = "-a fax; $HOME.zfx";  // a leading -, a blank, ; and $
constexpr char A4[] = "595.28 841.89";
constexpr char LETTER[] = "612 792";

using ranfold::testing::quoted;

std::string slurped(const fs::path& p) {
  std::ifstream in(p);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The keys that type a word, one token a character.
std::string typing(const std::string& text) {
  std::string keys;
  for (char c : text) keys += std::string(1, c) + " ";
  return keys;
}

class PrintKey : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path server() const { return dir.root() / "cups"; }
  fs::path jobs() const { return server() / "jobs"; }

  void SetUp() override {
    fs::create_directories(server());
    ASSERT_EQ(cups("cups_start"), 0) << "the test's CUPS server did not start";
    fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "LETTER.ZFX", dir.root() / FAXNAME);
  }
  void TearDown() override { cups("cups_stop"); }

  // One function of the shared CUPS piece, in the server's folder.
  int cups(const std::string& args) const {
    std::string cmd = "RANFOLD_BIN_DIR=" + quoted(RANFOLD_BIN_DIR) + " sh " +
                      quoted(std::string(RANFOLD_SOURCE_DIR) + "/tests/print/cups.sh") + " " +
                      quoted(server().string()) + " " + args;
    return std::system(cmd.c_str());
  }

  std::string env(const std::string& paper, const std::string& path = "") const {
    std::string e = "env RANFOLD_VIEW=page RANFOLD_SIZE=800x600 PAPERSIZE=" + paper +
                    " CUPS_SERVER=" + quoted((server() / "cups.sock").string());
    if (!path.empty()) e += " PATH=" + quoted(path);
    return e;
  }

  // The viewer on the fax with the keys; the snapshot after them.
  Picture run(const std::string& keys, const std::string& prefix) {
    static int n = 0;
    fs::path snap = dir.root() / ("shot" + std::to_string(n++) + ".pgm");
    Result r = viewer(dir.root(), {"--", FAXNAME}, keys + " snap:" + snap.string(), prefix);
    EXPECT_EQ(r.status, 0) << r.err;
    return picture(snap);
  }

  // The job's file once the queue has kept it; the deadline is there only
  // for a job that never comes.
  fs::path awaitjob(int job) const {
    fs::path pdf = jobs() / ("job-" + std::to_string(job) + ".pdf");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(pdf) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pdf;
  }

  // The job holds the pages `pages` (the exporter's list) of the fax, each
  // a sheet of `sheet` points showing the page's pixels at its place.
  void expectpages(const fs::path& job, const std::string& pages, const std::string& sheet, const std::string& ref) {
    std::string list = pages.empty() ? "" : "-p " + pages + " ";
    ASSERT_EQ(cups("reference " + quoted((server() / ref).string()) + " " + list + "-- " +
                   quoted((dir.root() / FAXNAME).string())),
              0);
    EXPECT_EQ(cups("check_job " + quoted(job.string()) + " " + quoted((server() / ref).string()) + " " + sheet), 0)
        << "the job's sheets do not show the pages " << pages;
  }

  std::string record(int job, const char* what) const {
    return slurped(jobs() / ("job-" + std::to_string(job) + "." + what));
  }
};

TEST_F(PrintKey, PrintsThePagesAskedForInTheCopiesAskedForOnThePrinterNamed) {
  Picture asked = run("Ctrl+P", env("a4"));
  EXPECT_EQ(pagetext(asked, 1), "Print on (Enter: keeper; known: keeper, spare): _");
  // The spare printer's paper is Letter, the system's A4: the printer's holds.
  Picture sent = run("Ctrl+P " + typing("spare") + "Enter 3 Enter 2 Enter", env("a4"));
  EXPECT_EQ(pagetext(sent, 1), "Sent 1 page(s) to spare, 3 copies");
  fs::path job = awaitjob(1);
  ASSERT_TRUE(fs::exists(job)) << "no job came to the queue";
  EXPECT_EQ(record(1, "printer"), "spare");
  EXPECT_EQ(record(1, "copies"), "3");
  expectpages(job, "2", LETTER, "ref-2");
}

// Enter alone: the default printer (which has no paper of its own: the
// system's is printed on), one copy, every page; "." the page on
// view.
TEST_F(PrintKey, EnterAloneGivesTheDefaultsAndDotThePageOnView) {
  Picture all = run("Ctrl+P Enter Enter Enter", env("a4"));
  EXPECT_EQ(pagetext(all, 1), "Sent 2 page(s) to keeper");
  fs::path job = awaitjob(1);
  ASSERT_TRUE(fs::exists(job));
  EXPECT_EQ(record(1, "printer"), "keeper");
  EXPECT_EQ(record(1, "copies"), "1");
  expectpages(job, "", A4, "ref-all");

  Picture here = run("+ Ctrl+P Enter Enter . Enter", env("a4"));
  EXPECT_EQ(pagetext(here, 1), "Sent 1 page(s) to keeper");
  job = awaitjob(2);
  ASSERT_TRUE(fs::exists(job));
  expectpages(job, "2", A4, "ref-here");
}

// Esc at each question leaves the job unmade: the job printed after them
// is the server's first.
// Tab goes through the known printers: from a name's start, to the next
// one, round the list.
TEST_F(PrintKey, TabGoesThroughTheKnownPrinters) {
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"Tab", "keeper"}, {"s Tab", "spare"}, {"Tab Tab", "spare"}, {"Tab Tab Tab", "keeper"}, {"x Tab", "keeper"},
  };
  for (const auto& c : cases) {
    Picture p = run(std::string("Ctrl+P ") + c.keys, env("a4"));
    EXPECT_EQ(pagetext(p, 1), std::string("Print on (Enter: keeper; known: keeper, spare): ") + c.shown + "_") << c.keys;
  }
}

TEST_F(PrintKey, EscAtAnyQuestionPrintsNothing) {
  // The view as it was: no question or notice left over the page.
  Picture plain = run("", env("a4"));
  for (const char* keys : {"Ctrl+P Esc", "Ctrl+P Enter Esc", "Ctrl+P Enter 2 Enter Esc", "Ctrl+P s p Esc"})
    EXPECT_EQ(run(keys, env("a4")), plain) << keys;
  run("Ctrl+P Enter Enter 1 Enter", env("a4"));
  ASSERT_TRUE(fs::exists(awaitjob(1)));
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(jobs()))
    if (e.path().extension() == ".pdf") kept.push_back(e.path());
  EXPECT_EQ(kept.size(), 1u);
}

// What stops a print is said on the status row, and nothing is printed.
TEST_F(PrintKey, SaysWhyNothingWasPrinted) {
  Picture none = run("Ctrl+P " + typing("nosuch") + "Enter Enter Enter", env("a4"));
  EXPECT_EQ(pagetext(none, 1).rfind("Not printed: lp: ", 0), 0u) << pagetext(none, 1);
  // lpstat there, lp not.
  fs::path bin = dir.root() / "bin";
  fs::create_directories(bin);
  ASSERT_EQ(std::system(("command -v lpstat > " + quoted((dir.root() / "lpstat.path").string())).c_str()), 0);
  fs::create_symlink(slurped(dir.root() / "lpstat.path"), bin / "lpstat");
  Picture nolp = run("Ctrl+P Enter Enter Enter", env("a4", bin.string()));
  EXPECT_EQ(pagetext(nolp, 1), "Not printed: cannot run lp: No such file or directory");
  Picture nolpstat = run("Ctrl+P", env("a4", (dir.root() / "nothing").string()));
  EXPECT_EQ(pagetext(nolpstat, 1), "Not printed: no printer is known (cannot run lpstat: No such file or directory)");
  cups("cups_stop");
  Picture noserver = run("Ctrl+P", env("a4"));
  EXPECT_EQ(pagetext(noserver, 1), "Not printed: no printer is known (scheduler is not running)");
  EXPECT_TRUE(fs::is_empty(jobs()));
}

}  // namespace
}  // namespace ranfold::e2e
