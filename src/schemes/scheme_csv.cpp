#include "schemes/scheme_csv.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <fmt/format.h>

#include "schemes/scheme_list.h"

namespace owb {
namespace {

// What the rules on a path, and the rules before them at each level, have set.
using Row = SchemeCsvRow;

std::optional<CsvRange>* PairSlot(std::array<std::optional<CsvRange>, kSchemeCsvPairs>& pairs,
                                  std::uint32_t n) {
  if (n < 1 || n > static_cast<std::uint32_t>(kSchemeCsvPairs)) return nullptr;
  return &pairs[n - 1];
}

// Adds one rule's own range and marks to the row. A range that has no column (a group, spacing
// or axle number beyond 20, or 0) marks the row as special instead, so that a reader looks at
// the rule itself.
void AddRule(Row& row, const RULE_DATA& rule) {
  const CsvRange range{rule.minValue, rule.maxValue};
  std::optional<CsvRange>* slot = nullptr;
  bool hasColumn = true;
  switch (rule.testType) {
    case kTestNumAxles: slot = &row.axles; break;
    case kTestNumGroups: slot = &row.groups; break;
    case kTestTotalAxleSpacing: slot = &row.totalSpacing; break;
    case kTestAxleSpacing: slot = PairSlot(row.spacings, rule.testIndex); break;
    case kTestGroupSpacing: slot = PairSlot(row.groupSpacings, rule.testIndex); break;
    case kTestNumAxlesInGroup: slot = PairSlot(row.groupAxles, rule.testIndex); break;
    case kTestAlways: hasColumn = false; break;
    default: break;  // "Spacing From First" and unknown tests have no column
  }
  if (slot) *slot = range;
  if ((!slot && hasColumn) || rule.invert || rule.isElse ||
      rule.resultType == kResultStopThisRule || rule.resultType == kResultJumpToRule) {
    row.special = true;
  }
}

void FlattenLevel(const ClassificationScheme& s, RuleIndex first, Row carried,
                  std::vector<Row>& rows, std::size_t& visits) {
  for (RuleIndex r = first; r != kNoRule && visits < s.rules.size(); r = s.rule(r).nextSibling) {
    ++visits;
    const RULE_DATA& rule = s.rule(r);
    Row path = carried;
    AddRule(path, rule);
    if (rule.resultType == kResultContinueTesting) {
      // Only its sub-rules can end such a path; without them the path gives no row.
      FlattenLevel(s, rule.firstSubRule, path, rows, visits);
    } else {
      // The rule ends evaluation when it passes, so its path ends here (sub-rules under it are
      // never tried).
      if (rule.resultType == kResultClassify) path.classNumber = rule.resultValue;
      if (rule.resultType == kResultNotAVehicle) path.classNumber = 0;
      rows.push_back(path);
    }
    // The rule's own ranges and marks carry over to the paths of the siblings after it.
    AddRule(carried, rule);
  }
}

// One output column: its heading and the cell of a row.
struct Column {
  std::string heading;
  std::function<std::optional<std::uint32_t>(const Row&)> cell;
};

using RangeOf = std::function<const std::optional<CsvRange>&(const Row&)>;

// The Min and Max columns of a range, or one column when every row's range is exact.
void AddRangeColumns(std::vector<Column>& columns, const std::vector<Row>& rows,
                     const RangeOf& range, const std::string& minHeading,
                     const std::string& maxHeading, const std::string& exactHeading,
                     const std::function<std::uint32_t(std::uint32_t)>& shown) {
  bool any = false;
  bool allExact = true;
  for (const Row& row : rows) {
    const auto& r = range(row);
    if (!r) continue;
    any = true;
    allExact = allExact && r->min == r->max;
  }
  if (!any) return;
  auto minCell = [range, shown](const Row& row) -> std::optional<std::uint32_t> {
    const auto& r = range(row);
    return r ? std::optional<std::uint32_t>(shown(r->min)) : std::nullopt;
  };
  auto maxCell = [range, shown](const Row& row) -> std::optional<std::uint32_t> {
    const auto& r = range(row);
    return r ? std::optional<std::uint32_t>(shown(r->max)) : std::nullopt;
  };
  if (allExact && !exactHeading.empty()) {
    columns.push_back({exactHeading, minCell});
  } else {
    columns.push_back({minHeading, minCell});
    columns.push_back({maxHeading, maxCell});
  }
}

std::string Trimmed(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::vector<SchemeCsvRow> FlattenSchemeRules(const ClassificationScheme& scheme) {
  std::vector<Row> rows;
  std::size_t visits = 0;
  FlattenLevel(scheme, scheme.firstRule, Row{}, rows, visits);
  return rows;
}

std::string SchemeCsvText(const ClassificationScheme& scheme, Measure measure) {
  const std::vector<Row> rows = FlattenSchemeRules(scheme);
  const auto asStored = [](std::uint32_t v) { return v; };
  const auto asLength = [measure](std::uint32_t cm) {
    return measure == Measure::kInches ? CentimetresToInches(cm) : cm;
  };

  std::vector<Column> columns;
  if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.classNumber; })) {
    columns.push_back({"Class", [](const Row& r) { return r.classNumber; }});
  }
  AddRangeColumns(columns, rows, [](const Row& r) -> const auto& { return r.axles; },
                  "Min Axles", "Max Axles", "# Axles", asStored);
  AddRangeColumns(columns, rows, [](const Row& r) -> const auto& { return r.groups; },
                  "Min Groups", "Max Groups", "# Groups", asStored);
  AddRangeColumns(columns, rows, [](const Row& r) -> const auto& { return r.totalSpacing; },
                  "Min Total Axle Spacing", "Max Total Axle Spacing", "", asLength);
  if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.special; })) {
    columns.push_back({"Special Rules", nullptr});
  }
  for (int n = 1; n <= kSchemeCsvPairs; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    AddRangeColumns(columns, rows, [i](const Row& r) -> const auto& { return r.spacings[i]; },
                    fmt::format("Spacing {} Min", n), fmt::format("Spacing {} Max", n), "",
                    asLength);
  }
  for (int n = 1; n <= kSchemeCsvPairs; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    AddRangeColumns(columns, rows, [i](const Row& r) -> const auto& { return r.groupAxles[i]; },
                    fmt::format("# Axles in Group {} Min", n),
                    fmt::format("# Axles in Group {} Max", n), fmt::format("# Axles in Group {}", n),
                    asStored);
  }
  for (int n = 1; n <= kSchemeCsvPairs; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    AddRangeColumns(columns, rows,
                    [i](const Row& r) -> const auto& { return r.groupSpacings[i]; },
                    fmt::format("Group Spacing {} Min", n), fmt::format("Group Spacing {} Max", n),
                    "", asLength);
  }

  std::string text;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c) text += ',';
    text += columns[c].heading;
  }
  text += "\r\n";
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c) text += ',';
      if (!columns[c].cell) {
        if (row.special) text += '*';
        continue;
      }
      if (const auto value = columns[c].cell(row)) text += fmt::format("{}", *value);
    }
    text += "\r\n";
  }
  return text;
}

std::string SchemeCsvFileName(std::string_view shownName) {
  std::string name(shownName);
  for (std::size_t at; (at = name.find("(*)")) != std::string::npos;) name.erase(at, 3);
  name = SafeSchemeFileName(Trimmed(name));
  if (name.empty()) return {};
  return name + ".csv";
}

}  // namespace owb
