// The code trees against the T.4 code lists, and their shape.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "decode/faxcheck.h"
#include "decode/faxtree.h"
#include "decode/t4codes.h"

namespace ranfold {
namespace {

// The value a walk from the root ends with, or a note of what went wrong.
// Bits that lead back to the root are passed over, as in the decoder.
int walkbits(const TreeNode* tree, const std::string& bits, size_t* used = nullptr) {
  int n = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    n = bits[i] == '1' ? tree[n].one : tree[n].zero;
    if (tree[n].value != TREEINNER) {
      if (used) *used = i + 1;
      return tree[n].value;
    }
  }
  return TREEINNER;  // ran out of bits on an inner node
}

struct Colour {
  const char* name;
  const TreeNode* tree;
  const T4Code* codes;
  size_t count;
};

const Colour colours[] = {
    {"white", whiteh, whitecodes, std::size(whitecodes)},
    {"black", blackh, blackcodes, std::size(blackcodes)},
};

TEST(CodeTree, EveryCodeOfItsColourDecodesToItsValue) {
  for (const Colour& c : colours) {
    std::vector<const T4Code*> all;
    for (size_t i = 0; i < c.count; ++i) all.push_back(&c.codes[i]);
    for (const T4Code& e : extcodes) all.push_back(&e);
    ASSERT_EQ(all.size(), 104u) << c.name;
    for (const T4Code* code : all) {
      size_t used = 0;
      EXPECT_EQ(walkbits(c.tree, code->bits, &used), code->value) << c.name << " " << code->bits;
      EXPECT_EQ(used, std::string(code->bits).size()) << c.name << " " << code->bits;
    }
  }
}

TEST(CodeTree, ListsHoldTheRunLengthsOfT4InOrder) {
  for (const Colour& c : colours) {
    ASSERT_EQ(c.count, 64u + 27u) << c.name;
    for (size_t i = 0; i < c.count; ++i)
      EXPECT_EQ(c.codes[i].value, i < 64 ? static_cast<int>(i) : static_cast<int>(i - 63) * 64) << c.name;
  }
  for (size_t i = 0; i < std::size(extcodes); ++i) EXPECT_EQ(extcodes[i].value, 1792 + 64 * static_cast<int>(i));
}

TEST(CodeTree, Has214NodesAllReachableAnd106Leaves) {
  for (const Colour& c : colours) {
    std::set<int> seen{0};
    std::vector<int> todo{0};
    int leaves = 0, inner = 0;
    while (!todo.empty()) {
      int n = todo.back();
      todo.pop_back();
      const TreeNode& node = c.tree[n];
      EXPECT_EQ(node.unused, 0);
      if (node.value != TREEINNER) {
        ++leaves;
        EXPECT_EQ(node.zero, 0);  // leaves have no children
        EXPECT_EQ(node.one, 0);
        continue;
      }
      ++inner;
      for (int child : {node.zero, node.one}) {
        ASSERT_GE(child, 0);
        ASSERT_LT(child, TREENODES);
        if (seen.insert(child).second) todo.push_back(child);
      }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(TREENODES)) << c.name;
    EXPECT_EQ(leaves, 106) << c.name;
    EXPECT_EQ(inner, 108) << c.name;
  }
}

TEST(CodeTree, OnlyTheInvalidPrefixesLeadBackToTheRoot) {
  for (const Colour& c : colours) {
    int links = 0;
    for (int n = 0; n < TREENODES; ++n) {
      const TreeNode& node = c.tree[n];
      if (node.value != TREEINNER) continue;
      EXPECT_NE(node.zero, 0) << c.name << " node " << n;
      links += node.one == 0;
    }
    EXPECT_EQ(links, 3) << c.name;
    for (int zeros = 8; zeros <= 10; ++zeros) {
      int n = 0;
      for (int i = 0; i < zeros; ++i) n = c.tree[n].zero;
      EXPECT_EQ(c.tree[n].one, 0) << c.name << " after " << zeros << " zeros";
    }
  }
}

struct WalkCase {
  const char* bits;
  int white;  // what the white tree yields
  int black;  // what the black tree yields
};

TEST(CodeTree, BitStringsYieldTheirValues) {
  const WalkCase cases[] = {
      {"00110101", 0, 5},                  // white 0; black stops at 0011 = 5
      {"0000110111", 13, 0},               // black 0; white stops at 000011 = 13
      {"11011", 64, 2},                    // white make-up 64; black stops at 11 = 2
      {"00000001000", 1792, 1792},         // shared extended make-up
      {"000000000001", TREEEOL, TREEEOL},  // EOL
      {"000000000000", TREEFILL, TREEFILL},
      {"0000000011000", 3, 3},             // 000000001 passed over, then 1000 / 10
      {"00000000011000", 3, 3},            // 0000000001 passed over
      {"000000000011000", 3, 3},           // 00000000001 passed over
  };
  for (const WalkCase& c : cases) {
    EXPECT_EQ(walkbits(whiteh, c.bits), c.white) << "white " << c.bits;
    EXPECT_EQ(walkbits(blackh, c.bits), c.black) << "black " << c.bits;
  }
}

TEST(CodeTree, MasksCoverTheLeftmostPixels) {
  for (int n = 0; n <= 8; ++n) EXPECT_EQ(base2[n], static_cast<Byte>(0xFF00 >> n)) << n;
}

}  // namespace
}  // namespace ranfold
