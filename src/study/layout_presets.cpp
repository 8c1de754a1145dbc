/*
 * Holds the ten preset road layouts in one constant table and answers lookups on it by entry
 * number, command-line keyword or preset arguments. LayoutSelectionList builds the entries a
 * counter may be offered for its channel count, each with a layout from Build and a grid cell,
 * then tracks one selection by entry number. Fill must run before Select, SelectMatching or
 * SelectedEntry, since those search only the filled entries, and each Fill clears the selection.
 */
#include "study/layout_presets.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace owb {
namespace {

constexpr const char kVolume[] =
    "Volume Only Data\r\n\r\nVolume setups just count hose hits (axles of vehicles) and divide by "
    "2 (or any number you specify as \"Axles/Vehicle\").";
constexpr const char kClassification[] =
    "Classification, Speed, and Volume Data\r\n\r\nClassification type setups will allow you to "
    "get vehicle classifications, speeds, and volume data based on actual vehicles.\r\n\r\nYou "
    "will need to use equal length hoses and the spacing will need to be accurately measured "
    "between them.";
constexpr const char kShortLongText[] =
    "Volume Only Data using Short/Long hoses\r\n\r\nThis is a volume setup that counts hose hits "
    "(axles of vehicles) and divides by 2 (or any number you specify as \"Axles/Vehicle\")."
    "\r\n\r\nWith short hose/long hose setups you can get counts for each lane.  The software "
    "will automatically subtract the shorter hose form the longer hose to get the hits in a lane "
    "before dividing by axles/vehicle.";
// FullDescription appends this note to entry 5, two equal hoses over two lanes; entry 9 gets the
// heavy-traffic note and every other entry an empty note.
constexpr const char kOneLaneAdvice[] =
    "\r\n\r\nThis hose configuration is NOT recommended.  For the most accurate classifications it "
    "is recommended to lay the hoses across only one lane of traffic.";
constexpr const char kHeavyTrafficNote[] =
    "\r\n\r\nThis hose configuration may have problems in heavy traffic.";

// clang-format off
constexpr std::array<LayoutPreset, 10> kPresets{{
    {1, 1, "1 hose\r\n1 lane", kVolume, "", {kOneHosePerLane, 1, 1, false}, "single"},
    {2, 2, "2 hoses\r\n2 lanes with median", kVolume, "", {kOneHosePerLane, 2, 2, true}, "median"},
    {3, 2, "2 hoses (short/long)\r\n2 lanes", kShortLongText, "", {kShortLong, 2, 2, false},
     "short-long"},
    {4, 2, "2 hoses (equal length)\r\n1 lane", kClassification, "", {kHosePairs, 1, 2, false},
     "dual"},
    {5, 2, "2 hoses (equal length)\r\n2 lanes", kClassification, kOneLaneAdvice,
     {kHosePairs, 2, 2, false}, "dual-multi"},
    {6, 3, "3 hoses (short/long)\r\n3 lanes", kShortLongText, "", {kShortLong, 3, 3, false},
     "short-long-3"},
    {7, 4, "4 hoses (short/long)\r\n4 lanes", kShortLongText, "", {kShortLong, 4, 4, false},
     "short-long-4"},
    {8, 4, "4 hoses (short/long)\r\n4 lanes with median", kShortLongText, "",
     {kShortLong, 4, 4, true}, "median-short-long"},
    {9, 4, "4 hoses (equal length)\r\n2 lanes", kClassification, kHeavyTrafficNote,
     {kHosePairs, 2, 4, false}, nullptr},
    {10, 4, "4 hoses (equal length)\r\n2 lanes with median", kClassification, "",
     {kHosePairs, 2, 4, true}, "median-dual"},
}};
// clang-format on

}  // namespace

// The hose count is set before the preset is applied, so one entry can yield different layouts for
// a 2- and a 4-channel counter; SelectMatching compares against these built layouts.
LAYOUT_DATA LayoutPreset::Build(std::int32_t channelCount) const {
  LAYOUT_DATA layout;
  layout.SetHoseCount(channelCount);
  layout.ApplyPreset(args.type, args.lanes, args.hoses, args.median);
  return layout;
}

std::span<const LayoutPreset> LayoutPresets() {
  return kPresets;
}

const LayoutPreset* LayoutPresetByEntry(int entry) {
  // The table holds entries 1 to 10 in order, so entry n sits at index n - 1; a number outside 1
  // to 10 gives null.
  if (entry < 1 || entry > static_cast<int>(kPresets.size())) return nullptr;
  return &kPresets[entry - 1];
}

const LayoutPreset* LayoutPresetByName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Entry 9 has no keyword and is skipped; every keyword in the table is lower case, so lowering
  // the argument alone makes the match case-insensitive.
  for (const LayoutPreset& p : kPresets) {
    if (p.commandLineName != nullptr && lower == p.commandLineName) return &p;
  }
  return nullptr;
}

const LayoutPreset* LayoutPresetByArgs(const LayoutPresetArgs& args) {
  // The arguments of the ten entries all differ, so at most one entry can match.
  for (const LayoutPreset& p : kPresets) {
    if (p.args == args) return &p;
  }
  return nullptr;
}

void LayoutSelectionList::Fill(std::int32_t channelCount) {
  entries_.clear();
  selected_ = 0;
  for (const LayoutPreset& p : kPresets) {
    if (channelCount < p.minChannels) continue;
    const int cell = static_cast<int>(entries_.size());
    // The cell counts only offered entries and fills rows left to right: with 2 channels, entries
    // 1 to 5 are offered and entry 5 lands in column 0, row 1.
    entries_.push_back({&p, p.Build(channelCount), cell % kColumns, cell / kColumns});
  }
}

void LayoutSelectionList::Select(int entry) {
  selected_ = 0;
  for (const Entry& e : entries_) {
    // An entry number that is not among the offered entries leaves the selection at 0.
    if (e.preset->entry == entry) selected_ = entry;
  }
}

int LayoutSelectionList::SelectMatching(const LAYOUT_DATA& layout) {
  selected_ = 0;
  for (const Entry& e : entries_) {
    if (e.layout == layout) {
      selected_ = e.preset->entry;
      break;
    }
  }
  return selected_;
}

const LayoutSelectionList::Entry* LayoutSelectionList::SelectedEntry() const {
  for (const Entry& e : entries_) {
    if (e.preset->entry == selected_) return &e;
  }
  return nullptr;
}

}  // namespace owb
