/*
 * Holds the one table of export and report kinds. KindTable returns the whole table and FindKind
 * looks a row up by kind. FindKind returns a pointer into the static array, so it stays valid for
 * as long as the program runs.
 */
#include "exports/export_kinds.h"

#include <array>

namespace owb {
namespace {

// The columns follow KindInfo: kind, grid heading, file-filter name, WSDOT extension, CSV suffix
// and whether the kind has per-lane rows.
constexpr std::array<KindInfo, 10> kKinds = {{
    {kKindVolume, "Volume", "Volume", "vol", "-VOL", true},
    {kKindAxleVolume, "Axle Volume", "Axle Volume", "axl", "-VOLAXL", true},
    {kKindClass, "Classifications", "Class", "cls", "-CLS", true},
    {kKindSpeed, "Speeds", "Speed", "spd", "-SPD", true},
    {kKindVehicleList, "Vehicle List", "Vehicle List", "tsv", "-TIMVEH", false},
    {kKindHoseHitList, "Hose Hit List", "Hose Hit List", "tsh", "-TIMAXL", false},
    {kKindAllInOne, "All-In-One", "All-In-One", "all", "-ALL", false},
    {kKindGap, "Gaps", "Gap", "gap", "-GAP", true},
    {kKindWeeklyVolume, "Weekly Volume", "Weekly", "wk", "-WEEK", false},
    {kKindSpeedEnforcement, "Speed Enforcement", "Speed Enforcement", "spe", "-SPEED", true},
}};

}  // namespace

std::span<const KindInfo> KindTable() {
  return kKinds;
}

const KindInfo* FindKind(std::int32_t kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

// Volume, axle volume, hose hit list and weekly volume fall through to false, as does any value
// that is not a kind.
bool KindNeedsClassification(std::int32_t kind) {
  switch (kind) {
    case kKindClass:
    case kKindSpeed:
    case kKindVehicleList:
    case kKindAllInOne:
    case kKindGap:
    case kKindSpeedEnforcement:
      return true;
    default:
      return false;
  }
}

}  // namespace owb
