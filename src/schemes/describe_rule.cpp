/*
 * Builds the one-line text of a rule from its test, its range and its result. The lengths of the
 * four spacing tests are converted to inches on request. The file also holds the centimetre-inch
 * conversions.
 */
#include "schemes/describe_rule.h"

#include <fmt/format.h>

namespace owb {
namespace {

// Counts stay unconverted, including the indexed count kTestNumAxlesInGroup; only these tests
// measure lengths.
bool ShownAsLength(std::uint32_t testType) {
  return testType == kTestAxleSpacing || testType == kTestGroupSpacing ||
         testType == kTestTotalAxleSpacing || testType == kTestSpacingFromFirst;
}

// The trailing space lets "is " follow. An unknown test gives an empty subject.
std::string Subject(const RULE_DATA& rule) {
  switch (rule.testType) {
    case kTestNumAxles: return "Num Axles ";
    case kTestNumGroups: return "Num Groups ";
    case kTestAxleSpacing: return fmt::format("Axle Spacing #{} ", rule.testIndex);
    case kTestGroupSpacing: return fmt::format("Group Spacing #{} ", rule.testIndex);
    case kTestNumAxlesInGroup: return fmt::format("Group #{}'s Num Axles ", rule.testIndex);
    case kTestTotalAxleSpacing: return "Total Axle Spacing ";
    case kTestSpacingFromFirst:
      return fmt::format("Spacing From First Axle to axle #{} ", rule.testIndex);
    default: return "";
  }
}

}  // namespace

std::uint32_t CentimetresToInches(std::uint32_t cm) {
  // Adding 0.5 and truncating rounds half up: 118 cm becomes 46.96, so 46 in, and 157 cm becomes
  // 62 in.
  return static_cast<std::uint32_t>(cm * 0.3937007874015748 + 0.5);
}

std::uint32_t InchesToCentimetres(double inches) {
  // The negated test also catches NaN. Example: 46 in gives 116.84 + 0.5, so 117 cm, which
  // converts back to 46 in.
  if (!(inches > 0)) return 0;
  double cm = inches * 2.54 + 0.5;
  if (cm >= 4294967295.0) return UINT32_MAX;
  return static_cast<std::uint32_t>(cm);
}

std::string DescribeRule(const RULE_DATA& rule, Measure measure) {
  std::string text;
  if (rule.isElse) text += "otherwise ";
  if (rule.testType != kTestAlways) {
    auto shown = [&](std::uint32_t v) {
      return ShownAsLength(rule.testType) && measure == Measure::kInches ? CentimetresToInches(v)
                                                                         : v;
    };
    text += "if ";
    text += Subject(rule);
    text += "is ";
    if (rule.invert) text += "not ";
    if (rule.minValue == rule.maxValue) {
      text += fmt::format("{} ", shown(rule.minValue));
    } else {
      text += fmt::format("between {} and {} ", shown(rule.minValue), shown(rule.maxValue));
    }
    text += "then ";
  }
  // ContinueTesting and unknown results add nothing, so a tested rule ends in "then "; kTestAlways
  // has no condition, e.g. "Classify as 3".
  switch (rule.resultType) {
    case kResultClassify: text += fmt::format("Classify as {}", rule.resultValue); break;
    case kResultNotAVehicle: text += "this is Not A Vehicle"; break;
    case kResultStopThisRule: text += "Leave This Test"; break;
    case kResultJumpToRule: text += fmt::format("Jump to rule #{}", rule.resultValue); break;
    default: break;
  }
  return text;
}

}  // namespace owb
