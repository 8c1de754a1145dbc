/*
 * Converts between a selection's lane mask and the section numbers of the class, speed and gap
 * tables, and picks which of the two forms each export file carries. FileValueFromLaneMask and
 * FileValueFromSection defer to WriterReadsSection for that choice.
 */
#include "exports/lane_section.h"

#include "settings/range_selection.h"
#include "settings/selection_entry.h"

namespace owb {

// Lanes are tested before the total bit. A mask naming lane 2 and the total gives 2; only a mask
// with none of bits 0 to 3 reaches the total test.
std::int32_t SectionOfLaneMask(std::uint32_t mask) {
  for (std::int32_t lane = 1; lane <= 4; ++lane) {
    if (mask & (1u << (lane - 1))) return lane;
  }
  return (mask & kLaneTotal) != 0 ? kTotalSectionNumber : 0;
}

std::uint32_t LaneMaskOfSection(std::int32_t section) {
  if (section >= 1 && section <= 4) return 1u << (section - 1);
  return section == kTotalSectionNumber ? kLaneTotal : 0u;
}

// Only four lane bits exist, so lanes past the fourth get none. A laneCount of 3 gives bits 0, 1
// and 2 plus the total; a laneCount of 1 gives bit 0 alone, with no total.
std::uint32_t LaneMaskOrEveryLane(std::uint32_t mask, int laneCount) {
  if (mask != 0) return mask;
  for (int lane = 0; lane < laneCount && lane < 4; ++lane) mask |= 1u << lane;
  if (laneCount > 1) mask |= kLaneTotal;
  return mask;
}

bool WriterReadsSection(std::int32_t exportType, std::int32_t kind) {
  return exportType == kExportCsv && (kind == kKindClass || kind == kKindSpeed || kind == kKindGap);
}

std::uint32_t FileValueFromLaneMask(std::int32_t exportType, std::int32_t kind,
                                    std::uint32_t mask) {
  if (WriterReadsSection(exportType, kind)) {
    return static_cast<std::uint32_t>(SectionOfLaneMask(mask));
  }
  return mask;
}

std::uint32_t FileValueFromSection(std::int32_t exportType, std::int32_t kind,
                                   std::int32_t section) {
  if (WriterReadsSection(exportType, kind)) return static_cast<std::uint32_t>(section);
  return LaneMaskOfSection(section);
}

}  // namespace owb
