// Upper-memory blocks: the link state and strategy saved and put back, over
// the host's simulated DOS.
#include <gtest/gtest.h>

#include "host/memory.h"
#include "scan/umb.h"

namespace ranfold {
namespace {

class Umb : public ::testing::Test {
 protected:
  // The simulated DOS is shared by all tests in the process, so each one gives its upper memory
  // back.
  void TearDown() override { host::set_upper_memory(0); }
};

TEST_F(Umb, NoUpperMemoryCannotBeLinked) {
  host::set_upper_memory(0);
  EXPECT_EQ(UMB::on(), FALSE);
  EXPECT_EQ(host::dos_get_link_state(), 0);
}

// Setting a strategy returns the one it replaces, so a caller can save and change it in one call.
TEST_F(Umb, ModeGivesTheStrategyBefore) {
  host::set_upper_memory(100);
  EXPECT_EQ(UMB::mode(0x40), 0);
  EXPECT_EQ(host::dos_get_strategy(), 0x40);
  EXPECT_EQ(UMB::mode(0), 0x40);
}

TEST_F(Umb, DonePutsBackWhatInitFound) {
  struct Start {
    Word linked;
    Word strategy;
  };
  // Starts linked and unlinked, with different strategies, so that done cannot pass by merely
  // setting fixed defaults.
  const Start starts[] = {{1, 0x80}, {0, 0}, {1, 0x41}, {0, 0x02}};
  for (const Start& s : starts) {
    host::set_upper_memory(100);
    host::dos_set_link_state(s.linked);
    host::dos_set_strategy(s.strategy);
    UMB umb;
    umb.init();
    EXPECT_EQ(umb.oldStatus, s.linked);
    EXPECT_EQ(umb.oldMode, s.strategy);
    EXPECT_EQ(UMB::on(), TRUE);
    UMB::mode(0x40);
    UMB::off();
    EXPECT_EQ(host::dos_get_link_state(), 0);
    umb.done();
    EXPECT_EQ(host::dos_get_link_state(), s.linked);
    EXPECT_EQ(host::dos_get_strategy(), s.strategy);
  }
}

TEST_F(Umb, LargestBlockIsReportedAndTaken) {
  host::set_upper_memory(4096);
  ASSERT_EQ(UMB::on(), TRUE);
  UMB::mode(0x40);
  Word seg = 0;
  // allocmem returns -1 on success and otherwise the size of the largest free block, so a request
  // for 0xFFFF paragraphs serves as a query.
  int largest = host::allocmem(0xFFFF, &seg);
  EXPECT_EQ(largest, 4096);
  EXPECT_EQ(host::allocmem(static_cast<Word>(largest), &seg), -1);
  EXPECT_NE(host::dos_pointer(seg), nullptr);
  EXPECT_EQ(host::allocmem(1, &seg), 0);
  EXPECT_EQ(host::freemem(seg), 0);
  // A second release of the same block is refused, and its segment no longer gives a pointer.
  EXPECT_EQ(host::freemem(seg), -1);
  EXPECT_EQ(host::dos_pointer(seg), nullptr);
}

TEST_F(Umb, LowMemoryStrategyOrUnlinkedFindsNoUpperBlock) {
  host::set_upper_memory(100);
  Word seg = 0;
  host::dos_set_strategy(0x40);
  EXPECT_EQ(host::allocmem(10, &seg), 0);  // not linked
  ASSERT_EQ(UMB::on(), TRUE);
  host::dos_set_strategy(0);
  EXPECT_EQ(host::allocmem(10, &seg), 0);
}

TEST_F(Umb, FreedBlocksJoinAgain) {
  host::set_upper_memory(100);
  ASSERT_EQ(UMB::on(), TRUE);
  UMB::mode(0x40);
  Word a = 0, b = 0, c = 0;
  ASSERT_EQ(host::allocmem(30, &a), -1);
  ASSERT_EQ(host::allocmem(30, &b), -1);
  ASSERT_EQ(host::allocmem(30, &c), -1);
  EXPECT_EQ(b, a + 30);
  // 100 less three blocks of 30 leaves 10. The failed request must leave a alone, as it is still
  // freed below.
  EXPECT_EQ(host::allocmem(0xFFFF, &a), 10);
  EXPECT_EQ(host::freemem(b), 0);
  // The hole left by b lies between two taken blocks, so it stays at 30 and cannot join the 10 at
  // the end.
  EXPECT_EQ(host::allocmem(0xFFFF, &b), 30);
  EXPECT_EQ(host::freemem(a), 0);
  EXPECT_EQ(host::freemem(c), 0);
  EXPECT_EQ(host::allocmem(0xFFFF, &a), 100);
}

}  // namespace
}  // namespace ranfold
