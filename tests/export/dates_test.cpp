// The JSON gives each page's date in ISO 8601 beside the display text, and
// says where the date came from.
#include <gtest/gtest.h>

#include "export/tiffout.h"
#include "support.h"

namespace ranfold::exporter {
namespace {

using namespace testing;

Json page_one(const fs::path& dir, const std::string& command) {
  Result r = run(dir, command);
  EXPECT_EQ(r.status, 0) << r.err;
  Json doc;
  std::string why;
  EXPECT_TRUE(parse_json(r.out, doc, why)) << why << r.out;
  return doc["pages"][0];
}

TEST(Dates, FromThePageTheHeaderOrTheFileTime) {
  TempDir dir;
  fs::path samples = fs::path(RANFOLD_SOURCE_DIR) / "samples";
  for (const char* f : {"LONG.TIF", "NOISY.SFX", "LETTER.ZFX"}) fs::copy_file(samples / f, dir / f);
  // The file's own time is read in local time; here the zone is fixed.
  Result t = run(dir.path(), "TZ=UTC touch -d '2001-02-03 04:05:06' LETTER.ZFX");
  ASSERT_EQ(t.status, 0) << t.err;
  struct {
    const char* file;
    const char* date;
    const char* iso;
    const char* source;
  } cases[] = {
      {"LONG.TIF", "06-Mar-97 02:10", "1997-03-06T02:10:00", "page"},
      {"NOISY.SFX", "05-Mar-97 14:30", "1997-03-05T14:30:00", "file header"},
      {"LETTER.ZFX", "03-Feb-01 04:05", "2001-02-03T04:05:06", "file time"},
  };
  for (auto& c : cases) {
    Json p = page_one(dir.path(), "TZ=UTC " + exporter() + " --json " + c.file);
    EXPECT_EQ(p["date"].text, c.date) << c.file;
    EXPECT_EQ(p["date_iso"].text, c.iso) << c.file;
    EXPECT_EQ(p["date_source"].text, c.source) << c.file;
  }
}

TEST(Dates, IsoForms) {
  EXPECT_EQ(iso_datetime("05-Mar-97 14:30"), "1997-03-05T14:30:00");
  EXPECT_EQ(iso_datetime("31-Dec-79 23:59"), "2079-12-31T23:59:00");
  EXPECT_EQ(iso_datetime("05-?\?\?-97 14:30"), "");
  EXPECT_EQ(iso_datetime(""), "");
  // 2001-02-03 04:05:06: the seconds are counted in twos.
  DWord date = ((2001 - 1980) << 9) | (2 << 5) | 3, time = (4 << 11) | (5 << 5) | 3;
  EXPECT_EQ(iso_of_dos(date << 16 | time), "2001-02-03T04:05:06");
}

}  // namespace
}  // namespace ranfold::exporter
