#pragma once
// A scheme whose rules classify by axle count only, for tests that need classes without
// spacing rules.

#include <cstdint>
#include <utility>
#include <vector>

#include "schemes/classification_scheme.h"

namespace owb::test {

// {axles, class} pairs, one top-level rule each; 15 classes.
inline ClassificationScheme AxleCountScheme(const std::vector<std::pair<int, int>>& rules) {
  ClassificationScheme scheme;
  scheme.SetClassCount(15);
  scheme.maxAxleSpacing = 1000;
  scheme.groupAxleSpacing = 200;
  for (const auto& [axles, cls] : rules) {
    RULE_DATA rule;
    rule.testType = kTestNumAxles;
    rule.minValue = rule.maxValue = static_cast<std::uint32_t>(axles);
    rule.resultType = kResultClassify;
    rule.resultValue = static_cast<std::uint32_t>(cls);
    scheme.AddRule(rule);
  }
  return scheme;
}

}  // namespace owb::test
