#pragma once
// The names of the batch options the program knows, and which of them take a value. Shared by
// the joining of shell words (a slash word that is no option can be a value, such as a device
// path) and by the warnings about what the line holds.

#include <string_view>

namespace owb {

// Whether name (without its slash, any case) is a batch option.
bool IsBatchOption(std::string_view name);

// Whether the batch option name is followed by a value (/C's is optional).
bool BatchOptionTakesValue(std::string_view name);

}  // namespace owb
