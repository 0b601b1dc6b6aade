// What the page loop reports about a page, and how it carries on after a
// page that gives no line.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fixture/bits.h"
#include "fixture/containers.h"
#include "fixture/pages.h"
#include "fixture/t4encode.h"
#include "harness.h"

namespace ranfold::e2e {
namespace {

using fixture::Bytes;
using fixture::Resolution;

fixture::Bitmap shortpage(unsigned seed, int rows) {
  return markedpage(seed, rows, 30 * static_cast<int>(seed), 10, 50, 50);
}

Bytes eols(int n) {
  std::string bits;
  for (int i = 0; i < n; ++i) bits += "000000000001";
  return fixture::packbits(bits);
}

fixture::TiffPage tiffpage(const Bytes& data, std::optional<std::uint32_t> imagelength) {
  fixture::TiffPage p;
  p.data = data;
  fixture::FaxTags t;
  t.imagelength = imagelength;
  p.entries = fixture::fax_entries(t);
  return p;
}

struct Shown {
  Frame frame;
  std::string status;
};

// The frames after each step of a script "snap:0 k1 snap:1 k2 ...".
std::vector<Shown> play(const fs::path& fax, const std::vector<std::string>& keys, Result* run = nullptr,
                        const std::vector<std::string>& options = {}) {
  fs::path dir = fax.parent_path();
  std::string script = snapname(dir, 0);
  for (std::size_t i = 0; i < keys.size(); ++i) script += " " + keys[i] + " " + snapname(dir, static_cast<int>(i + 1));
  std::vector<std::string> args = {fax.filename().string()};
  args.insert(args.end(), options.begin(), options.end());
  Result r = viewer(dir, args, script);
  if (run) *run = r;
  std::vector<Shown> out;
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    Frame f = snapshot(snapfile(dir, static_cast<int>(i)));
    out.push_back({f, statustext(f)});
  }
  return out;
}

struct WarnCase {
  const char* name;
  const char* file;
  Bytes bytes;
  std::string want;
  std::vector<std::string> args = {};  // after the file's name
};

TEST(Warnings, WhatThePageLoopFound) {
  fixture::Bitmap b = shortpage(1, 400);
  Bytes page = fixture::t4encode(b);
  fixture::EncodeOptions nortc;
  nortc.rtc = false;
  fixture::Bitmap tall = fixture::letterpage(Resolution::NORMAL, 2);
  fixture::Bitmap longsheet(SCANPIXELS, 5000);
  for (int y = 0; y < 5000; y += 1143)
    for (int r = 0; r < 1143 && y + r < 5000; ++r)
      std::memcpy(longsheet.row(y + r), tall.row(r), static_cast<std::size_t>(tall.stride()));
  fixture::TiffOptions plain;
  const WarnCase cases[] = {
      {"no end-of-page code", "NORTC.GR3", fixture::t4encode(b, nortc), warningtext(10)},
      {"more lines than announced", "MORE.TIF", fixture::tiff_file({tiffpage(page, 393)}, plain).bytes,
       warningtext(11, 7u)},
      {"fewer lines than announced", "FEWER.TIF", fixture::tiff_file({tiffpage(page, 410)}, plain).bytes,
       warningtext(12, 10u)},
      // The page after the one without lines starts with an end-of-line
      // code, which ends the line the reader is in when the page ends.
      {"no line at all", "EMPTY.QFX", fixture::qfax_file({eols(30), page}), warningtext(13)},
      // 1000 mm hold 3858 lines: the page comes in two pieces.
      {"page too long", "LONG.TIF", fixture::tiff_file({tiffpage(fixture::t4encode(longsheet), 5000)}, plain).bytes,
       warningtext(14), {"/L1000"}},
      // Where two apply, the one the page loop names first is shown.
      {"no line though lines announced", "NOLINE.TIF",
       fixture::tiff_file({tiffpage(Bytes{}, 400), tiffpage(page, 400)}, plain).bytes, warningtext(13)},
      {"as announced", "EXACT.TIF", fixture::tiff_file({tiffpage(page, 400)}, plain).bytes, ""},
  };
  for (const WarnCase& c : cases) {
    TempDir dir;
    fs::path fax = writefax(dir.root(), c.file, c.bytes);
    Result r;
    std::vector<Shown> s = play(fax, {"wait:4"}, &r, c.args);
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    ASSERT_TRUE(s[0].frame.ok()) << c.name << r.err;
    if (c.want.empty()) {
      EXPECT_EQ(s[0].status.rfind(message(0, "").substr(0, 4), 0), std::string::npos) << c.name;
      EXPECT_NE(s[0].status.find("p.1/1"), std::string::npos) << c.name << ": " << s[0].status;
    } else {
      EXPECT_EQ(s[0].status, c.want) << c.name;
      // Three seconds without a key bring the status line back.
      EXPECT_NE(s[1].status, c.want) << c.name;
      EXPECT_NE(s[1].status.find(" p."), std::string::npos) << c.name << ": " << s[1].status;
    }
  }
}

TEST(Warnings, StayUntilTheFirstKey) {
  TempDir dir;
  fixture::Bitmap b = shortpage(3, 400);
  fs::path fax = writefax(dir.root(), "FEWER.TIF", fixture::tiff_file({tiffpage(fixture::t4encode(b), 450)}).bytes);
  std::vector<Shown> s = play(fax, {"wait:2", "Home"});
  EXPECT_EQ(s[0].status, warningtext(12, 50u));
  EXPECT_EQ(s[1].status, warningtext(12, 50u));  // two seconds are not yet three
  Status st;
  st.faxid = "FEWER.TIF";
  st.lines = 400;
  EXPECT_EQ(s[2].status, statusline(st));  // the key, though it only beeps
}

TEST(NoLinePage, BareStreamOfThreePages) {
  TempDir dir;
  std::vector<fixture::Bitmap> b = {shortpage(1, 300), shortpage(2, 320), shortpage(3, 340)};
  fs::path fax = writefax(dir.root(), "FAX.GR3", fixture::t4encode(b));
  std::vector<Shown> s = play(fax, {"+", "+", "+", "wait:4"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(firstdiff(s[i].frame, storelines(b[i]), {}), -1) << "page " << i + 1;
  // Nothing follows page 3: "+" there goes nowhere and shows no warning, and
  // the count is right from the time the last page is shown.
  Status st;
  st.faxid = "FAX.GR3";
  st.lines = 340;
  st.name = "3";
  st.pages = 3;
  EXPECT_EQ(s[2].status, statusline(st));
  EXPECT_EQ(s[3].status, statusline(st));
  EXPECT_EQ(firstdiff(s[3].frame, storelines(b[2]), {}), -1);
  EXPECT_EQ(s[4].status, statusline(st));
  EXPECT_EQ(firstdiff(s[4].frame, storelines(b[2]), {}), -1);
}

TEST(NoLinePage, MiddlePageOfOnlyEndOfLineCodes) {
  TempDir dir;
  std::vector<fixture::Bitmap> b = {shortpage(4, 300), shortpage(5, 330)};
  fs::path fax = writefax(dir.root(), "FAX.QFX",
                          fixture::qfax_file({fixture::t4encode(b[0]), eols(40), fixture::t4encode(b[1])}));
  std::vector<Shown> s = play(fax, {"+", "Home", "-", "+"});
  EXPECT_EQ(firstdiff(s[0].frame, storelines(b[0]), {}), -1);
  EXPECT_EQ(s[1].status, warningtext(13));
  EXPECT_EQ(firstdiff(s[1].frame, storelines(b[1]), {}), -1);
  Status st;
  st.faxid = "FAX.QFX";
  st.lines = 330;
  st.name = "3";
  st.pages = 3;
  EXPECT_EQ(s[2].status, statusline(st));
  EXPECT_EQ(firstdiff(s[3].frame, storelines(b[0]), {}), -1);
  EXPECT_EQ(firstdiff(s[4].frame, storelines(b[1]), {}), -1);
}

// In a container: a bare stream without a line is no fax at all.
TEST(NoLinePage, FileWithoutAnyLine) {
  for (const Bytes& bytes : {eols(50), Bytes{}}) {
    TempDir dir;
    fs::path fax = writefax(dir.root(), "FAX.ZFX", fixture::zfax_file({bytes}));
    Result r;
    std::vector<Shown> s = play(fax, {"+", "wait:0.2", "P", "wait:0.2", "-"}, &r);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(s[0].frame.ok()) << r.err;
    EXPECT_EQ(s[0].status, warningtext(10));
    EXPECT_EQ(firstdiff(s[0].frame, Page{}, {}), -1);  // pad rows only
    EXPECT_TRUE(s[5].frame.ok());
    EXPECT_FALSE(fs::exists(dir / "FAX.P0"));
    EXPECT_FALSE(fs::exists(dir / "FAX.P1"));
  }
}

}  // namespace
}  // namespace ranfold::e2e
