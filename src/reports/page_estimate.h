#pragma once
// How many pages the selected reports will roughly fill, and the warning shown before printing
// a large one.

#include <cstdint>
#include <string>

#include "settings/range_selection.h"

namespace owb {

// Above this many pages the user is asked before printing.
inline constexpr std::int32_t kLargeReportPages = 20;

inline constexpr const char kLargeReportTitle[] = "WARNING: Large report, continue?";
inline constexpr const char kNoReportsTitle[] = "No reports selected";
inline constexpr const char kNoReportsText[] = "No reports were selected!  Nothing will be printed.";

// The approximate page count of the range selection's report entries. defaultSections stands
// for an entry without lanes (the study's lane count plus the total). 0 when the range ends
// before it starts.
std::int32_t EstimateReportPages(const RangeSelection& range, int defaultSections);

// The text of the large-report warning (Yes continues, No cancels).
std::string LargeReportText(std::int32_t pages);

}  // namespace owb
