#pragma once
// The working scheme and the evaluation of its rule tree on one axle cluster.

#include <cstdint>
#include <memory>
#include <span>

#include "schemes/classification_scheme.h"

namespace owb {

// The highest index that any rule of the working scheme asks for in each measured array; they
// size the arrays that processing measures for every cluster, so none is above
// kMaxRuleTestIndex.
struct RuleIndexMaxima {
  std::int32_t maxAxleSpacingIndex = 0;
  std::int32_t maxGroupSpacingIndex = 0;
  std::int32_t maxGroupAxlesIndex = 0;
  std::int32_t maxSpacingFromFirstIndex = 0;
  bool operator==(const RuleIndexMaxima&) const = default;
};

// What the rules read from one cluster. The arrays are signed as processing stores them and are
// compared as unsigned numbers; an empty span stands for an absent array.
struct ClusterMeasures {
  std::uint32_t axles = 0;
  std::uint32_t groups = 0;
  std::uint32_t length = 0;                      // first to last axle, cm
  std::span<const std::int32_t> axleSpacings;    // [k]: axle k+1 to axle k+2, cm
  std::span<const std::int32_t> groupSpacings;   // [k]: group k+1 to group k+2, cm
  std::span<const std::int32_t> groupAxles;      // [k]: axles of group k+1
  std::span<const std::int32_t> spacingsFromFirst;  // [k]: axle 1 to axle k+2, cm
};

// Makes `workingScheme` a fresh copy of the study's scheme, sets the rule-index maxima and closes
// the gaps between adjacent spacing ranges in the copy. Returns 0, or -1 when there is no study
// scheme (nothing changes then).
int PrepareWorkingScheme(const ClassificationScheme* studyScheme,
                         std::unique_ptr<ClassificationScheme>& workingScheme,
                         RuleIndexMaxima& maxima);

// The class (1..255) the rules give the cluster, or 0 for none; -1 without a scheme, -2 without
// a cluster. `maxima` are those of the working scheme.
int EvaluateRules(const RuleIndexMaxima& maxima, const ClassificationScheme* scheme,
                  const ClusterMeasures* cluster);
// The same, also telling which rule ended the evaluation with a class (kNoRule when none did).
int EvaluateRules(const RuleIndexMaxima& maxima, const ClassificationScheme* scheme,
                  const ClusterMeasures* cluster, RuleIndex& classifiedBy);

}  // namespace owb
