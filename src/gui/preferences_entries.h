#pragma once
// What the preferences dialog makes of the numbers typed into it: the default hose spacing in
// the user's units, the default dwell in milliseconds and the folders.

#include <cstdint>
#include <string>
#include <string_view>

namespace owb {

// The spacing as the dialog shows it: centimetres with metric units, otherwise inches to one
// decimal (trailing ".0" left out), so that saving the shown text gives back the same spacing.
std::string HoseSpacingEntry(std::int32_t spacingCm, bool metric);
// The spacing in centimetres for a typed entry: centimetres with metric units, inches
// otherwise (truncate(inches x 2.54 + 0.5)); an entry that is not a positive number keeps
// previousCm.
std::int32_t HoseSpacingFromEntry(std::string_view entry, bool metric, std::int32_t previousCm);

// The dwell in whole milliseconds (truncated) as the dialog shows it.
std::int32_t DwellMilliseconds(double dwellSeconds);
// The dwell in seconds for a typed entry in milliseconds: an entry equal to the shown whole
// milliseconds keeps the exact dwell; so does one that is not a positive number (a dwell of 0
// would leave every echo in the data).
double DwellFromEntry(std::string_view entry, double previousSeconds);

// A folder as typed, trimmed and without a trailing separator (unless it is a single character).
std::string FolderEntry(std::string_view typed);

}  // namespace owb
