// Every key of the viewer, run on the real program with a key script: what
// the screen and the status row show after each key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Resolution;

// Drives the viewer with scripted keys and compares each resulting frame with pages computed in
// the test. A case encodes its bitmaps into a fax file in a temporary directory, builds the pages
// it expects to see, and hands runsteps a list of keys with the page and view due after each. The
// keys of one case go to a single run, so page, position, zoom and display switches carry over
// from step to step, and reordering steps changes what later ones must expect.
struct Step {
  std::string key;
  // Several entries may be looks of one fax page, such as mirrored or inverted, so this need not
  // be a page number of the file.
  int page;  // index into the pages given, the page on view after the key
  View view;
};

// A page of its own look, shorter than the screen is tall when `rows` is.
fixture::Bitmap testpage(unsigned seed, int rows = 0) {
  // The third argument grows with the seed, 60 for seed 1 and 500 for seed 12, so a frame of the
  // wrong page does not match.
  return markedpage(seed, rows, 20 + 40 * static_cast<int>(seed), 30, 60, 25);
}

// Runs the script of steps and checks the frame after each; the status row
// after step i must be status[i] when given.
void runsteps(const fs::path& fax, const std::vector<Page>& pages, View start, const std::vector<Step>& steps,
              const std::vector<std::string>& status = {}, const std::vector<std::string>& args = {}) {
  fs::path dir = fax.parent_path();
  std::string keys = snapname(dir, 0);
  // Snapshot 0 is taken before any key and snapshot i + 1 follows key i, so n steps leave n + 1
  // snapshots.
  for (std::size_t i = 0; i < steps.size(); ++i) keys += " " + steps[i].key + " " + snapname(dir, static_cast<int>(i + 1));
  std::vector<std::string> argv = {fax.filename().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  Result r = viewer(dir, argv, keys);
  ASSERT_EQ(r.status, 0) << r.err;
  for (std::size_t i = 0; i <= steps.size(); ++i) {
    Frame f = snapshot(snapfile(dir, static_cast<int>(i)));
    ASSERT_TRUE(f.ok()) << "no snapshot after step " << i << "\n" << r.err;
    // The start has no step of its own: pages[0] must be the look of the fax as it opens.
    const Page& p = pages[i == 0 ? 0 : steps[i - 1].page];
    View v = i == 0 ? start : steps[i - 1].view;
    EXPECT_EQ(firstdiff(f, p, v), -1) << "after step " << i << " (" << (i ? steps[i - 1].key : "start") << ")";
    // The list may be shorter than the steps, and an empty entry skips the check for that frame.
    if (i < status.size() && !status[i].empty()) {
      EXPECT_EQ(statustext(f), status[i]) << "after step " << i;
    }
  }
}

TEST(Keys, PagingWithEveryPageKey) {
  TempDir dir;
  std::vector<fixture::Bitmap> b = {testpage(1, 300), testpage(2, 300), testpage(3, 300)};
  fs::path fax = writefax(dir.root(), "FAX.ZFX",
                          fixture::zfax_file({fixture::t4encode(b[0]), fixture::t4encode(b[1]), fixture::t4encode(b[2])}));
  std::vector<Page> pages = {storelines(b[0]), storelines(b[1]), storelines(b[2])};
  // Each forward or backward key is also pressed at the end of the fax, where the index must stay
  // at 2 or 0 instead of wrapping.
  const std::vector<Step> steps = {
      {"+", 1, {}},         {"Ctrl+PgDn", 2, {}}, {"+", 2, {}},          {"Ctrl+PgDn", 2, {}},
      {"-", 1, {}},         {"Ctrl+PgUp", 0, {}}, {"-", 0, {}},          {"Ctrl+PgUp", 0, {}},
      {"Ctrl+End", 2, {}},  {"Ctrl+End", 2, {}},  {"Ctrl+Home", 0, {}},  {"Ctrl+Home", 0, {}},
      {"Ctrl+KP+", 2, {}},  {"Ctrl+KP+", 2, {}},  {"Ctrl+KP-", 0, {}},   {"Ctrl+KP-", 0, {}},
  };
  std::vector<std::string> status;
  for (int i = 0; i <= static_cast<int>(steps.size()); ++i) {
    Status s;
    s.lines = 300;
    s.pages = 3;
    // The row counts pages from 1 while steps count from 0: after the first "+", index 1 must read
    // as "2".
    s.name = std::to_string((i == 0 ? 0 : steps[i - 1].page) + 1);
    status.push_back(statusline(s));
  }
  runsteps(fax, pages, {}, steps, status);
}

TEST(Keys, OnePageOfOneEveryPageKeyBeeps) {
  TempDir dir;
  fixture::Bitmap b = testpage(4, 200);
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  std::vector<Step> steps;
  for (const char* k : {"+", "-", "Ctrl+Home", "Ctrl+End", "Ctrl+PgDn", "Ctrl+PgUp", "Ctrl+KP+", "Ctrl+KP-"})
    steps.push_back({k, 0, {}});
  // Keys without a command, and the time-out, change nothing either.
  for (const char* k : {"Z", "Enter", "Space", "F2", "Alt+Z", "Ins", "0", "wait:4"}) steps.push_back({k, 0, {}});
  Status s;
  s.lines = 200;
  // Sixteen steps and the start need seventeen rows, all equal because nothing may change.
  runsteps(fax, {storelines(b)}, {}, steps, std::vector<std::string>(steps.size() + 1, statusline(s)));
}

TEST(Keys, ScrollingStopsAtTheEnds) {
  TempDir dir;
  fixture::Bitmap b = testpage(5);  // 1143 lines: y runs from 0 to 679
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  auto at = [](Word y) { View v; v.y = y; return v; };
  // Small steps move 16 lines and far ones 128, both cut off at the ends: 672 + 128 would be 800
  // but stops at 679. Going up again counts from the stop and not from a multiple of 16, so Up
  // gives 663 and PgUp then 535.
  const std::vector<Step> steps = {
      {"Up", 0, at(0)},         {"8", 0, at(0)},          {"Home", 0, at(0)},     {"Down", 0, at(16)},
      {"2", 0, at(32)},         {"PgDn", 0, at(160)},     {"3", 0, at(288)},      {"Ctrl+Down", 0, at(416)},
      {"Ctrl+Down", 0, at(544)}, {"Ctrl+Down", 0, at(672)}, {"Ctrl+Down", 0, at(679)}, {"Down", 0, at(679)},
      {"End", 0, at(679)},      {"Up", 0, at(663)},       {"PgUp", 0, at(535)},   {"9", 0, at(407)},
      {"Ctrl+Up", 0, at(279)},  {"8", 0, at(263)},        {"7", 0, at(0)},        {"1", 0, at(679)},
      {"Home", 0, at(0)},       {"End", 0, at(679)},      {"Up", 0, at(663)},     {"PgUp", 0, at(535)},
      {"Home", 0, at(0)},       {"Down", 0, at(16)},      {"PgUp", 0, at(0)},
  };
  runsteps(fax, {storelines(b)}, {}, steps);
}

TEST(Keys, LineSkippingDoublesTheSteps) {
  TempDir dir;
  fixture::Bitmap b = fixture::letterpage(Resolution::FINE, 6);  // 2286 lines
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}, {true, {}}));
  Page p = storelines(b);
  // y counts stored page lines, not shown ones, so Down moves 32 and PgDn 256: 32 + 256 = 288. End
  // gives 2286 - 928 = 1358, and Up from there 1326. Skipping is already on in the start view,
  // with no key pressed for it.
  auto at = [](Word y) { View v; v.y = y; v.skipline = true; return v; };
  // Fine pages are shown every other line: 928 page lines on the screen.
  const std::vector<Step> steps = {
      {"Down", 0, at(32)}, {"PgDn", 0, at(288)}, {"End", 0, at(2286 - 928)}, {"Up", 0, at(2286 - 960)},
      {"Home", 0, at(0)},
  };
  Status s;
  s.fine = true;
  s.skipline = true;
  s.lines = 2286;
  runsteps(fax, {p}, at(0), steps, std::vector<std::string>(steps.size() + 1, statusline(s)));
}

TEST(Keys, HorizontalMovesAndJumps) {
  TempDir dir;
  fixture::Bitmap b = testpage(7, 400);
  for (int x = 0; x < 1728; x += 97) b.fill(x, 100, 3, 200);  // columns to tell positions apart
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  // x runs from 0 to 17, with steps of 1 and jumps of 9 that stop at the ends: 2 goes to 11, then
  // to 17 instead of 20, and back from 15 to 6, then 0. A change of zoom keeps x.
  auto at = [](Word x, Word zoom) { View v; v.x = x; v.zoom = zoom; return v; };
  const std::vector<Step> steps = {
      {"Left", 0, at(0, 0)},        {"Ctrl+Left", 0, at(0, 0)},   {"Right", 0, at(1, 0)},
      {"6", 0, at(2, 0)},           {"Ctrl+Right", 0, at(11, 0)}, {"Ctrl+Right", 0, at(17, 0)},
      {"Right", 0, at(17, 0)},      {"Ctrl+Right", 0, at(17, 0)}, {"5", 0, at(17, 1)},
      {"S", 0, at(17, 2)},          {"Left", 0, at(16, 2)},       {"4", 0, at(15, 2)},
      {"Ctrl+Left", 0, at(6, 2)},   {"Ctrl+Left", 0, at(0, 2)},   {"Ctrl+Left", 0, at(0, 2)},
      {"Right", 0, at(1, 2)},       {"Ctrl+Right", 0, at(10, 2)}, {"Ctrl+Left", 0, at(1, 2)},
      {"Ctrl+Left", 0, at(0, 2)},
  };
  runsteps(fax, {storelines(b)}, {}, steps);
}

TEST(Keys, ZoomCyclesWithItsReductionsInTheStatusLine) {
  TempDir dir;
  fixture::Bitmap b = testpage(8, 500);
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  auto z = [](Word zoom) { View v; v.zoom = zoom; return v; };
  const std::vector<Step> steps = {
      {"5", 0, z(1)}, {"S", 0, z(2)}, {"Alt+S", 0, z(0)}, {"KP5", 0, z(1)}, {"5", 0, z(2)}, {"5", 0, z(0)},
  };
  std::vector<std::string> status;
  // One value for the start and one for each of the six keys; the third key wraps from 2 to 0.
  for (Word zoom : {0, 1, 2, 0, 1, 2, 0}) {
    Status s;
    s.lines = 500;
    s.zoom = zoom;
    status.push_back(statusline(s));
  }
  runsteps(fax, {storelines(b)}, {}, steps, status);
}

TEST(Keys, BadLineDisplayCycles) {
  TempDir dir;
  fixture::Bitmap b = testpage(9, 300);
  // Bad lines come as a run of four, a pair and a single one, so the display modes are tried on
  // groups of different length.
  std::vector<int> shortrows = {40, 41, 42, 43, 100, 101, 250};
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({damagedcode(b, shortrows, 900)}));
  Page stored = storelines(b);
  std::vector<bool> bad(300, false);
  for (int r : shortrows) {
    bad[r] = true;
    // The expected page has these rows black from pixel 900 to the right edge. Pixels are stored
    // highest bit first, so the first one set is 0x08 in byte 112; the OR keeps what lies to its
    // left.
    for (int px = 900; px < 1728; ++px) stored[r][px / 8] |= static_cast<Byte>(0x80 >> (px % 8));
  }
  // Indexes 0, 1 and 2 stand for modes 3, 1 and 0, the order in which B steps through them; the
  // fax itself has one page.
  std::vector<Page> pages = {shownlines(stored, bad, 3), shownlines(stored, bad, 1), shownlines(stored, bad, 0)};
  const std::vector<Step> steps = {{"B", 1, {}}, {"B", 2, {}}, {"Alt+B", 0, {}}, {"B", 1, {}}};
  std::vector<std::string> status;
  for (Word mode : {3, 1, 0, 3, 1}) {
    Status s;
    s.lines = 300;
    s.badpct = 2;  // 7 of 300
    s.displaybad = mode;
    status.push_back(statusline(s));
  }
  runsteps(fax, pages, {}, steps, status);
}

TEST(Keys, LineSkippingSwitch) {
  TempDir dir;
  fixture::Bitmap b = testpage(10);
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  View off, on;
  on.skipline = true;
  // Without skipping 464 lines fit, so the last position is 1143 - 464 = 679. With skipping the
  // screen spans 928 lines, and 679 would run past the end of the page.
  View down = off;
  down.y = 679;
  View pulled = on;
  pulled.y = 215;  // 1143 - 928: the view is pulled back into the page
  const std::vector<Step> steps = {{"R", 0, on}, {"Alt+R", 0, off}, {"End", 0, down}, {"R", 0, pulled}};
  std::vector<std::string> status;
  for (bool skip : {false, true, false, false, true}) {
    Status s;
    s.lines = 1143;
    s.skipline = skip;
    status.push_back(statusline(s));
  }
  runsteps(fax, {storelines(b)}, {}, steps, status);
}

// Gives the expected look of a page after flips: reversing the line order turns it upside down,
// reversing the pixels in each line mirrors it, and both together make the half turn.
Page turned(const Page& p, bool vertical, bool horizontal) {
  Page out = p;
  if (vertical) std::reverse(out.begin(), out.end());
  if (horizontal)
    for (auto& line : out) {
      // The mirrored line is built in a zeroed buffer, since writing in place would overwrite
      // pixels not yet read. Pixel 0, bit 0x80 of byte 0, lands on pixel 1727, bit 0x01 of byte
      // 215.
      std::vector<Byte> m(SCANBYTES, 0);
      for (int px = 0; px < SCANPIXELS; ++px)
        if ((line[px / 8] >> (7 - px % 8)) & 1) m[(1727 - px) / 8] |= static_cast<Byte>(0x80 >> ((1727 - px) % 8));
      line = m;
    }
  return out;
}

TEST(Keys, TurnMirrorAndInvert) {
  TempDir dir;
  std::vector<fixture::Bitmap> b = {testpage(11, 350), testpage(12, 350)};
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b[0]), fixture::t4encode(b[1])}));
  Page p = storelines(b[0]);
  View squeezed, full;
  squeezed.zoom = 1;
  full.zoom = 2;
  // Entries 0, 2, 4 and 6 are the same upright page, so each switch must restore it exactly when
  // pressed a second time. Entry 8 needs the inversion to survive the change to the next page.
  std::vector<Page> pages = {
      p,                                // 0
      turned(p, false, true),           // 1 mirrored
      p,                                // 2
      turned(p, true, false),           // 3 upside down
      p,                                // 4
      turned(p, true, true),            // 5 turned
      p,                                // 6
      storelines(b[0], true),           // 7 inverted
      storelines(b[1], true),           // 8 next page inverted too
      storelines(b[1]),                 // 9
  };
  const std::vector<Step> steps = {
      {"S", 0, squeezed}, {"S", 0, full},     {"H", 1, full},  {"Alt+H", 2, full}, {"V", 3, full},
      {"Alt+V", 4, full}, {"F", 5, full},    {"/", 4, full},  {"Alt+F", 5, full}, {"F", 6, full},
      {"I", 7, full},    {"+", 8, full},     {"*", 9, full},  {"Alt+I", 8, full}, {"Tab", 9, full},
  };
  runsteps(fax, pages, {}, steps);
}

}  // namespace
}  // namespace ranfold::e2e
