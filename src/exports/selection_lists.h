#pragma once
// The fixed lists of the selection dialog, each entry with the text shown and the code it
// stands for.

#include <cstdint>
#include <span>
#include <string_view>

namespace owb {

struct ListEntry {
  std::string_view text;
  std::int32_t code;
};

// "1 Min" ... "60 Min", code the minutes.
std::span<const ListEntry> IntervalList();
// The list index of an interval; 0 (the first entry) for a value the list does not hold.
int IntervalListIndex(std::int32_t minutes);

std::span<const ListEntry> TimestampFormatList();
std::span<const ListEntry> AdtCalculationList();
std::span<const ListEntry> WeekStartList();  // "First day of data", "Sunday" ... "Saturday"

// ODOT and MnDOT: "Direction 1:" ("2-Way" and the eight directions), "Direction 2:" ("None" and
// the eight directions), the "# Lanes:" digits and the lane configuration codes.
std::span<const ListEntry> OdotDirection1List();
std::span<const ListEntry> OdotDirection2List();
std::span<const ListEntry> DigitList();  // "0" ... "9", used for "# Lanes:" and "LN:"
std::span<const ListEntry> LaneConfigurationList();
inline constexpr std::string_view kNoLaneConfiguration = "000000";

// INDOT: "POS" and "NEG".
std::span<const ListEntry> IndotDirectionList();

// TMG: directions of travel (" - Select -" is -1), State FIPS codes, functional
// classifications and restrictions (each led by " - Please make selection -", code -1).
std::span<const ListEntry> TmgDirectionList();
std::span<const ListEntry> StateFipsList();
std::span<const ListEntry> FunctionalClassList();
std::span<const ListEntry> RestrictionList();

inline constexpr std::int32_t kNotChosen = -1;

}  // namespace owb
