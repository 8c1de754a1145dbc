#pragma once
// The stored entries of export and report settings: the count, then <Kind><n> (kind) and
// LaneSelection<n> (lane mask) for n = 1..count, and the single bit-set value of older settings,
// <Kind> without a number, which is read once more and removed when the settings are saved.

#include <string_view>

#include "settings/registry_fields.h"
#include "settings/selection_entry.h"

namespace owb {

// Older entries converted from the bit-set value are added after the numbered ones, as long as
// the selection has room.
struct OldSelectionBits {
  void Load(std::int32_t bits, SelectionEntries& entries) const {
    for (const SelectionEntry& entry : ConvertOldSelection(bits)) {
      if (static_cast<int>(entries.size()) >= kMaxSelectionEntries) break;
      entries.push_back(entry);
    }
  }
};

template <typename Fields, typename Entries>
void SelectionFields(Fields& f, Entries& entries, std::string_view kindName,
                     std::string_view countName) {
  f.List(countName, entries, kMaxSelectionEntries, [kindName](auto& g, auto& entry, int n) {
    // An entry without its kind ends the list; a missing lane mask is no lane given.
    if (!g.Value(Numbered(kindName, n), kInt, entry.kind)) return false;
    g.Value(Numbered("LaneSelection", n), kInt, entry.laneMask);
    return true;
  });
  f.Retired(kindName, kInt, entries, OldSelectionBits{});
}

}  // namespace owb
