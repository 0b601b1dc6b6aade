// The scan-line store: its capacity from the heap and upper memory, the bad
// marks, a full store, and the release of everything it obtained.
#include <gtest/gtest.h>

#include <string>

#include "container/faxhead.h"
#include "host/memory.h"
#include "page.h"
#include "scan/umb.h"
#include "system/workbuf.h"

namespace ranfold {
namespace {

using test::Line;

// Nine lines of 216 bytes; the low part of the store is taken from the heap in blocks of this
// size.
constexpr std::size_t BLOCKBYTES = 1944;

class Store : public ::testing::Test {
 protected:
  ::ranfold::Store store;
  void SetUp() override {
    host::set_upper_memory(0);
    host::set_heap_limit(host::NOHEAPLIMIT);
    heapbefore = host::heap_in_use();
    blocksbefore = host::heap_blocks();
  }
  void TearDown() override {
    finscan(store);
    EXPECT_EQ(host::heap_in_use(), heapbefore);
    EXPECT_EQ(host::heap_blocks(), blocksbefore);
    host::set_heap_limit(host::NOHEAPLIMIT);
    host::set_upper_memory(0);
    store.maxscanline = 0;
  }

  // Heap bytes of faxbuf and the tables for a page-length option, found by
  // setting a store up with ample heap and taking its line blocks away.
  std::size_t tablebytes(Word option) {
    store.maxscanline = option;
    host::set_heap_limit(host::NOHEAPLIMIT);
    EXPECT_EQ(initscan(store), TRUE);
    std::size_t bytes = host::heap_in_use() - heapbefore - (store.lowscan + 8u) / 9 * BLOCKBYTES;
    finscan(store);
    store.maxscanline = option;
    return bytes;
  }

  // Gives the bytes of faxbuf and the tables.
  std::size_t limitblocks(Word option, unsigned blocks) {
    // Measured first, since the measuring lifts the heap limit. The limit set afterwards is one
    // byte short of a further block, so exactly the number asked for fits.
    std::size_t tables = tablebytes(option);
    // The reserve of 1000 bytes is held while the blocks are taken.
    host::set_heap_limit(heapbefore + tables + 1000 + blocks * BLOCKBYTES + BLOCKBYTES - 1);
    return tables;
  }

  std::size_t heapbefore = 0;
  std::size_t blocksbefore = 0;
};

struct CapacityCase {
  Word option;
  DWord umbparas;
  Word capacity;
  Word lowlines;
  Word tablelast;  // maxscan: the tables have one entry more
};

TEST_F(Store, CapacityFromHeapAndUpperMemory) {
  const CapacityCase cases[] = {
      {0, 0, 65520, 65520, 65529},    {0, 14, 65521, 65520, 65529},     {100, 0, 108, 108, 109},
      {100, 27, 109, 108, 109},       {20000, 0, 20007, 20007, 20009}, {16380, 0, 16380, 16380, 16389},
      // No page has more lines than the decoder hands over.
      {65535, 0, 65520, 65520, 65529}, {65520, 0, 65520, 65520, 65529},
      {1, 0, 9, 9, 10},               {1, 2, 9, 9, 10},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.option << " with " << c.umbparas << " paragraphs");
    host::set_upper_memory(c.umbparas);
    store.maxscanline = c.option;
    ASSERT_EQ(initscan(store), TRUE);
    EXPECT_EQ(store.maxscanline, c.capacity);
    EXPECT_EQ(store.lowscan, c.lowlines);
    EXPECT_EQ(host::heap_blocks() - blocksbefore, 4u + (c.lowlines + 8u) / 9);
    EXPECT_EQ(store.umbseg != 0, c.umbparas > 0);  // a block too small for a line is still taken
    for (unsigned i = 0; i < c.capacity; ++i) ASSERT_NE(store.scanlinep[i], nullptr) << i;
    for (unsigned i = c.capacity; i <= c.tablelast; ++i) ASSERT_EQ(store.scanlinep[i], nullptr) << i;
    for (unsigned i = 0; i < c.lowlines; ++i) {
      ASSERT_EQ(store.scanlinep[i], store.scanlinep[i / 9 * 9] + i % 9 * SCANBYTES) << i;
    }
    ASSERT_NE(faxbuf, nullptr);
    std::memset(faxbuf, 0, FAXBUFSIZE);
    finscan(store);
    EXPECT_EQ(host::heap_in_use(), heapbefore);
  }
}

struct UmbCase {
  DWord paras;
  Word lines;
};

TEST_F(Store, UpperMemoryLinesOneAfterAnother) {
  const UmbCase cases[] = {{4096, 303}, {27, 1}, {1, 0}, {2, 0}, {14, 1}, {0, 0}};
  for (const UmbCase& c : cases) {
    SCOPED_TRACE(c.paras);
    limitblocks(0, 0);
    host::set_upper_memory(c.paras);
    ASSERT_EQ(initscan(store), TRUE);
    EXPECT_EQ(store.lowscan, 0);
    EXPECT_EQ(store.maxscanline, c.lines);
    if (c.lines > 0) {
      Byte* base = host::dos_pointer(store.umbseg);
      ASSERT_NE(base, nullptr);
      for (unsigned i = 0; i < c.lines; ++i) EXPECT_EQ(store.scanlinep[i], base + i * SCANBYTES);
      for (unsigned i = 0; i < c.lines; ++i) std::memset(store.scanlinep[i], 0xFF, SCANBYTES);
    }
    EXPECT_EQ(store.scanlinep[c.lines], nullptr);
    finscan(store);
    host::set_heap_limit(host::NOHEAPLIMIT);
  }
}

TEST_F(Store, HeapGivingOutIsNoErrorWithoutAPageLength) {
  limitblocks(0, 222);
  ASSERT_EQ(initscan(store), TRUE);
  EXPECT_EQ(store.maxscanline, 1998);
  EXPECT_EQ(store.lowscan, 1998);
}

TEST_F(Store, PageLengthBeyondTheHeapIsError19) {
  std::size_t tables = limitblocks(3000, 222);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(initscan(store), FALSE);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("#19"), std::string::npos) << out;
  EXPECT_EQ(store.maxscanline, 1998);
  EXPECT_EQ(store.lowscan, 1998);
  // The reserve is given back; the lines stay until finscan.
  EXPECT_EQ(host::heap_in_use(), heapbefore + tables + 222 * BLOCKBYTES);
  EXPECT_EQ(store.scanlinep[1997], store.scanlinep[1989] + 8 * SCANBYTES);
  EXPECT_EQ(store.scanlinep[1998], nullptr);
}

struct ShortCase {
  std::size_t room;  // heap bytes beyond those in use
  bool faxbuf;
  bool tables;
};

TEST_F(Store, NoRoomForTheTablesIsError18) {
  // Without a page length the tables have room for the longest page, nine
  // lines of slack and the empty entry at the end.
  const std::size_t entries = MAXPAGELINES + 10u;
  const std::size_t refs = entries * sizeof(ScanRef);
  const ShortCase cases[] = {
      {0, false, false}, {FAXBUFSIZE - 1, false, false}, {FAXBUFSIZE + refs - 1, true, false},
      {FAXBUFSIZE + refs + entries - 1, true, true},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.room);
    host::set_upper_memory(100);
    host::dos_set_link_state(1);
    host::dos_set_strategy(0x80);
    host::set_heap_limit(heapbefore + c.room);
    store.maxscanline = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(initscan(store), FALSE);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("#18"), std::string::npos) << out;
    EXPECT_EQ(faxbuf != nullptr, c.faxbuf);
    EXPECT_EQ(store.scanlinep != nullptr, c.tables);
    finscan(store);
    EXPECT_EQ(host::heap_in_use(), heapbefore);
    EXPECT_EQ(faxbuf, nullptr);
    EXPECT_EQ(store.scanlinep, nullptr);
    EXPECT_EQ(store.badscan, nullptr);
    // Once the reference table was had, the tear-down puts back a DOS state
    // that was never saved: DOS's own defaults.
    EXPECT_EQ(host::dos_get_link_state(), c.tables ? 0 : 1);
    EXPECT_EQ(host::dos_get_strategy(), c.tables ? 0 : 0x80);
  }
}

TEST_F(Store, MarksCountToTheLastGoodLine) {
  store.maxscanline = 700;
  ASSERT_EQ(initscan(store), TRUE);
  std::vector<bool> bad(650, false);
  bad[0] = bad[1] = bad[2] = true;
  bad[10] = true;
  for (int i = 20; i < 330; ++i) bad[i] = true;  // the last of them 310 below line 19
  bad[649] = true;
  std::mt19937 rng(7);
  std::vector<Line> page;
  for (std::size_t i = 0; i < bad.size(); ++i) page.push_back(test::noiseline(rng));
  test::storepage(store, page, bad);
  ASSERT_EQ(store.lines, 650);
  std::vector<Byte> want = test::expectedmarks(bad);
  EXPECT_EQ(want[0], 255);
  EXPECT_EQ(want[1], 1);
  EXPECT_EQ(want[10], 1);
  EXPECT_EQ(want[273], 254);
  EXPECT_EQ(want[274], 255);
  EXPECT_EQ(want[329], 255);
  EXPECT_EQ(std::vector<Byte>(store.badscan, store.badscan + store.lines), want);
  EXPECT_EQ(store.goodline, 648);
  for (unsigned i = 0; i < store.lines; ++i) {
    ASSERT_EQ(Line(store.scanlinep[i], store.scanlinep[i] + SCANBYTES), page[i]) << i;
  }
}

TEST_F(Store, FullStoreRefusesTheLineAndPaintsItsRow) {
  store.maxscanline = 100;
  ASSERT_EQ(initscan(store), TRUE);
  ASSERT_EQ(store.maxscanline, 108);
  test::TestScreen screen;
  screen.render.store = &store;
  VideoModes& video = screen.video;
  setview(video);
  std::mt19937 rng(3);
  std::vector<Line> page;
  for (int i = 0; i < 108; ++i) page.push_back(test::noiseline(rng));
  test::storepage(store, page, std::vector<bool>(108, false));
  ASSERT_EQ(store.lines, 108);
  std::vector<Byte> marks(store.badscan, store.badscan + 108);
  Line extra(SCANBYTES, 0x00);
  EXPECT_EQ(showscan(screen.render, extra.data(), TRUE), FALSE);
  EXPECT_EQ(store.goodline, 107);
  EXPECT_EQ(std::vector<Byte>(store.badscan, store.badscan + 108), marks);
  for (int i = 0; i < 108; ++i) ASSERT_EQ(Line(store.scanlinep[i], store.scanlinep[i] + SCANBYTES), page[i]);
  for (int k = 0; k < 80; ++k) ASSERT_EQ(video.videobase[video.videooff + 108 * 80 + k], 0xAA);
  for (int k = 0; k < 80; ++k) ASSERT_EQ(video.videobase[video.videooff + 109 * 80 + k], 0x00);
  finview(video);
}

TEST_F(Store, EverythingReleasedOnceAfterFlips) {
  host::set_upper_memory(300);
  host::dos_set_link_state(1);
  host::dos_set_strategy(0x80);
  limitblocks(0, 40);
  ASSERT_EQ(initscan(store), TRUE);
  EXPECT_EQ(store.maxscanline, 360 + (300 * 16 - 1) / 216);
  EXPECT_EQ(host::dos_get_link_state(), 0);
  EXPECT_EQ(host::dos_get_strategy(), 0);
  std::mt19937 rng(5);
  std::vector<Line> page;
  for (int i = 0; i < 371; ++i) page.push_back(test::noiseline(rng));
  test::storepage(store, page, std::vector<bool>(371, false));
  vertflip(store);
  finscan(store);
  EXPECT_EQ(store.scanlinep, nullptr);
  EXPECT_EQ(store.badscan, nullptr);
  EXPECT_EQ(faxbuf, nullptr);
  EXPECT_EQ(host::heap_in_use(), heapbefore);
  EXPECT_EQ(host::dos_get_link_state(), 1);
  EXPECT_EQ(host::dos_get_strategy(), 0x80);
  // The whole upper-memory area is free again.
  host::dos_set_strategy(0x40);
  Word seg = 0;
  EXPECT_EQ(host::allocmem(0xFFFF, &seg), 300);
  finscan(store);  // a second one does nothing
  EXPECT_EQ(host::heap_in_use(), heapbefore);
}

}  // namespace
}  // namespace ranfold
