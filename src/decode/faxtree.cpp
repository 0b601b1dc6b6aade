// The code trees, built from the T.4 code lists at compile time: a wrong or
// missing code shows as a failed static_assert rather than at run time.
#include "decode/faxtree.h"

#include "decode/t4codes.h"

namespace ranfold {
namespace {

struct CodeTree {
  TreeNode node[TREENODES];
};

struct TreeBuilder {
  CodeTree tree{};
  int count = 1;  // node 0, the root, exists from the start

  constexpr TreeBuilder() { tree.node[0] = {0, 0, TREEINNER, 0}; }

  constexpr std::int16_t child(int n, char bit) {
    std::int16_t& link = bit == '0' ? tree.node[n].zero : tree.node[n].one;
    if (link == 0) {
      link = static_cast<std::int16_t>(count);
      tree.node[count++] = {0, 0, TREEINNER, 0};
    }
    return link;
  }

  constexpr void add(const char* bits, std::int16_t value) {
    int n = 0;
    for (const char* b = bits; *b; ++b) n = child(n, *b);
    tree.node[n].value = value;
  }

  template <std::size_t N>
  constexpr void add(const T4Code (&codes)[N]) {
    for (const T4Code& c : codes) add(c.bits, c.value);
  }

};

// A missing child is left as 0, which is the root: the inner nodes after
// eight, nine and ten 0 bits have no 1 child in T.4, so those invalid prefixes
// lead back to the root and their bits are passed over.
template <std::size_t N>
constexpr TreeBuilder buildtree(const T4Code (&colour)[N]) {
  TreeBuilder b;
  b.add(colour);
  b.add(extcodes);
  b.add("000000000001", TREEEOL);
  b.add("000000000000", TREEFILL);
  return b;
}

// 106 leaves, and of the inner nodes only the three invalid prefixes lack a
// child (always the one for a 1 bit).
constexpr bool wellformed(const TreeBuilder& b) {
  int leaves = 0, rootlinks = 0;
  for (const TreeNode& n : b.tree.node) {
    if (n.value != TREEINNER) {
      ++leaves;
    } else {
      if (n.zero == 0) return false;
      rootlinks += n.one == 0;
    }
  }
  return b.count == TREENODES && leaves == 106 && rootlinks == 3;
}

constexpr TreeBuilder whitebuild = buildtree(whitecodes);
constexpr TreeBuilder blackbuild = buildtree(blackcodes);
static_assert(wellformed(whitebuild) && wellformed(blackbuild));
constexpr CodeTree whitetree = whitebuild.tree;
constexpr CodeTree blacktree = blackbuild.tree;

}  // namespace

const TreeNode (&whiteh)[TREENODES] = whitetree.node;
const TreeNode (&blackh)[TREENODES] = blacktree.node;

}  // namespace ranfold
