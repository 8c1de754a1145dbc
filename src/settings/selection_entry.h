#pragma once
// One chosen report or export: its kind and the lanes it covers.

#include <cstdint>
#include <vector>

namespace owb {

// Kinds shared by exports, reports, file naming and the command line.
enum ExportKind : std::int32_t {
  kKindVolume = 1,
  kKindAxleVolume = 2,
  kKindClass = 4,
  kKindSpeed = 8,
  kKindVehicleList = 16,
  kKindHoseHitList = 32,
  kKindAllInOne = 64,
  kKindGap = 128,
  kKindWeeklyVolume = 256,
  kKindSpeedEnforcement = 512,
};

// Lane masks: bits 0..3 for lanes 1..4, bit 31 for the total of all lanes; 0 = no lane given.
inline constexpr std::uint32_t kLaneTotal = 0x80000000u;

// Entries a selection holds at most.
inline constexpr int kMaxSelectionEntries = 256;

struct SelectionEntry {
  std::int32_t kind = 0;
  std::uint32_t laneMask = 0;

  bool operator==(const SelectionEntry&) const = default;
};

using SelectionEntries = std::vector<SelectionEntry>;

// Entries from the single bit-set value of older settings (the kind's value name without a
// number).
SelectionEntries ConvertOldSelection(std::int32_t bits);

}  // namespace owb
