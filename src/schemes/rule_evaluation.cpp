#include "schemes/rule_evaluation.h"

#include <vector>

namespace owb {
namespace {

// Entry testIndex (1-based) of an array, 0 when the index is 0, above the working scheme's
// maximum for that array, or beyond what the cluster measured.
std::uint32_t IndexedValue(std::span<const std::int32_t> values, std::uint32_t testIndex,
                           std::int32_t maximum) {
  if (testIndex == 0 || maximum <= 0 || testIndex > static_cast<std::uint32_t>(maximum)) return 0;
  if (testIndex > values.size()) return 0;
  return static_cast<std::uint32_t>(values[testIndex - 1]);
}

std::uint32_t TestedValue(const RULE_DATA& rule, const RuleIndexMaxima& maxima,
                          const ClusterMeasures& c) {
  switch (rule.testType) {
    case kTestNumAxles:
      return c.axles;
    case kTestNumGroups:
      return c.groups;
    case kTestAxleSpacing:
      return IndexedValue(c.axleSpacings, rule.testIndex, maxima.maxAxleSpacingIndex);
    case kTestGroupSpacing:
      return IndexedValue(c.groupSpacings, rule.testIndex, maxima.maxGroupSpacingIndex);
    case kTestNumAxlesInGroup:
      return IndexedValue(c.groupAxles, rule.testIndex, maxima.maxGroupAxlesIndex);
    case kTestTotalAxleSpacing:
      return c.length;
    case kTestSpacingFromFirst:
      return IndexedValue(c.spacingsFromFirst, rule.testIndex, maxima.maxSpacingFromFirstIndex);
    default:
      return 0;  // a test type this system does not know reads 0
  }
}

void Raise(std::int32_t& maximum, std::uint32_t index) {
  // An index no cluster can have would only make every cluster's arrays huge (a damaged scheme
  // can ask for millions); it reads 0 during evaluation all the same.
  if (index > kMaxRuleTestIndex) return;
  if (static_cast<std::int32_t>(index) > maximum) maximum = static_cast<std::int32_t>(index);
}

// A range that starts one to three centimetres above the top of another range of the same test
// type is extended down to touch it, so no spacing falls between two adjacent ranges.
void CloseGap(RULE_DATA& rule, const std::vector<std::uint32_t>& tops) {
  for (std::uint32_t b : tops) {
    if (b < rule.minValue && static_cast<std::uint64_t>(rule.minValue) < std::uint64_t{b} + 4) {
      rule.minValue = b + 1;
      return;
    }
  }
}

}  // namespace

int PrepareWorkingScheme(const ClassificationScheme* studyScheme,
                         std::unique_ptr<ClassificationScheme>& workingScheme,
                         RuleIndexMaxima& maxima) {
  if (!studyScheme) return -1;
  workingScheme = std::make_unique<ClassificationScheme>(CopyScheme(*studyScheme));
  ClassificationScheme& w = *workingScheme;

  maxima = RuleIndexMaxima{};
  std::vector<std::uint32_t> axleSpacingTops;
  std::vector<std::uint32_t> groupSpacingTops;
  ForEachRuleInOrder(w, [&](RuleIndex r) {
    const RULE_DATA& rule = w.rule(r);
    switch (rule.testType) {
      case kTestAxleSpacing:
        Raise(maxima.maxAxleSpacingIndex, rule.testIndex);
        axleSpacingTops.push_back(rule.maxValue);
        break;
      case kTestGroupSpacing:
        Raise(maxima.maxGroupSpacingIndex, rule.testIndex);
        groupSpacingTops.push_back(rule.maxValue);
        break;
      case kTestNumAxlesInGroup:
        Raise(maxima.maxGroupAxlesIndex, rule.testIndex);
        break;
      case kTestSpacingFromFirst:
        Raise(maxima.maxSpacingFromFirstIndex, rule.testIndex);
        break;
      default:
        break;
    }
  });
  ForEachRuleInOrder(w, [&](RuleIndex r) {
    RULE_DATA& rule = w.rule(r);
    if (rule.testType == kTestAxleSpacing) CloseGap(rule, axleSpacingTops);
    if (rule.testType == kTestGroupSpacing) CloseGap(rule, groupSpacingTops);
  });
  return 0;
}

int EvaluateRules(const RuleIndexMaxima& maxima, const ClassificationScheme* scheme,
                  const ClusterMeasures* cluster) {
  RuleIndex unused = kNoRule;
  return EvaluateRules(maxima, scheme, cluster, unused);
}

int EvaluateRules(const RuleIndexMaxima& maxima, const ClassificationScheme* scheme,
                  const ClusterMeasures* cluster, RuleIndex& classifiedBy) {
  classifiedBy = kNoRule;
  if (!scheme) return -1;
  if (!cluster) return -2;
  if (cluster->axles > 255) return 0;

  const ClassificationScheme& s = *scheme;
  RuleIndex r = s.firstRule;
  // Evaluation only moves forward in pre-order, so it visits each rule at most once; the bound
  // keeps a damaged tree from looping.
  for (std::size_t steps = 0; r != kNoRule && steps <= s.rules.size(); ++steps) {
    const RULE_DATA& rule = s.rule(r);
    bool passed;
    if (rule.testType == kTestAlways) {
      passed = true;
    } else {
      std::uint32_t value = TestedValue(rule, maxima, *cluster);
      passed = rule.minValue <= value && value <= rule.maxValue;
    }
    if (rule.invert) passed = !passed;  // inverting "Always" makes a rule that never passes

    if (passed && rule.resultType == kResultClassify) {
      // Classes are numbered 1..255; a larger number names no class.
      if (rule.resultValue > 255) return 0;
      classifiedBy = r;
      return static_cast<int>(rule.resultValue);
    }
    if (passed && rule.resultType == kResultNotAVehicle) return 0;
    const bool goesDeeper = passed && rule.resultType == kResultContinueTesting;
    if (goesDeeper && rule.firstSubRule != kNoRule) {
      r = rule.firstSubRule;
      continue;
    }
    // A failed rule, or a passed "Continue Testing" without sub-rules, hands on to its next
    // sibling, ELSE or not.
    if ((!passed || goesDeeper) && rule.nextSibling != kNoRule) {
      r = rule.nextSibling;
      continue;
    }
    // Climbing out of a level: the ELSE siblings after the rule whose level ended are skipped.
    r = rule.parent;
    while (r != kNoRule && s.rule(r).nextSibling == kNoRule) r = s.rule(r).parent;
    if (r != kNoRule) {
      r = s.rule(r).nextSibling;
      while (r != kNoRule && s.rule(r).isElse) r = s.rule(r).nextSibling;
    }
  }
  return 0;
}

}  // namespace owb
