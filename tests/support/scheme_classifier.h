#pragma once
// A scheme's class for a cluster given by its axle spacings, found as processing finds it: the
// working copy of the scheme, and the cluster measured against the scheme's group spacing with
// arrays as long as the working scheme's rule indexes ask for.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "schemes/classification_scheme.h"
#include "schemes/rule_evaluation.h"

namespace owb::test {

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

// Prepares the working copy once and classifies clusters with the given axle spacings (cm).
class SchemeClassifier {
 public:
  explicit SchemeClassifier(const ClassificationScheme& scheme)
      : groupAxleSpacing_(scheme.groupAxleSpacing) {
    EXPECT_EQ(PrepareWorkingScheme(&scheme, working_, maxima_), 0);
  }
  int ClassOf(const std::vector<std::uint32_t>& spacingsCm) const {
    MeasuredCluster c = Measure(spacingsCm, groupAxleSpacing_, maxima_);
    ClusterMeasures m = c.view();
    return EvaluateRules(maxima_, working_.get(), &m);
  }
  // The largest rule indexes the working copy asks clusters to measure.
  const RuleIndexMaxima& maxima() const { return maxima_; }

 private:
  std::unique_ptr<ClassificationScheme> working_;
  RuleIndexMaxima maxima_;
  std::uint32_t groupAxleSpacing_;
};

}  // namespace owb::test
