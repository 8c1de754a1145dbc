#pragma once
// A scheme's rule tree as a comma-separated table: one row per path from a top-level rule to a
// rule without sub-rules that ends evaluation (a class, "not a vehicle", or leaving the level),
// with the ranges the rules on the path test. For reading a scheme on paper or in a spreadsheet.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemes/classification_scheme.h"
#include "schemes/describe_rule.h"

namespace owb {

// The export's columns hold pairs 1..20 of each indexed test.
inline constexpr int kSchemeCsvPairs = 20;

// A range tested on a path (stored units: centimetres for spacings).
struct CsvRange {
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  bool operator==(const CsvRange&) const = default;
};

// One row: the class (0 for "not a vehicle"; for a path that leaves its level, the class is
// empty) and the ranges of the path.
struct SchemeCsvRow {
  std::optional<std::uint32_t> classNumber;
  std::optional<CsvRange> axles;
  std::optional<CsvRange> groups;
  std::optional<CsvRange> totalSpacing;
  bool special = false;
  std::array<std::optional<CsvRange>, kSchemeCsvPairs> spacings;
  std::array<std::optional<CsvRange>, kSchemeCsvPairs> groupAxles;
  std::array<std::optional<CsvRange>, kSchemeCsvPairs> groupSpacings;
};

// The rows of the scheme's rule tree, in the tree's order.
std::vector<SchemeCsvRow> FlattenSchemeRules(const ClassificationScheme& scheme);

// The whole table: a heading line, then one line per row, CR LF line ends; lengths in measure.
std::string SchemeCsvText(const ClassificationScheme& scheme, Measure measure);

// The export file's name for a scheme shown under shownName: "(*)" removed in any case, trimmed,
// made safe as a file name, plus ".csv". Empty when nothing is left of the name.
std::string SchemeCsvFileName(std::string_view shownName);

}  // namespace owb
