// The bundled samples open in the viewer and show what they were made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Resolution;

// Copies a bundled sample under its own name into the test's temporary directory, so the viewer
// works on the copy and the source tree stays as it is.
fs::path sample(const TempDir& dir, const std::string& name) {
  return writefax(dir.root(), name, fixture::read_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / name));
}

struct SampleCase {
  const char* file;
  std::vector<std::string> args;
  std::string keys;                 // after the first snapshot; the second follows them
  std::vector<std::string> first;   // parts of the status row at the start
  std::vector<std::string> second;  // and after the keys
};

TEST(Samples, OpenAndShowTheirPages) {
  const SampleCase cases[] = {
      {"LETTER.ZFX", {}, "+", {"LETTER.ZFX", " Fine ", " p.1/2"}, {" p.2/2"}},
      {"FORM.QFX", {}, "Ctrl+End", {"FORM.QFX", " Std ", " p.1/2"}, {" p.2/2"}},
      {"NOISY.SFX", {}, "+", {"+49 30 8890 1234", "05-Mar-97 14:30", " Std "}, {" Fine ", " 0% bad", " p.2/2"}},
      {"REPORT.K01", {"/KORVEL"}, "F1", {"ACME Trading", " p.1/2"},
       {message(77, 117, "Margaret Holloway", 2u, 240u, 5u, 0u, "+49 40 555 0172")}},
      // 500 mm of a fine page are 3858 lines: the page comes in two pieces.
      {"LONG.TIF", {"/L500"}, "+", {warningtext(14)}, {"Night report", " p.1B/1"}},
      // A bare stream's pages are counted before its first is shown.
      {"MEMO.GR3", {}, "Ctrl+End", {"MEMO.GR3", " p.1/3"}, {" p.3/3"}},
  };
  for (const SampleCase& c : cases) {
    TempDir dir;
    fs::path fax = sample(dir, c.file);
    if (std::string(c.file) == "REPORT.K01") sample(dir, "REPORT.FAX");
    std::vector<std::string> args = {c.file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = viewer(dir.root(), args, snapname(dir.root(), 0) + " " + c.keys + " " + snapname(dir.root(), 1));
    ASSERT_EQ(r.status, 0) << c.file << r.err;
    std::string first = statustext(snapshot(dir / "s0.pbm"));
    std::string second = statustext(snapshot(dir / "s1.pbm"));
    for (const std::string& part : c.first) EXPECT_NE(first.find(part), std::string::npos) << c.file << ": " << first;
    for (const std::string& part : c.second) EXPECT_NE(second.find(part), std::string::npos) << c.file << ": " << second;
  }
}

TEST(Samples, LetterShowsItsFirstPage) {
  TempDir dir;
  fs::path fax = sample(dir, "LETTER.ZFX");
  Result r = viewer(dir.root(), {"LETTER.ZFX"}, snapname(dir.root(), 0));
  ASSERT_EQ(r.status, 0) << r.err;
  View v;
  v.skipline = true;  // a fine page
  // The expected page is drawn anew with seed 1, so a change to letterpage makes this fail until
  // the sample is made again.
  EXPECT_EQ(firstdiff(snapshot(dir / "s0.pbm"), storelines(fixture::letterpage(Resolution::FINE, 1)), v), -1);
}

}  // namespace
}  // namespace ranfold::e2e
