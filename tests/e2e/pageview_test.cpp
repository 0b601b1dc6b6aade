// The page view as a user meets it, headless at 800x600: screenfuls that go
// on over the ends of a page, the zoom keys on the status row, the turn it
// tells, a warning on a line of its own, long names, and a help screen that
// leaves no trace on the page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

// A view lower than the pages, so that they take some screenfuls.
constexpr char PAGEVIEW[] = "env RANFOLD_VIEW=page RANFOLD_SIZE=800x400";
constexpr char LARGEVIEW[] = "env RANFOLD_VIEW=page RANFOLD_SIZE=1000x800";
constexpr char SCREEN[] = "";

// Two letter pages, each some two screens tall at the width of the view.
fs::path twopages(const TempDir& dir, const std::string& name = "FAX.ZFX") {
  return writefax(dir.root(), name,
                  fixture::zfax_file({fixture::t4encode(markedpage(1, 0, 40, 30, 60, 25)),
                                      fixture::t4encode(markedpage(2, 0, 900, 30, 60, 25))}));
}

// The pictures the script's snapshots took, in order, in a run of `prefix`.
std::vector<Picture> shots(const TempDir& dir, const fs::path& fax, const std::vector<std::string>& steps,
                           const char* prefix = PAGEVIEW, std::vector<std::string> args = {}) {
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i) script += steps[i] + " " + snapname(dir.root(), static_cast<int>(i)) + " ";
  args.insert(args.begin(), fax.filename().string());
  Result r = viewer(dir.root(), args, script, prefix);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Picture> out;
  for (std::size_t i = 0; i < steps.size(); ++i) out.push_back(picture(snapfile(dir.root(), static_cast<int>(i))));
  return out;
}

// The picture after the keys, alone in a run of their own.
Picture after(const std::string& keys, const char* prefix = PAGEVIEW) {
  TempDir dir;
  return shots(dir, twopages(dir), {keys}, prefix).at(0);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


TEST(PageView, SpaceAndPgDnGoOnToTheNextPageAtTheBottom) {
  TempDir dir;
  fs::path fax = twopages(dir);
  // From the top a screenful down stays on the page; at the bottom the next
  // page comes, from its top, as + shows it.
  std::vector<Picture> s = shots(dir, fax, {"", "Space", "End", "Space", "End", "PgDn"});
  Picture second = after("+");
  ASSERT_TRUE(s[0].ok() && second.ok());
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.1/2")) << pagetext(s[1], 0);
  EXPECT_NE(s[1], s[0]) << "Space scrolls";
  EXPECT_NE(s[1], s[2]) << "a screenful is less than the page";
  EXPECT_TRUE(has(pagetext(s[3], 0), " p.2/2")) << pagetext(s[3], 0);
  EXPECT_EQ(s[3], second) << "Space at the bottom of page 1 shows page 2 from its top";
  // At the bottom of the last page there is nowhere to go.
  EXPECT_EQ(s[5], s[4]);
}

TEST(PageView, BackSpaceAndPgUpGoBackToTheEndOfThePreviousPageAtTheTop) {
  TempDir dir;
  fs::path fax = twopages(dir);
  std::vector<Picture> s = shots(dir, fax, {"+", "BackSpace", "+", "PgUp", "Home", "BackSpace"});
  Picture end = after("End");
  ASSERT_TRUE(end.ok());
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.1/2")) << pagetext(s[1], 0);
  EXPECT_EQ(s[1], end) << "BackSpace at the top of page 2 shows the end of page 1";
  EXPECT_EQ(s[3], end) << "PgUp as BackSpace";
  // Within the page a screenful up; from the bottom, not to the top at once.
  Picture top = after("");
  EXPECT_NE(after("End BackSpace"), end);
  EXPECT_NE(after("End BackSpace"), top);
  EXPECT_EQ(s[5], top) << "at the top of the first page there is nowhere to go";
}

// The scale the status row tells, in per cent.
int scaleshown(const Picture& p) {
  std::string row = pagetext(p, 0);
  // "... 46% 0\xF8 p.1/2": the number before the last '%' sign.
  std::size_t pct = row.rfind('%');
  std::size_t from = row.rfind(' ', pct);
  return pct == std::string::npos || from == std::string::npos ? -1 : std::stoi(row.substr(from + 1, pct - from - 1));
}

TEST(PageView, ZoomKeysChangeTheScaleOnTheStatusRow) {
  TempDir dir;
  // As wide as the view: 800 of the page's 1728 pixels.
  const int fit = static_cast<int>(std::lround(100.0 * 800 / 1728));
  std::vector<Picture> s =
      shots(dir, twopages(dir), {"", "Ctrl++", "Ctrl+=", "Ctrl+-", "Ctrl+0", ".", "Ctrl+0", "dblclick:400,300",
                                 "dblclick:400,300"});
  std::vector<int> want = {fit, 50, 67, 50, fit, 50, fit};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(scaleshown(s[i]), want[i]) << "step " << i << ": " << pagetext(s[i], 0);
  // A double click shows the whole page, the next one its width again.
  EXPECT_LT(scaleshown(s[7]), fit);
  EXPECT_EQ(s[8], s[0]);
}

TEST(PageView, TheTurnOnTheStatusRowIsTheTurnOnView) {
  TempDir dir;
  std::vector<Picture> s = shots(dir, twopages(dir), {"F", "F", "C", "C", "K K"});
  Picture turned = after("C C");
  // A half turn of the store and two quarter turns of the view show the same
  // page, and say so.
  EXPECT_TRUE(has(pagetext(s[0], 0), " 180\xF8 ")) << pagetext(s[0], 0);
  EXPECT_EQ(s[0], turned);
  EXPECT_TRUE(has(pagetext(s[1], 0), " 0\xF8 ")) << pagetext(s[1], 0);
  EXPECT_TRUE(has(pagetext(s[2], 0), " 90\xF8 ")) << pagetext(s[2], 0);
  EXPECT_TRUE(has(pagetext(s[3], 0), " 180\xF8 ")) << pagetext(s[3], 0);
  EXPECT_TRUE(has(pagetext(s[4], 0), " 0\xF8 ")) << pagetext(s[4], 0);
}

// The help screen, shown and closed at any point among these keys, leaves
// the picture as the same keys give it without it, in the page view and on
// the emulated screen.
TEST(PageView, HelpLeavesNoTraceAmongInverseMirrorAndZoom) {
  const std::vector<std::string> keys = {"I", "H", "."};
  for (const char* prefix : {PAGEVIEW, SCREEN}) {
    for (const std::string& a : keys) {
      for (const std::string& b : keys) {
        TempDir dir;
        fs::path fax = twopages(dir);
        std::vector<Picture> without = shots(dir, fax, {a + " " + b}, prefix);
        std::vector<std::string> withhelp = {"F1 Esc " + a + " " + b, a + " F1 Esc " + b, a + " " + b + " F1 Esc",
                                             "F1 Esc " + a + " F1 Esc " + b + " F1 Esc"};
        for (const std::string& w : withhelp) {
          TempDir other;
          Picture got = shots(other, twopages(other), {w}, prefix).at(0);
          Picture want = without.at(0);
          if (std::string(prefix).empty()) {
            // The emulated screen's snapshots are PBM: compare their bytes.
            EXPECT_EQ(snapshot(snapfile(other.root(), 0)).bits, snapshot(snapfile(dir.root(), 0)).bits)
                << w << " on the screen";
          } else {
            ASSERT_TRUE(want.ok() && got.ok()) << w;
            EXPECT_EQ(got, want) << w << " in the page view";
          }
        }
      }
    }
  }
}

TEST(PageView, HelpIsOnePanelOnASolidGround) {
  TempDir dir;
  std::vector<Picture> s = shots(dir, twopages(dir), {"", "F1"}, LARGEVIEW);
  ASSERT_TRUE(s[0].ok() && s[1].ok());
  // Across the middle of the view the panel's ground covers the page but for
  // its letters: one run of the ground's grey with its edges, no page
  // between.
  const Picture& p = s[1];
  int y = p.height / 2;
  int ground = 0, page = 0;
  for (int x = p.width / 4; x < 3 * p.width / 4; ++x) {
    Byte g = p.grey[static_cast<std::size_t>(y) * p.width + x];
    if (g == 0x30) ++ground;
    if (g != 0x30 && g != 255) ++page;
  }
  EXPECT_GT(ground, p.width / 4) << "the panel's ground";
  EXPECT_EQ(page, 0) << "no grey of the page shows through the panel";
  EXPECT_EQ(pagetext(s[1], 0), pagetext(s[0], 0)) << "the status row stays";
}

TEST(PageView, AWarningHasALineOfItsOwnUnderTheStatusRow) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "LONG.TIF", fixture::read_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "LONG.TIF"));
  std::vector<Picture> s = shots(dir, fax, {"", "Down"}, PAGEVIEW, {"/L500"});
  EXPECT_TRUE(has(pagetext(s[0], 0), " p.1A/1")) << pagetext(s[0], 0);
  EXPECT_EQ(pagetext(s[0], 1), warningtext(14)) << pagetext(s[0], 1);
  // After a key the warning is gone and the page shows there again.
  EXPECT_NE(pagetext(s[1], 1), warningtext(14));
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.1A/1")) << pagetext(s[1], 0);
}

TEST(PageView, LongFileNamesKeepTheirStartAndEnd) {
  TempDir dir;
  // A ZFax file gives no sender: the status row names the file.
  fs::path fax = twopages(dir, "orders-of-the-north-office-2026.ZFX");
  std::vector<Picture> s = shots(dir, fax, {""});
  std::string row = pagetext(s[0], 0);
  EXPECT_EQ(row.rfind("orders-of...2026.ZFX ", 0), 0u) << row;
}

TEST(PageView, ABareStreamsPagesAreCountedBeforeTheFirstIsShown) {
  TempDir dir;
  fs::path fax = writefax(dir.root(), "MEMO.GR3", fixture::read_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / "MEMO.GR3"));
  std::vector<Picture> s = shots(dir, fax, {"", "Ctrl+End"});
  EXPECT_TRUE(has(pagetext(s[0], 0), " p.1/3")) << pagetext(s[0], 0);
  EXPECT_TRUE(has(pagetext(s[1], 0), " p.3/3")) << pagetext(s[1], 0);
}

}  // namespace
}  // namespace ranfold::e2e
