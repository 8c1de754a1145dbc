#pragma once
// Small builders for schemes and clusters in the scheme tests.

#include <cstdint>
#include <string>
#include <vector>

#include "schemes/classification_scheme.h"
#include "schemes/rule_evaluation.h"

namespace owb::test {

inline RULE_DATA Rule(std::uint32_t testType, std::uint32_t testIndex, std::uint32_t minValue,
                      std::uint32_t maxValue, std::uint32_t resultType,
                      std::uint32_t resultValue = 0) {
  RULE_DATA r;
  r.testType = testType;
  r.testIndex = testIndex;
  r.minValue = minValue;
  r.maxValue = maxValue;
  r.resultType = resultType;
  r.resultValue = resultValue;
  return r;
}

inline RULE_DATA Else(RULE_DATA r) {
  r.isElse = 1;
  return r;
}

inline RULE_DATA Inverted(RULE_DATA r) {
  r.invert = 1;
  return r;
}

inline RULE_DATA Always(std::uint32_t resultType, std::uint32_t resultValue = 0) {
  return Rule(kTestAlways, 0, 0, 0, resultType, resultValue);
}

inline RULE_DATA Classify(std::uint32_t testType, std::uint32_t testIndex, std::uint32_t minValue,
                          std::uint32_t maxValue, std::uint32_t cls) {
  return Rule(testType, testIndex, minValue, maxValue, kResultClassify, cls);
}

// A scheme of `classes` classes named "Class n".
inline ClassificationScheme SchemeWithClasses(std::uint8_t classes) {
  ClassificationScheme s;
  s.SetClassCount(classes);
  for (std::uint8_t i = 0; i < classes; ++i) s.classes[i].description = "Class " + std::to_string(i + 1);
  return s;
}

// A cluster measured the way processing measures it: from the axle spacings (cm) and the
// scheme's group spacing, with arrays as long as the working scheme's maxima ask for.
struct MeasuredCluster {
  std::vector<std::int32_t> axleSpacings, groupSpacings, groupAxles, spacingsFromFirst;
  std::uint32_t axles = 0, groups = 0, length = 0;

  ClusterMeasures view() const {
    ClusterMeasures m;
    m.axles = axles;
    m.groups = groups;
    m.length = length;
    m.axleSpacings = axleSpacings;
    m.groupSpacings = groupSpacings;
    m.groupAxles = groupAxles;
    m.spacingsFromFirst = spacingsFromFirst;
    return m;
  }
};

inline MeasuredCluster Measure(const std::vector<std::uint32_t>& spacings,
                               std::uint32_t groupAxleSpacing, const RuleIndexMaxima& maxima) {
  MeasuredCluster c;
  c.axleSpacings.assign(static_cast<std::size_t>(maxima.maxAxleSpacingIndex), 0);
  c.groupSpacings.assign(static_cast<std::size_t>(maxima.maxGroupSpacingIndex), 0);
  c.groupAxles.assign(static_cast<std::size_t>(maxima.maxGroupAxlesIndex), 0);
  c.spacingsFromFirst.assign(static_cast<std::size_t>(maxima.maxSpacingFromFirstIndex), 0);
  std::vector<std::int32_t> groupSizes{1};
  std::vector<std::int32_t> betweenGroups;
  std::uint32_t length = 0;
  for (std::size_t k = 0; k < spacings.size(); ++k) {
    length += spacings[k];
    if (k < c.axleSpacings.size()) c.axleSpacings[k] = static_cast<std::int32_t>(spacings[k]);
    if (k < c.spacingsFromFirst.size()) c.spacingsFromFirst[k] = static_cast<std::int32_t>(length);
    if (spacings[k] < groupAxleSpacing) {
      ++groupSizes.back();
    } else {
      betweenGroups.push_back(static_cast<std::int32_t>(spacings[k]));
      groupSizes.push_back(1);
    }
  }
  for (std::size_t k = 0; k < c.groupSpacings.size() && k < betweenGroups.size(); ++k) {
    c.groupSpacings[k] = betweenGroups[k];
  }
  for (std::size_t k = 0; k < c.groupAxles.size() && k < groupSizes.size(); ++k) {
    c.groupAxles[k] = groupSizes[k];
  }
  c.axles = static_cast<std::uint32_t>(spacings.size() + 1);
  c.groups = static_cast<std::uint32_t>(groupSizes.size());
  c.length = length;
  return c;
}

}  // namespace owb::test
