#pragma once
// The preset road layouts offered by the layout selection dialog, the preferences and the
// command line: one table with the caption, description and preset arguments of each entry,
// the channel count a counter needs to be offered it, and its command-line name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "study/road_layout.h"

namespace owb {

struct LayoutPresetArgs {
  std::int32_t type = kHosePairs;
  std::int32_t lanes = 1;
  std::int32_t hoses = 2;
  bool median = false;

  bool operator==(const LayoutPresetArgs&) const = default;
};

struct LayoutPreset {
  int entry;            // 1-based number in the selection list
  int minChannels;      // offered to counters with at least this many channels
  const char* caption;  // two lines, CR LF between them
  const char* description;
  const char* descriptionNote;  // appended to the description; empty when none
  LayoutPresetArgs args;
  const char* commandLineName;  // lower case; null when the command line has no name for it

  std::string FullDescription() const { return std::string(description) + descriptionNote; }
  // The entry's layout for a counter with the given channel count, built on an empty layout.
  LAYOUT_DATA Build(std::int32_t channelCount) const;
};

// All ten entries in list order.
std::span<const LayoutPreset> LayoutPresets();

// The entry with the given 1-based number; null when there is none.
const LayoutPreset* LayoutPresetByEntry(int entry);

// The entry of a command-line keyword (compared in lower case); null for an unknown keyword.
const LayoutPreset* LayoutPresetByName(std::string_view name);

// The first entry with the given preset arguments (as the preferences store default layouts);
// null when no entry has them.
const LayoutPreset* LayoutPresetByArgs(const LayoutPresetArgs& args);

// The layout selection list's data for a counter with n channels: the entries it offers with
// their layouts, the grid cell of each and the selected entry. Drawing is the window's business.
class LayoutSelectionList {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 3;

  struct Entry {
    const LayoutPreset* preset;
    LAYOUT_DATA layout;
    int column;
    int row;
  };

  void Fill(std::int32_t channelCount);
  const std::vector<Entry>& entries() const { return entries_; }
  // 1-based preset entry number of the selection; 0 = none.
  int selected() const { return selected_; }
  void Select(int entry);
  // Selects the entry whose layout equals the given one (the study's current layout); none
  // when no entry does. Returns the selection.
  int SelectMatching(const LAYOUT_DATA& layout);
  const Entry* SelectedEntry() const;

 private:
  std::vector<Entry> entries_;
  int selected_ = 0;
};

}  // namespace owb
