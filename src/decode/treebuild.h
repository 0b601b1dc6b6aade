// The building of the code trees from the T.4 code lists, as a constant
// expression: for the files that compute tables from the trees while
// compiling.
#pragma once
#include "decode/faxtree.h"
#include "decode/t4codes.h"

namespace ranfold {

struct CodeTree {
  TreeNode node[TREENODES];
};

namespace treebuild {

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

}  // namespace treebuild


}  // namespace ranfold
