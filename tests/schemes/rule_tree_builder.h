#pragma once
// Builds a rule tree from an indented list: each entry's depth says where it hangs (0 top
// level, 1 a sub-rule of the last entry of depth 0, ...).

#include <utility>
#include <vector>

#include "schemes/classification_scheme.h"

namespace owb::test {

struct TreeEntry {
  int depth = 0;
  RULE_DATA rule;
};

// Returns the rule indexes in the order of the entries (which is the pre-order).
inline std::vector<RuleIndex> BuildTree(ClassificationScheme& scheme,
                                        const std::vector<TreeEntry>& entries) {
  std::vector<RuleIndex> added;
  std::vector<RuleIndex> lastAtDepth;
  for (const TreeEntry& e : entries) {
    const RuleIndex parent = e.depth == 0 ? kNoRule : lastAtDepth[static_cast<std::size_t>(e.depth - 1)];
    const RuleIndex r = scheme.AddRule(e.rule, parent);
    lastAtDepth.resize(static_cast<std::size_t>(e.depth));
    lastAtDepth.push_back(r);
    added.push_back(r);
  }
  return added;
}

}  // namespace owb::test
