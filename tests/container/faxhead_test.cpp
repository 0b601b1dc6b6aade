// Container detection and the headers of ZFax, QLIIFAX, SF-MAIL and bare
// streams, with the TIFF kinds in the same table; then the edges of each.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <ctime>

#include "container/faxhead.h"
#include "harness.h"
#include "system/workbuf.h"

namespace ranfold::testing {
namespace {

using namespace fixture;

// Three different lengths, so that a page's end position shows which payload the entry covers.
const Bytes P1 = payload(300, 1), P2 = payload(200, 2), P3 = payload(100, 3);
const std::uint32_t MARCH5 = dostime(1997, 3, 5, 14, 30);

struct KindCase {
  const char* name;
  Bytes file;
  const char* label;
  Word maxpages;
  std::vector<Entry> pages;  // 1 .. maxpages+1
  // googletest finds this overload through the argument's type and prints the case name in
  // messages instead of dumping the bytes of the whole file.
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// Builds the expected table from the positions the fixture writer recorded, since where the data
// lies depends on the writer's layout. The lengths follow P1, P2, P3 and the line counts 1100,
// 1101, 1102, so the file must come from threepages; `high` needs one value per page.
std::vector<Entry> tiffpages(const TiffFile& f, const std::vector<Byte>& high) {
  std::vector<Entry> e;
  for (std::size_t i = 0; i < f.data.size(); ++i) {
    DWord pos = f.data[i];
    DWord len = static_cast<DWord>((i == 0 ? P1 : i == 1 ? P2 : P3).size());
    e.push_back({pos, pos + len, Word(1100 + i), high[i], Byte(i + 1)});
  }
  // The look-ahead entry after the last page carries only its number.
  e.push_back({0, 0, 0, 0, Byte(f.data.size() + 1)});
  return e;
}

// The three resolutions give one normal page (98) and two fine ones (196), hence the {0, 1, 1} in
// kinds(). The record is written in both files made here, so the version text alone decides
// between the labels KORVEL and TIFF-F.
TiffFile threepages(const std::string& version) {
  std::vector<FaxTags> tags(3);
  for (int i = 0; i < 3; ++i) tags[i].imagelength = 1100 + i;
  tags[0].yres = 98;
  tags[1].yres = 196;
  tags[2].yres = 196;
  TiffOptions o;
  o.korvel_record = true;
  o.version = version;
  return korvel_file({P1, P2, P3}, tags, o);
}

// The positions follow from the headers. QLIIFAX data starts at 1536, so P1 ends at 1836 and P2 at
// 2036. SF-MAIL has 64 bytes of file header and 16 per page: P1 lies at 80 to 380, P2 at 396 to
// 596. ZFax gives a position for page 1 only. One fine page is enough for a label ending in /h, as
// the sfax case shows.
std::vector<KindCase> kinds() {
  SfaxOptions so;
  so.datetime = MARCH5;
  so.sender = "STATION 9";
  QfaxOptions qz;
  // The first pointer is written as 0, yet page 1 must still start at 1536. The payload of 5000 -
  // 1536 bytes makes the file end exactly at 5000, where the second pointer points.
  qz.zero_first = true;
  qz.pointers = {{1, 5000}};
  QfaxOptions qfine;
  qfine.vscale = 2;
  TiffFile korvel = threepages("Korvel 1.0"), other = threepages("Mailer 2");
  TiffOptions mm;
  mm.motorola = true;
  TiffFile motorola = tiff_file({{P1, fax_entries()}}, mm);
  return {
      {"zfax_fine", zfax_file({P1, P2, P3}, {.fine = true}), "ZFax/h", 3,
       {{16, 0, 0, 1, 1}, {0, 0, 0, 1, 2}, {0, 0, 0, 1, 3}, {0, 0, 0, 1, 4}}},
      {"zfax_normal", zfax_file({P1}), "ZFax/l", 1, {{16, 0, 0, 0, 1}, {0, 0, 0, 0, 2}}},
      {"qfax_fine", qfax_file({P1, P2}, qfine), "QLIIFAX/h", 2,
       {{1536, 1836, 0, 1, 1}, {1836, 2036, 0, 1, 2}, {2036, 0, 0, 1, 3}}},
      {"qfax_normal", qfax_file({P1}), "QLIIFAX/l", 1, {{1536, 1836, 0, 0, 1}, {1836, 0, 0, 0, 2}}},
      {"qfax_first_pointer_0", qfax_file({payload(5000 - 1536)}, qz), "QLIIFAX/l", 1,
       {{1536, 5000, 0, 0, 1}, {5000, 0, 0, 0, 2}}},
      {"sfax", sfax_file({{P1, false}, {P2, true}}, so), "SF-MAIL/h", 2,
       {{80, 380, 0, 0, 1, "STATION 9", "05-Mar-97 14:30"}, {396, 596, 0, 1, 2}, {0, 0, 0, 0, 3}}},
      {"korvel", korvel.bytes, "KORVEL/h", 3, tiffpages(korvel, {0, 1, 1})},
      {"tiff_not_korvel", other.bytes, "TIFF-F/h", 3, tiffpages(other, {0, 1, 1})},
      {"tiff_normal", tiff_file({{P1, fax_entries({.imagelength = 1100})}}).bytes, "TIFF-F/l", 1,
       {{8, 308, 1100, 0, 1}, {0, 0, 0, 0, 2}}},
      {"bare", bare_stream({P1, P2}), "Unknown", 1, {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}},
      {"motorola_tiff", motorola.bytes, "TIFF-F/l", 1, {{motorola.data[0], motorola.data[0] + 300, 0, 0, 1}, {0, 0, 0, 0, 2}}},
      {"empty", {}, "Unknown", 1, {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}},
  };
}

// Reader already brings the googletest base, so only the parameter interface is added;
// WithParamInterface does not derive from Test itself.
class Kinds : public Reader, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, ListsThePages) {
  const KindCase& c = GetParam();
  EXPECT_EQ(open(c.file), c.label);
  EXPECT_EQ(maxpages, c.maxpages);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(faxsize, c.file.size());
  EXPECT_GE(faxfile, 0);
  // Stops here if the expected list and the count disagree, because the table must hold every page
  // and one look-ahead entry.
  ASSERT_EQ(c.pages.size(), std::size_t(c.maxpages) + 1);
  expect_pages(c.pages);
  // Entry 0 stands for the file, not for a page: it has the file's name, position 0 and number 0.
  EXPECT_STREQ(ptab[0].faxid, "FAX.BIN");
  EXPECT_EQ(ptab[0].pagepos, 0u);
  EXPECT_EQ(ptab[0].pagenum, 0);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Container, Kinds, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reader, FileEntryHoldsTheFilesTimeAndName) {
  fs::path p = put(P1, "SOME.FAX");
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 5 March 1997. mktime takes it as local
  // time and tm_isdst = -1 lets it work out daylight saving, so the expected text holds in any
  // time zone.
  tm.tm_year = 97;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), ts, 0), 0);
  ASSERT_NE(readhead((dir / "some.fax").c_str()), nullptr);  // case-blind lookup
  EXPECT_STREQ(ptab[0].datetime, "05-Mar-97 14:30");
  // The name is kept as the caller spelled it, not as it stands on disk.
  EXPECT_STREQ(ptab[0].faxid, "some.fax");
}

TEST_F(Reader, LongFileNameKeepsTwentyCharacters) {
  open(P1, "a-very-long-fax-file-name.tif");
  // Of the 29 characters the first 20 stay and "-name.tif" is dropped.
  EXPECT_STREQ(ptab[0].faxid, "a-very-long-fax-file");
}

struct TimeCase {
  std::uint32_t packed;
  const char* text;
};

TEST(Ft2str, FormatsDosTimes) {
  const TimeCase cases[] = {
      {dostime(1997, 3, 5, 14, 30), "05-Mar-97 14:30"},
      {dostime(2000, 12, 31, 23, 59, 58), "31-Dec-00 23:59"},
      {dostime(1980, 1, 1, 0, 0), "01-Jan-80 00:00"},
      {dostime(2107, 7, 9, 8, 5), "09-Jul-07 08:05"},
      {dostime(1997, 0, 5, 14, 30), "05-\?\?\?-97 14:30"},   // month 0
      {dostime(1997, 13, 5, 14, 30), "05-\?\?\?-97 14:30"},  // month 13
      {dostime(1997, 15, 0, 31, 63), "00-\?\?\?-97 31:63"},  // every field at its worst
  };
  FaxFile f;
  for (const TimeCase& c : cases) {
    EXPECT_STREQ(f.ft2str(c.packed), c.text);
    // The result is the object's own buffer, compared here by address; the next call overwrites
    // it, so a caller that wants to keep a text must copy it.
    EXPECT_EQ(f.ft2str(c.packed), f.timestr);
  }
}

TEST(Ft2str, IgnoresTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that `old` points to.
  std::string saved = old ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  FaxFile f;
  EXPECT_STREQ(f.ft2str(dostime(1997, 3, 5, 14, 30)), "05-Mar-97 14:30");
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_ALL, saved.c_str());
}

struct IdCase {
  const char* field;
  Word width;
  const char* text;  // null: none
};

TEST(Fid2str, TrimsAndLimits) {
  // The width bounds the field, which may also end early at a NUL. Trailing spaces go, inner ones
  // stay, control bytes become '?', and at most 20 characters are kept. Only spaces are trimmed:
  // in "\t  " the tab survives as '?'. Nothing left gives null, not an empty text.
  const IdCase cases[] = {
      {"STATION9            ", 20, "STATION9"},
      {"         ", 9, nullptr},
      {"ABC", 0, nullptr},
      {"ABC\0DEF", 7, "ABC"},
      {"A B C  ", 7, "A B C"},
      {"0123456789012345678901234", 25, "01234567890123456789"},
      {"\0\0\0", 3, nullptr},
      {"A\x1b[2J\a\r\nB\x7f", 10, "A?[2J???B?"},
      {"\t  ", 3, "?"},
  };
  for (const IdCase& c : cases) {
    char* t = fid2str(c.field, c.width);
    // Both sides go through text() since either may be null.
    EXPECT_EQ(text(t), text(c.text)) << c.field;
    // The text comes from the heap and belongs to the caller; free accepts the null of an empty
    // field.
    std::free(t);
  }
}

TEST_F(Reader, SfaxSenderCases) {
  struct Row {
    std::string sender;
    int len;
    const char* text;
  };
  // The length byte decides how much of the sender is taken: 4 cuts NINECHARS to NINE, 0 gives
  // none, and 200 must not read more than the 20 characters kept.
  const Row rows[] = {{"NINECHARS", 20, "NINECHARS"}, {"NINECHARS", 0, nullptr},
                      {"", 20, nullptr},               {"NINECHARS", 4, "NINE"},
                      {"TWENTY-CHARACTERS-ID", 200, "TWENTY-CHARACTERS-ID"}};
  for (const Row& r : rows) {
    SfaxOptions o;
    o.sender = r.sender;
    o.senderidlen = static_cast<std::uint8_t>(r.len);
    EXPECT_EQ(open(sfax_file({{P1}}, o)), "SF-MAIL/l");
    EXPECT_EQ(text(ptab[1].faxid), text(r.text)) << r.sender << " " << r.len;
  }
}

TEST_F(Reader, SfaxBadMonthStaysInsideTheNames) {
  SfaxOptions o;
  o.datetime = dostime(1997, 14, 5, 14, 30);
  open(sfax_file({{P1}}, o));
  EXPECT_STREQ(ptab[1].datetime, "05-\?\?\?-97 14:30");
}

TEST_F(Reader, SfaxChainCutShort) {
  Bytes f = sfax_file({{P1}, {P2, true}, {P3}}, {.datetime = MARCH5, .sender = "X"});
  // The cut falls at 390. Page 2's header starts at 380 and its data would start at 396, so the
  // position is held to 390. Page 2 was written as fine, but its cut header is not used, so the
  // label stays /l; the page count of 3 from the file header stands.
  f.resize(64 + 16 + P1.size() + 10);  // inside page 2's header
  EXPECT_EQ(open(f), "SF-MAIL/l");
  EXPECT_EQ(maxpages, 3);
  // Page 2 would start past the end of the file, so it starts at the end.
  expect_pages({{80, 380, 0, 0, 1, "X", "05-Mar-97 14:30"}, {390, 0, 0, 0, 2}, {0, 0, 0, 0, 3}, {0, 0, 0, 0, 4}});
}

TEST_F(Reader, SfaxLengthBeyondTheFileEndsAtTheFile) {
  // In 32 bits 80 + 0xFFFFFFF0 wraps to 64, which would put the end before the start. The end must
  // be the file's size instead, and page 2 then starts there with nothing in it.
  Bytes f = sfax_file({{P1, false, 0xFFFFFFF0u}, {P2}}, {.datetime = MARCH5, .sender = "X"});
  EXPECT_EQ(open(f), "SF-MAIL/l");
  expect_pages({{80, DWord(f.size()), 0, 0, 1, "X", "05-Mar-97 14:30"}, {DWord(f.size()), 0, 0, 0, 2}});
}

// Pages past the 99th are kept; only a QLIIFAX file is held to the pointers
// of the part of its header that is read.
TEST_F(Reader, HeadersClaimingManyPages) {
  SfaxOptions so;
  so.pagecount = 60000;
  QfaxOptions qo;
  qo.pgcount = 60000;
  const std::pair<Bytes, Word> files[] = {{zfax_file({P1}, {.pgcount = 60000}), 60000},
                                          {qfax_file({P1, P2}, qo), 247},
                                          {sfax_file({{P1}, {P2}}, so), 60000}};
  for (const auto& [f, pages] : files) {
    EXPECT_NE(open(f), "(none)");
    EXPECT_EQ(maxpages, pages);
    // The table needs room for maxpages + 2 entries: the file, the pages and this one.
    EXPECT_EQ(ptab[maxpages + 1].pagenum, maxpages + 1);  // the look-ahead entry
    // Entries for pages that are claimed but have no data must stay inside the file too.
    for (const PageRec& r : ptab) {
      EXPECT_LE(r.pagepos, faxsize);
      EXPECT_LE(r.pageend, faxsize);
    }
  }
}

TEST_F(Reader, QfaxPointersBeyondTheFileEndAtTheFile) {
  QfaxOptions o;
  // The largest positive signed value, and one that would be negative if read as signed. Both are
  // held to the file's size, which leaves page 2 empty.
  o.pointers = {{1, 0x7FFFFFFF}, {2, 0xFFFFFFFF}};
  o.pgcount = 2;
  Bytes f = qfax_file({P1}, o);
  open(f);
  expect_pages({{1536, DWord(f.size()), 0, 0, 1}, {DWord(f.size()), DWord(f.size()), 0, 0, 2}});
}

// Files shorter than the bytes read: the stale buffer (filled with "ZyXEL")
// must not be taken for the file.
TEST_F(Reader, ShortFilesAreReadOnlyAsFarAsTheyGo) {
  struct Row {
    Bytes file;
    const char* label;
    Word maxpages;
  };
  // The signature alone gives the label, so five bytes are a ZFax file with no pages. "Zy" would
  // pass for one only if the stale bytes behind it were read. In the QLIIFAX row the ninth byte is
  // the page count, 2.
  const Row rows[] = {
      {{'Z', 'y'}, "Unknown", 1},
      {{'I', 'I', '*'}, "Unknown", 1},
      {{'Z', 'y', 'X', 'E', 'L'}, "ZFax/l", 0},
      {{'Q', 'L', 'I', 'I', 'F', 'A', 'X', ' ', 2}, "QLIIFAX/l", 2},
      {{'A', 'P', 'F', '1', '0', 0x1A}, "SF-MAIL/l", 0},
      {{'I', 'I', '*', 0}, "TIFF-F/l", 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(open(r.file), r.label);
    EXPECT_EQ(maxpages, r.maxpages);
    EXPECT_EQ(ptab[2].pagepos, 0u);
  }
}

TEST_F(Reader, QfaxWithTruncatedPointerTable) {
  // The count says 2, but the file ends after the first pointer.
  Bytes f = qfax_file({P1, P2});
  f.resize(36);
  EXPECT_EQ(open(f), "QLIIFAX/l");
  EXPECT_EQ(maxpages, 2);
  // The data start of 1536 is held to the file's 36 bytes, and the missing second pointer leaves
  // page 1 without an end.
  expect_pages({{36, 0, 0, 0, 1}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 3}});
}

TEST_F(Reader, ADirectoryIsNotAFaxFile) {
  EXPECT_EQ(readhead(dir.c_str()), nullptr);
  // The error number must survive the clean-up after the failed read, since the caller reports it
  // from there.
  EXPECT_EQ(host::error_number(), EISDIR);
  EXPECT_STRNE(host::strerror(host::error_number()), "");
  // A failed call leaves no open file and no file entry behind.
  EXPECT_EQ(faxfile, -1);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(ptab[0].faxid, nullptr);
}

TEST_F(Reader, AMissingFileIsReported) {
  EXPECT_EQ(readhead((dir / "nothing.fax").c_str()), nullptr);
  EXPECT_EQ(host::error_number(), ENOENT);
}

// Bytes in memory are read as the same bytes in a file: the same label and
// table, the name standing in for the file's.
TEST_F(Reader, BytesInMemoryReadAsTheirFile) {
  const Bytes files[] = {sfax_file({{P1}, {P2}}, {.datetime = MARCH5, .sender = "A"}), zfax_file({P1, P2}, {}), P1};
  for (const Bytes& f : files) {
    std::string label = open(f);
    FaxFile mem;
    ASSERT_NE(mem.readmemory(f.data(), f.size(), "FAX.BIN"), nullptr);
    // Reading a second time into the same object must give the same label, with the first table
    // replaced.
    EXPECT_EQ(text(mem.readmemory(f.data(), f.size(), "FAX.BIN")), label);
    EXPECT_EQ(mem.maxpages, maxpages);
    EXPECT_EQ(mem.faxsize, faxsize);
    // Runs one past maxpages so that the look-ahead entry is compared as well.
    for (int i = 1; i <= maxpages + 1; ++i) {
      EXPECT_EQ(mem.ptab[i].pagepos, ptab[i].pagepos) << i;
      EXPECT_EQ(mem.ptab[i].pageend, ptab[i].pageend) << i;
      EXPECT_EQ(text(mem.ptab[i].faxid), text(ptab[i].faxid)) << i;
    }
    EXPECT_STREQ(mem.ptab[0].faxid, "FAX.BIN");
    EXPECT_EQ(mem.ptab[0].datetime, nullptr);  // bytes in memory have no file time
  }
}

TEST_F(Reader, ReadingAgainReleasesTheOldTexts) {
  open(sfax_file({{P1}}, {.datetime = MARCH5, .sender = "A"}));
  open(sfax_file({{P1}}, {.datetime = MARCH5, .sender = "B"}));
  EXPECT_STREQ(ptab[1].faxid, "B");
}

struct LimitCase {
  Word pagelen;
  Bool skipdef, skipline;
  bool finefile;
};

// The decoder's limit is its own: neither the page length (the page walk
// cuts the pieces) nor the skipping change it.
TEST_F(Reader, LineLimitIsTheDecodersOwn) {
  // Covers page lengths 0, 1 and 65535, both resolutions and both skip options; none may move the
  // limit.
  const LimitCase cases[] = {
      {297, FALSE, FALSE, false}, {297, FALSE, FALSE, true}, {297, TRUE, FALSE, true}, {297, TRUE, TRUE, false},
      {0, FALSE, FALSE, true},    {65535, FALSE, FALSE, true}, {1, FALSE, FALSE, false},
  };
  for (const LimitCase& c : cases) {
    options.maxpagelen = c.pagelen;
    options.skipdef = c.skipdef;
    options.skipline = c.skipline;
    // A value the reader must overwrite; without it, the right limit left by the row before would
    // hide a missing assignment.
    maxscanread = 7;
    open(zfax_file({P1}, {.fine = c.finefile}));
    EXPECT_EQ(maxscanread, MAXPAGELINES) << c.pagelen << " " << c.finefile;
  }
}

}  // namespace
}  // namespace ranfold::testing
