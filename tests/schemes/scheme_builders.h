/*
 * Test helpers that fill RULE_DATA field by field and make schemes with numbered classes. Else and
 * Inverted take a rule by value and return it with one flag set, so they wrap the result of Rule,
 * Always or Classify.
 */
#pragma once
// Small builders for schemes and clusters in the scheme tests.

#include <cstdint>
#include <string>
#include <vector>

#include "schemes/classification_scheme.h"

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
  // An Always rule gets test index and range all 0, so only its result differs from one Always
  // rule to another.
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
  // Names count from 1, so index 0 is "Class 1"; classes is indexed directly once SetClassCount
  // has run.
  for (std::uint8_t i = 0; i < classes; ++i) s.classes[i].description = "Class " + std::to_string(i + 1);
  return s;
}

}  // namespace owb::test
