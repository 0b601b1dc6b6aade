// The page table on its own: merging, inserting and removing pages, and who
// owns the texts (AddressSanitizer reports a text freed twice or never).
#include "harness.h"

namespace ranfold::testing {
namespace {

// Each test has a table of its own, in a file that is not open.
class PageTable : public ::testing::Test {
 protected:
  void addpage(Word p, const PageRec& npage) { doc.addpage(p, npage); }
  void delpage(Word& p) { doc.delpage(p); }
  void delptabrec(Word i) { doc.delptabrec(i); }
  void finptab() { doc.finptab(); }
  void expect_entry(int i, const Entry& e) { testing::expect_entry(ptab, i, e); }

  FaxFile doc;
  ranfold::PageTable& ptab = doc.ptab;
  Word& maxpages = doc.maxpages;
  Word& page = doc.page;

  // Pages 1..n at 1000*i, each with its own texts, and the look-ahead entry.
  void fill(int n) {
    for (int i = 1; i <= n + 1; ++i) {
      ptab[i] = PageRec{DWord(1000 * i), DWord(1000 * i + 900), Word(10 * i), nullptr, nullptr,
                        Byte(i % 2), Byte(i)};
      if (i <= n) {
        ptab[i].faxid = owned(("id" + std::to_string(i)).c_str());
        ptab[i].datetime = owned(("dt" + std::to_string(i)).c_str());
      }
    }
    maxpages = static_cast<Word>(n);
  }
};

TEST_F(PageTable, MergeKeepsWhatIsKnown) {
  fill(3);
  PageRec before = ptab[3];
  addpage(2, PageRec{1, 2, 3, nullptr, nullptr, 0, 3});
  EXPECT_EQ(maxpages, 3);
  EXPECT_EQ(ptab[3].pagepos, before.pagepos);
  EXPECT_EQ(ptab[3].pageend, before.pageend);
  EXPECT_EQ(ptab[3].lines, before.lines);
  EXPECT_EQ(ptab[3].faxid, before.faxid);
  EXPECT_EQ(ptab[3].high, before.high);
}

TEST_F(PageTable, MergeFillsWhatIsMissing) {
  fill(2);
  ptab[3].pagepos = 0;
  ptab[3].pageend = 0;
  ptab[3].lines = 0;
  addpage(2, PageRec{5000, 6000, 77, nullptr, nullptr, 1, 3});
  expect_entry(3, {5000, 6000, 77, 1, 3});
  EXPECT_EQ(maxpages, 2);
}

TEST_F(PageTable, InsertAfterPageTwoOfThree) {
  fill(3);
  char* id3 = ptab[3].faxid;
  addpage(2, PageRec{2500, 2600, 5, nullptr, nullptr, 1, 2});
  EXPECT_EQ(maxpages, 4);
  expect_entry(1, {1000, 1900, 10, 1, 1, "id1", "dt1"});
  expect_entry(2, {2000, 2900, 20, 0, 2, "id2", "dt2"});
  expect_entry(3, {2500, 2600, 5, 1, 2});
  expect_entry(4, {3000, 3900, 30, 1, 3, "id3", "dt3"});
  expect_entry(5, {4000, 4900, 40, 0, 4});  // the old look-ahead entry
  EXPECT_EQ(ptab[4].faxid, id3);  // moved, not copied
}

TEST_F(PageTable, InsertTakesTheNewPagesTexts) {
  fill(1);
  addpage(1, PageRec{1500, 0, 0, owned("new dt"), owned("new id"), 0, 7});
  EXPECT_EQ(maxpages, 2);
  expect_entry(2, {1500, 0, 0, 0, 7, "new id", "new dt"});
  expect_entry(3, {2000, 2900, 20, 0, 2});
}

TEST_F(PageTable, DeleteMiddlePage) {
  fill(3);
  page = 2;
  delpage(page);
  EXPECT_EQ(maxpages, 2);
  EXPECT_EQ(page, 2);
  expect_entry(2, {3000, 3900, 30, 1, 3, "id3", "dt3"});
  // The look-ahead entry moved down with the pages: it keeps its number, so
  // that a piece cut from page 3 is no merge into it.
  expect_entry(3, {4000, 4900, 40, 0, 4});
  expect_entry(4, {0, 0, 0, 0, 0});
}

TEST_F(PageTable, DeleteLastPageWhileCurrent) {
  fill(3);
  page = 3;
  delpage(page);
  EXPECT_EQ(maxpages, 2);
  EXPECT_EQ(page, 2);
  expect_entry(3, {4000, 4900, 40, 0, 4});
}

TEST_F(PageTable, DeleteOnEmptyTable) {
  page = 1;
  delpage(page);
  EXPECT_EQ(maxpages, 0);
  EXPECT_EQ(page, 1);
}

TEST_F(PageTable, DeleteOnlyPageLeavesNoPages) {
  fill(1);
  delpage(page);
  EXPECT_EQ(maxpages, 0);
  EXPECT_EQ(page, 1);
  expect_entry(1, {2000, 2900, 20, 0, 2});
}

TEST_F(PageTable, DelptabrecFreesAndClears) {
  fill(1);
  delptabrec(1);
  EXPECT_EQ(ptab[1].faxid, nullptr);
  EXPECT_EQ(ptab[1].datetime, nullptr);
  delptabrec(1);  // nothing left to free
  delptabrec(65535);  // past the entries in use: ignored, nothing is made
}

// Every sequence of inserts and removals leaves each text with one owner.
TEST_F(PageTable, MixedSequenceFreesEachTextOnce) {
  fill(4);
  addpage(1, PageRec{1100, 0, 0, owned("a"), owned("b"), 0, 9});
  page = 3;
  delpage(page);
  addpage(3, PageRec{3300, 0, 0, nullptr, owned("c"), 0, 8});
  page = maxpages;
  delpage(page);
  page = 1;
  delpage(page);
  EXPECT_EQ(maxpages, 3);
  int texts = 0;
  for (const PageRec& r : ptab) texts += (r.faxid != nullptr) + (r.datetime != nullptr);
  EXPECT_EQ(texts, 5);  // a, b, c, id3, dt3: the texts of pages 1, 2 and 4 went with them
  EXPECT_STREQ(ptab[1].faxid, "b");
  EXPECT_STREQ(ptab[2].faxid, "id3");
  EXPECT_STREQ(ptab[3].faxid, "c");
}

TEST_F(PageTable, FullTableDropsTheNewPage) {
  fill(MAXFAXPAGES);
  PageRec last = ptab[MAXFAXPAGES + 1];
  addpage(50, PageRec{123, 456, 7, owned("dt"), owned("id"), 1, 200});
  EXPECT_EQ(maxpages, MAXFAXPAGES);
  expect_entry(51, {51000, 51900, 510, 1, 51, "id51", "dt51"});
  EXPECT_EQ(ptab[MAXFAXPAGES + 1].pagepos, last.pagepos);
  addpage(MAXFAXPAGES, PageRec{9, 9, 9, nullptr, nullptr, 0, 0});  // merges with the look-ahead entry
  EXPECT_EQ(ptab[MAXPTAB - 1].pagepos, last.pagepos);
  addpage(MAXFAXPAGES, PageRec{9, 9, 9, nullptr, nullptr, 0, 250});
  EXPECT_EQ(maxpages, MAXFAXPAGES);
  EXPECT_EQ(ptab[MAXPTAB - 1].pagenum, last.pagenum);
}

TEST_F(PageTable, AddAfterTheLastIndexIsIgnored) {
  fill(2);
  addpage(MAXPTAB - 1, PageRec{1, 1, 1, nullptr, owned("x"), 0, 1});
  EXPECT_EQ(maxpages, 2);
}

TEST_F(PageTable, DecodersCopyOfTheFollowingEntryKeepsItsTexts) {
  fill(2);
  ptab[3].faxid = owned("look");
  PageRec copy = ptab[3];
  copy.pagepos = 0;
  addpage(2, copy);  // same number: merge; the texts stay with entry 3 alone
  EXPECT_STREQ(ptab[3].faxid, "look");
}

}  // namespace
}  // namespace ranfold::testing
