#pragma once
// The one-line text of a rule, as the editor's rule tree and scheme exports show it.

#include <cstdint>
#include <string>

#include "schemes/classification_scheme.h"

namespace owb {

enum class Measure { kInches, kCentimetres };

// Nearest whole inch of a length in centimetres.
std::uint32_t CentimetresToInches(std::uint32_t cm);
// Centimetres of a length entered in inches; a whole number of inches shows again unchanged.
std::uint32_t InchesToCentimetres(double inches);

// e.g. "if Num Axles is 2 then Classify as 3",
//      "otherwise if Axle Spacing #1 is not between 118 and 157 then Leave This Test".
std::string DescribeRule(const RULE_DATA& rule, Measure measure);

}  // namespace owb
