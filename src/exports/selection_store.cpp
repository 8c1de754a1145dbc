/*
 * Stores numbered selection entries through the registry reader and writer, with the count held to
 * 0..kMaxSelectionEntries on both read and write. Reading appends the converted older bit-set
 * value, when present, after the numbered entries. Writing deletes that value, so after a save it
 * is no longer merged into the next read.
 */
#include "exports/selection_store.h"

#include <algorithm>
#include <string>

namespace owb {

SelectionEntries ReadSelectionEntries(const RegistryReader& in, std::string_view kindName,
                                      std::string_view countName) {
  SelectionEntries entries;
  std::int32_t count = 0;
  in.Read(countName, count);
  // A negative or oversized stored count is clamped rather than trusted for the loop bound.
  count = std::clamp(count, 0, kMaxSelectionEntries);
  for (std::int32_t n = 1; n <= count; ++n) {
    std::optional<std::int32_t> kind = in.Int(std::string(kindName) + std::to_string(n));
    // A missing kind ends the read, so numbered entries after a gap are dropped even when the
    // count says there are more.
    if (!kind) break;
    std::int32_t mask = 0;
    in.Read("LaneSelection" + std::to_string(n), mask);
    // The lane mask is stored as a signed 32-bit value and cast back here, so the high bit
    // survives the round trip.
    entries.push_back({*kind, static_cast<std::uint32_t>(mask)});
  }
  if (std::optional<std::int32_t> old = in.Int(kindName)) {
    for (const SelectionEntry& entry : ConvertOldSelection(*old)) {
      // Converted old entries only fill the room the numbered entries left under the cap.
      if (static_cast<int>(entries.size()) >= kMaxSelectionEntries) break;
      entries.push_back(entry);
    }
  }
  return entries;
}

void WriteSelectionEntries(const RegistryWriter& out, std::string_view kindName,
                           std::string_view countName, const SelectionEntries& entries) {
  // Removing the old value here stops a later read from appending its converted entries again on
  // top of the saved ones.
  out.Delete(kindName);
  const int count = std::min(static_cast<int>(entries.size()), kMaxSelectionEntries);
  out.Int(countName, count);
  for (int n = 1; n <= count; ++n) {
    const SelectionEntry& entry = entries[static_cast<std::size_t>(n - 1)];
    out.Int(std::string(kindName) + std::to_string(n), entry.kind);
    out.Int("LaneSelection" + std::to_string(n), static_cast<std::int32_t>(entry.laneMask));
  }
}

}  // namespace owb
