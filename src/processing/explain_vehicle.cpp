/*
 * Builds a one-line reason for a vehicle's class from how it was made: vehicles made by a rule get
 * the chain of rule descriptions from their scheme, and unclassified ones get a fixed sentence
 * with their class.
 */
#include "processing/explain_vehicle.h"

#include <fmt/format.h>

#include <vector>

#include "schemes/describe_rule.h"

namespace owb {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The rule and the rules above it, top-level rule first.
std::string RulePath(const ClassificationScheme& scheme, RuleIndex rule, Measure measure) {
  const auto count = static_cast<RuleIndex>(scheme.rules.size());
  // An index outside the scheme's rules gives an empty path.
  if (rule < 0 || rule >= count) return {};
  std::vector<RuleIndex> path;
  // The bound keeps a damaged tree (a parent loop) from running forever.
  for (RuleIndex r = rule; r >= 0 && r < count && path.size() <= scheme.rules.size(); r = scheme.rule(r).parent) {
    path.push_back(r);
  }
  std::string text;
  // The walk collected the rule itself first, so it is read backwards to put the top-level rule
  // first, joined by " > ".
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!text.empty()) text += " > ";
    text += Trimmed(DescribeRule(scheme.rule(*it), measure));
  }
  return text;
}

}  // namespace

std::string ExplainVehicle(const VEHICLE_DATA& v, const ClassificationScheme* scheme, bool metric) {
  const Measure measure = metric ? Measure::kCentimetres : Measure::kInches;
  switch (v.madeBy) {
    case kMadeByRule:
      // Without a scheme a rule index has nothing to refer to, so vehicles made by a rule explain
      // as empty; an unknown madeBy also gives empty text.
      return scheme != nullptr ? RulePath(*scheme, v.rule, measure) : std::string();
    case kMadeByReclusterRule:
      return scheme != nullptr ? "re-clustered: " + RulePath(*scheme, v.rule, measure) : std::string();
    case kMadeByAlwaysClassify:
      return fmt::format("unclassified: always classified as class {}", v.vehicleClass);
    case kMadeByDivide:
      return scheme != nullptr
                 ? fmt::format("unclassified: axles divided by {:g} into class {}", scheme->divideBy, v.vehicleClass)
                 : fmt::format("unclassified: axles divided into class {}", v.vehicleClass);
    case kMadeByTable:
      return fmt::format("unclassified: class {} chosen from the percentage table", v.vehicleClass);
    default:
      return {};
  }
}

}  // namespace owb
