// F1: the help rows over the page, the companion record's line with
// /KORVEL, and the page back after a key or fifteen seconds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"
#include "system/lng.h"

namespace ranfold::e2e {
namespace {

using fixture::Bytes;

// For a row with text, the indent is also the screen column where the text must start. For a blank
// row it is the string's length, which checkhelp does not read.
struct HelpRow {
  int indent;
  std::string text;  // empty: the row is left as it was
};

// The help rows of the language file, as the screen must show them.
std::vector<HelpRow> helprows() {
  message(5);  // loads the language file
  std::vector<HelpRow> rows;
  // The help rows are consecutive messages from 78 up. One that begins with byte 2 ends them
  // without being a row itself.
  for (Word n = 78; getLng(n) != nullptr && getLng(n)[0] != 2; ++n) {
    std::string t = getLng(n);
    std::size_t i = t.find_first_not_of(' ');
    HelpRow r{static_cast<int>(i == std::string::npos ? t.size() : i), ""};
    if (i != std::string::npos)
      for (std::size_t k = i; k < t.size(); ++k) {
        r.text += t[k];
        // A doubled percent sign shows as one: the first is kept and the second skipped, so "50%%
        // off" becomes "50% off".
        if (t[k] == '%' && k + 1 < t.size() && t[k + 1] == '%') ++k;
      }
    rows.push_back(r);
  }
  return rows;
}

fixture::Bitmap blackpage() {
  // A page that differs from every glyph: rows the help leaves alone show it.
  fixture::Bitmap b(SCANPIXELS, 500);
  // Every third pixel is set, so no 8-pixel cell is uniform and an untouched cell can't pass for a
  // blank one.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < SCANPIXELS; x += 3) b.set(x, y);
  return b;
}

void checkhelp(const Frame& f, const Page& page) {
  std::vector<HelpRow> rows = helprows();
  // With no rows the checks below would compare just the bare page, and a screen without any help
  // would pass.
  ASSERT_FALSE(rows.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string shown = textrow(f, static_cast<int>(i) + 1);
    const HelpRow& r = rows[i];
    if (r.text.empty()) {
      // Left untouched: the page still shows there.
      for (int px = 0; px < 16; ++px) {
        // Text row 0 is the status row, so help row i lies one text row lower in the frame than in
        // the page: for i = 2 and px = 5, fax row 37 is frame row 53.
        std::vector<Byte> want = viewrow(page, {}, static_cast<int>(i) * 16 + px);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), f.row(16 * static_cast<int>(i + 1) + px))) << "row " << i + 1;
      }
      continue;
    }
    ASSERT_EQ(shown.substr(r.indent, r.text.size()), r.text) << "row " << i + 1;
    // The indentation is not written: the page shows in front of the text.
    if (r.indent > 0) {
      EXPECT_EQ(shown[0], '\x01') << "row " << i + 1;
    }
  }
  // The end marker ends the help: the rows below it show the page.
  for (int row = static_cast<int>(rows.size()) + 1; row < 30; ++row)
    for (int px = 0; px < 16; ++px) {
      // Text row 29 with px = 15 gives fax row 463, the last of the 464 below the status row.
      std::vector<Byte> want = viewrow(page, {}, (row - 1) * 16 + px);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), f.row(16 * row + px))) << "row " << row;
    }
}

// Builds the 502-byte record. Numbers are stored low byte first, so -2 becomes FE FF. The zero
// fill ends a short name or phone with a NUL; one that fills its 36 or 40 bytes has none.
Bytes record(const std::string& from, const std::string& phone, int msgnum) {
  Bytes r(502, 0);
  r[0] = static_cast<Byte>(msgnum & 0xFF);
  r[1] = static_cast<Byte>((msgnum >> 8) & 0xFF);
  std::memcpy(r.data() + 2, from.data(), std::min<std::size_t>(from.size(), 36));
  r[74] = 2;
  r[76] = 0x2C;  // net 300
  r[77] = 0x01;
  r[78] = 7;
  r[80] = 1;
  std::memcpy(r.data() + 122, phone.data(), std::min<std::size_t>(phone.size(), 40));
  return r;
}

// Space closes the help opened by F1. After Alt+F1 it must still show at 14 seconds and be gone at
// 16, either side of the fifteen-second limit. Alt+KP+ must open it again, so even snapshots show
// help and odd ones the page.
TEST(Help, RowsOverThePageUntilAKey) {
  TempDir dir;
  fixture::Bitmap b = blackpage();
  fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
  Result r = viewer(dir.root(), {"FAX.ZFX"},
                 "F1 " + snapname(dir.root(), 0) + " Space " + snapname(dir.root(), 1) + " Alt+F1 wait:14 " +
                     snapname(dir.root(), 2) + " wait:2 " + snapname(dir.root(), 3) + " Alt+KP+ " + snapname(dir.root(), 4));
  ASSERT_EQ(r.status, 0) << r.err;
  Status st;
  st.lines = 500;
  Page p = storelines(b);
  for (int i : {0, 2, 4}) {
    Frame f = snapshot(snapfile(dir.root(), static_cast<int>(i)));
    ASSERT_TRUE(f.ok());
    checkhelp(f, p);
    EXPECT_EQ(statustext(f), statusline(st)) << "snapshot " << i;
  }
  for (int i : {1, 3}) {
    Frame f = snapshot(snapfile(dir.root(), static_cast<int>(i)));
    EXPECT_EQ(firstdiff(f, p, {}), -1) << "snapshot " << i;
    EXPECT_EQ(statustext(f), statusline(st)) << "snapshot " << i;
  }
}

struct CompanionCase {
  const char* name;
  Bytes record;
  std::string from, phone;  // as shown
  int msgnum;
};

TEST(Help, CompanionLineWithKorvel) {
  std::string longname(36, 'N');   // fills its field: no NUL
  std::string longphone(40, '5');
  // Each control byte must show as one question mark, while percent sequences must come through as
  // plain text and not act as formats.
  const CompanionCase cases[] = {
      {"plain", record("Margaret Holloway", "+49 40 555 0172", 117), "Margaret Holloway", "+49 40 555 0172", 117},
      {"fields without their NUL", record(longname, longphone, -2), longname, longphone, -2},
      {"percent and control bytes", record("50%s off\x07\x1b[2J", "%n%n\r\n", 9), "50%s off??[2J", "%n%n??", 9},
  };
  for (const CompanionCase& c : cases) {
    TempDir dir;
    fixture::Bitmap b = blackpage();
    fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
    fixture::write_file(dir / "FAX.FAX", c.record);
    Result r = viewer(dir.root(), {"FAX.ZFX", "/KORVEL"}, "F1 " + snapname(dir.root(), 0) + " Space");
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    Frame f = snapshot(dir / "s0.pbm");
    ASSERT_TRUE(f.ok()) << c.name;
    // The arguments follow the message's format, with the numbers record() stores at 74 to 80. The
    // cut to 79 characters can leave a trailing blank, which statustext never returns, so blanks
    // are dropped before comparing.
    std::string want = message(77, c.msgnum, c.from.c_str(), 2u, 300u, 7u, 1u, c.phone.c_str()).substr(0, 79);
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(statustext(f), want) << c.name;
    checkhelp(f, storelines(b));
  }
}

TEST(Help, KorvelWithoutOrWithShortRecord) {
  // Size 0 means no record file is written; 501 is one byte short of a whole record. Both must
  // leave the ordinary status line, with the help still shown.
  for (std::size_t size : {0ul, 501ul}) {
    TempDir dir;
    fixture::Bitmap b = blackpage();
    fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({fixture::t4encode(b)}));
    if (size > 0) fixture::write_file(dir / "FAX.FAX", Bytes(size, 'A'));
    Result r = viewer(dir.root(), {"FAX.ZFX", "/KORVEL"}, "F1 " + snapname(dir.root(), 0) + " Space");
    ASSERT_EQ(r.status, 0) << r.err;
    Frame f = snapshot(dir / "s0.pbm");
    Status st;
    st.lines = 500;
    EXPECT_EQ(statustext(f), statusline(st)) << size;
    checkhelp(f, storelines(b));
  }
}

}  // namespace
}  // namespace ranfold::e2e
