// The TIFF directory walk on files built by the fixture writer: positions,
// resolution, texts, the option flags, and directories meant to mislead.
#include "container/faxtiff.h"
#include "harness.h"
#include "system/workbuf.h"

namespace ranfold::testing {
namespace {

using namespace fixture;

const Bytes P1 = payload(300, 1), P2 = payload(200, 2), P3 = payload(100, 3);

// Pages with the usual set of fax tags; withentries below takes the entries literally, for
// directories with tags missing, repeated or pointing nowhere.
TiffPage fax(const Bytes& data, const FaxTags& t = {}) {
  TiffPage p;
  p.data = data;
  p.entries = fax_entries(t);
  return p;
}

TiffPage withentries(const Bytes& data, std::vector<TiffEntry> e) {
  TiffPage p;
  p.data = data;
  p.entries = std::move(e);
  return p;
}

class Tiff : public Reader {
 protected:
  // The text a page shows: its own, or the nearest lower entry's.
  std::string shownid(int i) {
    for (; i >= 0; --i)
      if (ptab[i].faxid) return ptab[i].faxid;
    return "(none)";
  }
  std::string showndate(int i) {
    for (; i >= 0; --i)
      if (ptab[i].datetime) return ptab[i].datetime;
    return "(none)";
  }

  std::string openpages(const std::vector<TiffPage>& pages, const TiffOptions& o = {}) {
    return open(tiff_file(pages, o).bytes, "FAX.TIF");
  }
};

TEST_F(Tiff, StripGivesStartAndEnd) {
  // The page ends at 8000 + 12000 = 20000. The payload is as long as that, so both positions lie
  // inside the file and are not cut back.
  TiffPage p = withentries(payload(20000), {tiff_long(IFDstripoffsets, 8000), tiff_long(IFDstripbytecounts, 12000),
                                            tiff_long(IFDimagelength, 2200)});
  EXPECT_EQ(openpages({p}), "TIFF-F/l");
  expect_pages({{8000, 20000, 2200, 0, 1}, {0, 0, 0, 0, 2}});
}

struct ResCase {
  const char* name;
  std::vector<TiffEntry> entries;
  Byte high;
};

TEST_F(Tiff, Resolution) {
  // A rational takes eight bytes and is stored elsewhere in the file. Overwriting raw, its
  // position, sends the reader past the end, and the page then counts as normal.
  TiffEntry beyond = tiff_rational(IFDyresolution, 196);
  beyond.raw = 0x7FFFFF00;
  // The line between normal and fine runs between 100 and 101 per inch. Values per centimetre are
  // converted first: 77 * 2.54 is about 196 and 38.5 * 2.54 about 98. The unit may come before or
  // after the value, so the decision has to wait until the directory has been read. A denominator
  // of 0 leaves the numerator to count as it is, and 77 with unit 1 still counts as fine.
  const ResCase cases[] = {
      {"98 per inch", {tiff_rational(IFDyresolution, 98)}, 0},
      {"196 per inch", {tiff_rational(IFDyresolution, 196)}, 1},
      {"101 per inch", {tiff_rational(IFDyresolution, 101)}, 1},
      {"100 per inch", {tiff_rational(IFDyresolution, 100)}, 0},
      {"77 per cm, unit after", {tiff_rational(IFDyresolution, 77), tiff_short(IFDresolutionunit, 3)}, 1},
      {"77 per cm, unit before", {tiff_short(IFDresolutionunit, 3), tiff_rational(IFDyresolution, 77)}, 1},
      {"38.5 per cm", {tiff_rational(IFDyresolution, 385, 10), tiff_short(IFDresolutionunit, 3)}, 0},
      {"ratio fine", {tiff_rational(IFDyresolution, 1960000, 10000)}, 1},
      {"ratio normal", {tiff_rational(IFDyresolution, 980000, 10000)}, 0},
      {"denominator 0", {tiff_rational(IFDyresolution, 196, 0)}, 1},
      {"no unit 77", {tiff_short(IFDresolutionunit, 1), tiff_rational(IFDyresolution, 77)}, 1},
      {"unreadable", {beyond}, 0},
      {"absent", {}, 0},
  };
  for (const ResCase& c : cases) {
    std::vector<TiffEntry> e = c.entries;
    // Added at the end, so that the order of unit and resolution in the case is kept.
    e.push_back(tiff_stripoffsets());
    openpages({withentries(P1, e)});
    EXPECT_EQ(ptab[1].high, c.high) << c.name;
  }
}

TEST_F(Tiff, KorvelPagesKeepTheirOwnResolution) {
  std::vector<FaxTags> t(3);
  t[0].fine = false;
  t[1].fine = true;
  t[2].fine = false;
  // One fine page is enough for the label to say /h, although pages 1 and 3 are normal.
  EXPECT_EQ(open(korvel_file({P1, P2, P3}, t).bytes), "KORVEL/h");
  EXPECT_EQ(ptab[1].high, 0);
  EXPECT_EQ(ptab[2].high, 1);
  EXPECT_EQ(ptab[3].high, 0);
  EXPECT_EQ(ptab[4].high, 0);  // the look-ahead entry is not spread over
}

// A name is stored only where it differs from the one in force, that of the nearest lower entry
// holding one. Page 5 repeats the file's name but follows OTHER; left null, it would be shown as
// OTHER.
TEST_F(Tiff, SharedNamesAreStoredOnce) {
  std::vector<TiffPage> pages;
  for (const char* name : {"ACME SALES", "ACME SALES", "ACME SALES", "OTHER", "FAX.TIF"})
    pages.push_back(fax(P1, {.documentname = name}));
  openpages(pages);
  EXPECT_EQ(maxpages, 5);
  EXPECT_STREQ(ptab[1].faxid, "ACME SALES");
  EXPECT_EQ(ptab[2].faxid, nullptr);
  EXPECT_EQ(ptab[3].faxid, nullptr);
  EXPECT_STREQ(ptab[4].faxid, "OTHER");
  EXPECT_STREQ(ptab[5].faxid, "FAX.TIF");  // differs from the text in force
  EXPECT_EQ(shownid(3), "ACME SALES");
}

// Entry 0 already holds this name, so it is the one in force at page 1. Page 2 has no name tag and
// falls back to the same entry.
TEST_F(Tiff, NameEqualToTheFileNameIsStoredNowhere) {
  openpages({fax(P1, {.documentname = "FAX.TIF"}), fax(P2)});
  EXPECT_EQ(ptab[1].faxid, nullptr);
  EXPECT_EQ(shownid(1), "FAX.TIF");
  EXPECT_EQ(shownid(2), "FAX.TIF");
}

// Dates are shared in the same way as names, and they are compared from page to page. Seconds are
// dropped, not rounded: 08:05:59 becomes 08:05.
TEST_F(Tiff, SameDateOnEveryPage) {
  std::vector<TiffPage> pages(3, fax(P1, {.datetime = "1997:03:05 14:30:00"}));
  pages.push_back(fax(P2, {.datetime = "2001:11:30 08:05:59"}));
  openpages(pages);
  EXPECT_STREQ(ptab[1].datetime, "05-Mar-97 14:30");
  EXPECT_EQ(ptab[2].datetime, nullptr);
  EXPECT_EQ(ptab[3].datetime, nullptr);
  EXPECT_STREQ(ptab[4].datetime, "30-Nov-01 08:05");
  EXPECT_EQ(showndate(3), "05-Mar-97 14:30");
}

struct DateCase {
  std::string written;
  const char* shown;
};

TEST_F(Tiff, DateTexts) {
  // A text is turned into the short form only if it has all of date and time with each field in
  // range; anything after the seconds is ignored. Otherwise it is kept as written, cut to 20
  // characters, as the row with negative numbers shows. A month of 0 or 13 must fail the check, as
  // it has no name. Blanks alone give no text.
  const DateCase cases[] = {
      {"1997:03:05 14:30:00", "05-Mar-97 14:30"},
      {"2026:12:22 23:59:59", "22-Dec-26 23:59"},
      {"1997:03:05 14:30:00 extra", "05-Mar-97 14:30"},
      {"yesterday at noon", "yesterday at noon"},
      {"a date text far longer than twenty", "a date text far long"},
      {"1997:13:05 14:30:00", "1997:13:05 14:30:00"},  // no 13th month
      {"1997:00:05 14:30:00", "1997:00:05 14:30:00"},
      {"1997:03:05 25:30:00", "1997:03:05 25:30:00"},
      {"-2147483648:-1:-1 -1:-1:-1", "-2147483648:-1:-1 -1"},
      {"1997:03:05", "1997:03:05"},
      {"   ", nullptr},
  };
  for (const DateCase& c : cases) {
    openpages({fax(P1, {.datetime = c.written})});
    EXPECT_EQ(text(ptab[1].datetime), text(c.shown)) << c.written;
  }
}

// Page 3 has the same date as page 1 but must store it again, because the empty date of page 2
// ended the one in force. Compare SameDateOnEveryPage, where the repeated date is left null.
TEST_F(Tiff, EmptyDateEndsTheDateInForce) {
  openpages({fax(P1, {.datetime = "1997:03:05 14:30:00"}), fax(P2, {.datetime = ""}),
             fax(P3, {.datetime = "1997:03:05 14:30:00"})});
  EXPECT_STREQ(ptab[1].datetime, "05-Mar-97 14:30");
  EXPECT_EQ(ptab[2].datetime, nullptr);
  EXPECT_STREQ(ptab[3].datetime, "05-Mar-97 14:30");
}

// before and after are the values of revbitord around the opening of the file.
struct FlagCase {
  const char* name;
  std::vector<std::optional<std::uint16_t>> fillorder;  // one per directory
  bool korvel;
  Bool before;
  Bool after;
};

// The mailer's container: the last FillOrder of the file turns the bit order
// round once, for every page: on the pages, never in the user's option.
TEST_F(Tiff, KorvelFillOrderInvertsTheBitOrderOnce) {
  const FlagCase cases[] = {
      {"absent in a Korvel file", {std::nullopt}, true, FALSE, FALSE},
      {"1 in a Korvel file", {2, 1}, true, FALSE, TRUE},
      {"1 everywhere", {1, 1, 1}, true, FALSE, TRUE},
      {"1 then 2", {1, 2}, true, FALSE, FALSE},
      {"1 with REV given", {1}, true, TRUE, FALSE},
  };
  for (const FlagCase& c : cases) {
    std::vector<TiffPage> pages;
    for (auto f : c.fillorder) pages.push_back(fax(P1, {.fillorder = f}));
    TiffOptions o;
    o.korvel_record = c.korvel;
    // The document's own reading option, as the user gave it, stays.
    doc.opts.revbitord = c.before;
    openpages(pages, o);
    EXPECT_EQ(doc.opts.revbitord, c.before) << c.name;
    // `after`: how the bytes end up read, the option turned round by the page.
    for (int i = 1; i <= maxpages; ++i) EXPECT_EQ((ptab[i].msbfirst != 0) != (c.before != 0), c.after != 0) << c.name;
  }
}

// Any other TIFF file: each page by its own directory; the option stays.
TEST_F(Tiff, EachPageHasItsOwnFillOrder) {
  const std::vector<std::optional<std::uint16_t>> orders = {1, 2, std::nullopt, 2, 1};
  std::vector<TiffPage> pages;
  for (auto f : orders) pages.push_back(fax(P1, {.fillorder = f}));
  for (Bool before : {FALSE, TRUE}) {
    options.revbitord = before;
    openpages(pages);
    EXPECT_EQ(options.revbitord, before);
    ASSERT_EQ(maxpages, 5);
    const Byte want[] = {1, 0, 1, 0, 1};  // absent is the TIFF default 1
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ptab[i + 1].msbfirst, want[i]) << i;
  }
}

// The file's last Photometric goes onto every page; the option stays.
TEST_F(Tiff, KorvelPhotometricOneInvertsTheDisplay) {
  const std::pair<std::vector<std::uint16_t>, Bool> cases[] = {
      {{1}, TRUE}, {{0}, FALSE}, {{1, 0}, FALSE}, {{0, 1}, TRUE}, {{1, 1}, TRUE}};
  for (const auto& [values, want] : cases) {
    std::vector<TiffPage> pages;
    for (auto v : values) pages.push_back(fax(P1, {.photometric = v}));
    options.inverse = FALSE;
    TiffOptions o;
    o.korvel_record = true;
    openpages(pages, o);
    EXPECT_EQ(options.inverse, FALSE);
    for (int i = 1; i <= maxpages; ++i) EXPECT_EQ(ptab[i].invert, want ? 1 : 0) << i;
  }
}

TEST_F(Tiff, EachPageHasItsOwnPhotometric) {
  std::vector<TiffPage> pages;
  for (std::uint16_t v : {1, 0, 0, 1}) pages.push_back(fax(P1, {.photometric = v}));
  options.inverse = FALSE;
  openpages(pages);
  EXPECT_EQ(options.inverse, FALSE);
  const Byte want[] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ptab[i + 1].invert, want[i]) << i;
}

// A directory of n entries takes 2 + 12n + 4 bytes, counting the number of entries and the link to
// the next directory. 84 entries take 1014 bytes and are read; 85 take 1026 and end the walk. The
// page found before that stays.
TEST_F(Tiff, DirectoryTooLargeForItsAreaEndsTheWalk) {
  for (int n : {84, 85, 90}) {
    std::vector<TiffEntry> e(static_cast<std::size_t>(n), tiff_short(IFDorientation, 1));
    e[0] = tiff_stripoffsets();
    openpages({fax(P1), withentries(P2, e)});
    EXPECT_EQ(maxpages, n <= 84 ? 2 : 1) << n;
  }
}

// next_to links a directory back to the one with that index: first to itself, then from the second
// to the first. Each directory counts as a page once, and the walk must not go round for ever.
TEST_F(Tiff, ChainThatLoopsEndsAtTheFirstRevisit) {
  TiffPage self = fax(P1);
  self.next_to = 0;
  openpages({self});
  EXPECT_EQ(maxpages, 1);
  TiffPage a = fax(P1), b = fax(P2);
  b.next_to = 0;
  openpages({a, b});
  EXPECT_EQ(maxpages, 2);
}

TEST_F(Tiff, MoreThan99DirectoriesAreAllPages) {
  std::vector<TiffPage> pages(150, fax(payload(10)));
  // data counts from 0 and ptab from 1, so page 99 belongs to data[98].
  TiffFile f = tiff_file(pages);
  open(f.bytes);
  EXPECT_EQ(maxpages, 150);
  EXPECT_EQ(ptab[99].pagepos, f.data[98]);
  EXPECT_EQ(ptab[150].pagepos, f.data[149]);
  EXPECT_EQ(ptab[150].pagenum, 150);
}

// The start of the file is enough to call it TIFF, so the label stays while the page count is 0.
// Entry 1 is then the look-ahead entry, empty but for its number.
TEST_F(Tiff, FirstDirectoryNowhere) {
  for (std::uint32_t first : {0u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
    TiffOptions o;
    o.first_ifd = first;
    EXPECT_EQ(openpages({fax(P1)}, o), "TIFF-F/l");
    EXPECT_EQ(maxpages, 0);
    expect_entry(1, {0, 0, 0, 0, 1});
  }
}

TEST_F(Tiff, OffsetsBeyondTheFileEndAtTheFile) {
  TiffEntry name = tiff_ascii(IFDdocumentname, "NOWHERE TO BE FOUND");
  // The text takes 20 bytes with its NUL, and 0xFFFFFFF0 + 20 wraps to 4, which looks like a place
  // inside the file.
  name.raw = 0xFFFFFFF0;  // and with the count it wraps past 2^32
  TiffEntry date = tiff_ascii(IFDdatetime, "1997:03:05 14:30:00");
  date.raw = 0x80000000;
  // Offset plus count wraps too, from 0xF0000000 + 0x20000000 to 0x10000000. Start and end are
  // both held at the file size, which makes the page empty.
  TiffFile f = tiff_file({withentries(P1, {tiff_long(IFDstripoffsets, 0xF0000000), tiff_long(IFDstripbytecounts, 0x20000000),
                                           name, date})});
  open(f.bytes);
  EXPECT_EQ(maxpages, 1);
  expect_entry(1, {DWord(f.bytes.size()), DWord(f.bytes.size()), 0, 0, 1});
}

// TIFF keeps a value of up to four bytes in the entry itself, where an offset would otherwise
// stand. Taking "ABC" for an offset would read from somewhere else in the file. The third name
// fills all four bytes without a NUL, so the count has to end it.
TEST_F(Tiff, ShortTextsStandInTheEntry) {
  TiffEntry four = tiff_ascii(IFDdocumentname, "ABC");  // 4 bytes with the NUL
  TiffEntry two = tiff_ascii(IFDdocumentname, "Z");
  TiffEntry bare = tiff_entry(IFDdocumentname, T_ASCII, {});
  bare.text = "WXYZ";  // 4 characters, no NUL
  openpages({withentries(P1, {four}), withentries(P2, {two}), withentries(P3, {bare})});
  EXPECT_STREQ(ptab[1].faxid, "ABC");
  EXPECT_STREQ(ptab[2].faxid, "Z");
  EXPECT_STREQ(ptab[3].faxid, "WXYZ");
}

// Only the 20 characters that are kept need to be readable. The second name claims a count that
// reaches far past the end of the file, and it is still shown, cut to 20.
TEST_F(Tiff, LongTextsReadOnlyWhatIsKept) {
  TiffEntry huge = tiff_ascii(IFDdocumentname, std::string(30000, 'N'));
  TiffEntry claimed = tiff_ascii(IFDdocumentname, "SHORT BUT CLAIMS MUCH");
  claimed.count = 0xFFFFFFFF;
  openpages({withentries(P1, {huge}), withentries(P2, {claimed})});
  EXPECT_EQ(text(ptab[1].faxid), std::string(20, 'N'));
  EXPECT_STREQ(ptab[2].faxid, "SHORT BUT CLAIMS MUC");
}

// As libtiff reads it (the exporter's tests hold the two against each other).
TEST_F(Tiff, TagGivenTwiceTheFirstHolds) {
  openpages({withentries(P1, {tiff_ascii(IFDdocumentname, "FIRST"), tiff_long(IFDimagelength, 5),
                              tiff_ascii(IFDdocumentname, "SECOND"), tiff_long(IFDimagelength, 7)})});
  EXPECT_STREQ(ptab[1].faxid, "FIRST");
  EXPECT_EQ(ptab[1].lines, 5);
}

TEST_F(Tiff, SeveralStripsMakeOnePage) {
  Bytes data = payload(900);
  // The data stands at 8; three strips of 300 bytes one after another.
  TiffEntry off = tiff_entry(IFDstripoffsets, T_LONG, {8, 308, 608});
  TiffEntry cnt = tiff_entry(IFDstripbytecounts, T_LONG, {300, 300, 300});
  TiffEntry soff = tiff_entry(IFDstripoffsets, T_SHORT, {8, 458});  // two SHORTs in the entry
  TiffEntry scnt = tiff_entry(IFDstripbytecounts, T_SHORT, {450, 450});
  for (const auto& strips : {std::vector<TiffEntry>{off, cnt}, std::vector<TiffEntry>{soff, scnt}}) {
    openpages({withentries(data, strips)});
    expect_pages({{8, 908, 0, 0, 1}});
  }
}

// Strips that start in the file's header or lie over another page's data
// give no page: the directory is left out and named, and the pages after it
// keep their numbers.
TEST_F(Tiff, StripsOverTheHeaderOrAnotherPageAreLeftOut) {
  TiffEntry over = tiff_entry(IFDstripoffsets, T_LONG, {108});
  TiffEntry head = tiff_entry(IFDstripoffsets, T_LONG, {2});
  TiffEntry cnt = tiff_entry(IFDstripbytecounts, T_LONG, {100});
  TiffEntry open = tiff_entry(IFDstripoffsets, T_LONG, {8});
  openpages({withentries(P1, {tiff_stripoffsets(), tiff_stripbytecounts()}), withentries(P2, {over, cnt}),
             withentries(P3, {head, cnt}), withentries(P3, {open}), fax(P3)});
  ASSERT_EQ(maxpages, 2);
  EXPECT_EQ(ptab[1].pagenum, 1);
  EXPECT_EQ(ptab[2].pagenum, 5);
  ASSERT_EQ(leftout, 3);
  for (Word i = 0; i < 3; ++i) {
    EXPECT_EQ(leftpages[i].page, i + 2);
    EXPECT_EQ(leftpages[i].reason, OVERLAPTEXT);
  }
}

// Byte counts that cannot be read, or none: each strip runs, as libtiff
// reads it, up to the next strip and the last one up to its directory.
TEST_F(Tiff, StripCountsThatCannotBeReadRunToWhatFollows) {
  TiffEntry off = tiff_entry(IFDstripoffsets, T_LONG, {8, 108});
  TiffEntry cnt = tiff_entry(IFDstripbytecounts, T_LONG, {100, 100});
  cnt.raw = 0x7FFFFFF0;
  TiffFile f = tiff_file({withentries(P1, {off, cnt})});
  open(f.bytes);
  expect_entry(1, {8, f.ifd[0], 0, 0, 1});
}

TEST_F(Tiff, NoByteCountRunsToTheDirectory) {
  TiffFile f = tiff_file({fax(P1), withentries(P2, {tiff_stripoffsets()})});
  open(f.bytes);
  expect_pages({{8, 308, 0, 0, 1}, {f.data[1], f.ifd[1], 0, 0, 2}});
}

// A directory with no entries still counts as a page, so the numbers of the pages after such a one
// would not shift.
TEST_F(Tiff, EmptyDirectoryIsAnEmptyPage) {
  openpages({withentries(P1, {})});
  EXPECT_EQ(maxpages, 1);
  expect_entry(1, {0, 0, 0, 0, 1});
}

TEST_F(Tiff, LongImageLengthIsHeldWhole) {
  openpages({withentries(P1, {tiff_long(IFDimagelength, 70000)}), withentries(P2, {tiff_short(IFDimagelength, 1728)})});
  EXPECT_EQ(ptab[1].lines, 70000u);
  EXPECT_EQ(ptab[2].lines, 1728);
}

// rec2val returns a pointer into faxbuf, or null if any byte asked for is out of reach. The data
// of 3000 bytes makes the file longer than the part kept from its start, so both ways of reaching
// a value are used.
TEST_F(Tiff, Rec2valChecksEveryRange) {
  TiffFile f = tiff_file({fax(payload(3000))});
  open(f.bytes);
  EXPECT_EQ(rec2val(0, 4), faxbuf);                    // in the file's first bytes
  EXPECT_EQ(rec2val(1020, 4), faxbuf + 1020);          // still there
  const Byte* p = rec2val(2000, 8);                    // past them: the scratch area
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, faxbuf + SCRATCH);
  EXPECT_EQ(std::memcmp(p, f.bytes.data() + 2000, 8), 0);
  EXPECT_EQ(rec2val(DWord(f.bytes.size()) - 4, 8), nullptr);  // runs past the end
  // 0xFFFFFFFC + 8 wraps to 4, so a check of the sum alone would let it through.
  EXPECT_EQ(rec2val(0xFFFFFFFC, 8), nullptr);                 // wraps past 2^32
  EXPECT_EQ(rec2val(0, FAXBUFSIZE), nullptr);                 // larger than the scratch area
}

TEST_F(Tiff, Rec2valUsesOnlyTheBytesTheFileHas) {
  Bytes small = tiff_file({fax(payload(4))}).bytes;
  // The file has to be shorter than the first bytes read, so that the buffer holds bytes after its
  // end that do not belong to it.
  ASSERT_LT(small.size(), 1024u);
  open(small);
  EXPECT_EQ(rec2val(0, DWord(small.size())), faxbuf);
  EXPECT_EQ(rec2val(0, DWord(small.size()) + 1), nullptr);  // no stale bytes after the file
}

TEST_F(Tiff, Rec2strKeepsTheTextInForceWhenUnreadable) {
  open(tiff_file({fax(P1)}).bytes);
  char* inforce = ptab[0].faxid;
  // A count of 10 is more than fits in the entry, so the last field is taken as a position, far
  // past the end of the file. Null says there is nothing to store, and the text in force must
  // stay, so that later pages are still compared with it.
  IfdRec unreadable{IFDdocumentname, T_ASCII, 10, 0x7FFFFFF0};
  EXPECT_EQ(rec2str(unreadable, inforce), nullptr);
  EXPECT_EQ(inforce, ptab[0].faxid);
  char* inforcedate = ptab[0].datetime;
  EXPECT_EQ(rec2time(unreadable, inforcedate), nullptr);
  EXPECT_EQ(inforcedate, ptab[0].datetime);
}

}  // namespace
}  // namespace ranfold::testing

namespace ranfold::testing {
namespace {

using namespace fixture;

// Strips listed in another order than they lie are gathered into one copy;
// one strip listed thousands of times cannot make that copy grow beyond a
// page as long as the file.
TEST_F(Tiff, StripsListedOverAndOverStayWithinTheFile) {
  // The counts add up to 20000 * 3000 bytes, or 60 million, from a file whose data is 4000 bytes.
  const std::uint32_t n = 20000;
  TiffPage p;
  p.data = payload(4000, 7);
  std::vector<std::uint32_t> offsets(n), counts(n, 3000);
  // Written once without entries, only to learn where the data will stand; the offsets need that
  // position before the real file is built. The ASSERT_EQ below checks that adding the entries has
  // not moved it.
  TiffFile probe = tiff_file({p});
  // The strips start by turns at 0 and 500 within the data. None begins where the one before it
  // ended, so they cannot be joined into one range, yet each lies inside the data, as 500 + 3000
  // is less than 4000.
  for (std::uint32_t i = 0; i < n; ++i) offsets[i] = probe.data[0] + (i % 2) * 500;
  p.entries = {tiff_entry(IFDstripoffsets, T_LONG, offsets), tiff_entry(IFDstripbytecounts, T_LONG, counts),
               tiff_long(IFDimagelength, 100)};
  TiffFile f = tiff_file({p});
  ASSERT_EQ(f.data[0], probe.data[0]);
  EXPECT_EQ(open(f.bytes, "FAX.TIF"), "TIFF-F/l");
  ASSERT_EQ(maxpages, 1);
  EXPECT_LE(ptab[1].pageend - ptab[1].pagepos, f.bytes.size());
  EXPECT_LE(faxsize, f.bytes.size());
  EXPECT_EQ(ptab[1].exact, 1);
}

}  // namespace
}  // namespace ranfold::testing
