#pragma once
// The numbered entries of stored export and report settings: <Name><n> (kind) and
// LaneSelection<n> (lane mask) for n = 1..count, and the single bit-set value of older
// settings, <Name> without a number.

#include <string_view>

#include "exports/selection_entry.h"
#include "platform/registry_access.h"

namespace owb {

// Reads entries 1..count, stopping at the first missing kind; a missing lane mask is 0. An
// older bit-set value, when present, adds its converted entries.
SelectionEntries ReadSelectionEntries(const RegistryReader& in, std::string_view kindName,
                                      std::string_view countName);

// Writes the count and entries numbered from 1, and removes the older bit-set value.
void WriteSelectionEntries(const RegistryWriter& out, std::string_view kindName,
                           std::string_view countName, const SelectionEntries& entries);

}  // namespace owb
