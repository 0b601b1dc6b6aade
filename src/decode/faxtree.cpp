// The code trees, built from the T.4 code lists at compile time: a wrong or
// missing code shows as a failed static_assert rather than at run time.
#include "decode/faxtree.h"

#include "decode/treebuild.h"

namespace ranfold {
namespace {

using treebuild::TreeBuilder;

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

constexpr TreeBuilder whitebuild = treebuild::buildtree(whitecodes);
constexpr TreeBuilder blackbuild = treebuild::buildtree(blackcodes);
static_assert(wellformed(whitebuild) && wellformed(blackbuild));
constexpr CodeTree whitetree = whitebuild.tree;
constexpr CodeTree blacktree = blackbuild.tree;

}  // namespace

const TreeNode (&whiteh)[TREENODES] = whitetree.node;
const TreeNode (&blackh)[TREENODES] = blacktree.node;
}  // namespace ranfold
