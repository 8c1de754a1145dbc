#pragma once
// Small text helpers shared by every subsystem.

#include <string>
#include <string_view>

namespace owb {

// Removes blanks and control characters at both ends.
std::string_view TrimBlanksAndControls(std::string_view text);

// Converts decimal digits; an empty or invalid text gives 0 (as the old runtime's conversion).
long ParseDecimalOrZero(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

}  // namespace owb
