#pragma once
// Rules that evaluation can never reach: an earlier sibling tests the same measure over a range
// that holds every value this rule could pass on, and always ends the evaluation of the level
// when it passes. The editor marks such rules so that a shadowed rule is noticed.

#include <vector>

#include "schemes/classification_scheme.h"

namespace owb {

// One flag per element of scheme.rules (indexed by RuleIndex): true for a rule that can never be
// tried, or that is tried only when its test is sure to fail. Rules outside the tree are false.
// A rule is only marked when that is certain; everything else is false.
std::vector<bool> UnreachableRules(const ClassificationScheme& scheme);

}  // namespace owb
