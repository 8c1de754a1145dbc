/*
 * Converts the 419-byte legacy settings area to and from its field record, and rebuilds the
 * processing settings and a two-hose road layout from those fields. Reading and writing go through
 * the record's Transfer, whose fields add up to exactly 419 bytes. BuildLayoutFromLegacy clears
 * the layout before filling it, while BuildProcessingFromLegacy overwrites only the posted speed,
 * the dwells and the axle factors.
 */
#include "study/legacy_settings.h"

#include <algorithm>

namespace owb {

std::string LegacySettings::LaneName(int lane) const {
  // Lane must be 1 to 3 and maps to index lane - 1.
  const std::array<std::uint8_t, 32>& field = laneNames[static_cast<std::size_t>(lane - 1)];
  ByteReader in(field.data(), field.size());
  return in.Text(field.size());
}

void LegacySettings::SetLaneName(int lane, std::string_view name) {
  std::array<std::uint8_t, 32>& field = laneNames[static_cast<std::size_t>(lane - 1)];
  field.fill(0);
  // One byte always stays zero, so the field keeps a terminator: a 40-character name keeps only
  // its first 31.
  const std::size_t length = std::min(name.size(), field.size() - 1);
  std::copy_n(name.begin(), length, field.begin());
}

LegacySettings ReadLegacySettings(const LegacySettingsArea& area) {
  LegacySettings settings;
  ByteReader in(area.data(), area.size());
  ReadRecord(in, settings);
  return settings;
}

LegacySettingsArea WriteLegacySettings(const LegacySettings& settings) {
  ByteWriter out;
  WriteRecord(out, settings);
  LegacySettingsArea area{};
  // The record's fields write exactly 419 bytes, so the copy takes the whole output.
  std::copy_n(out.bytes().begin(), area.size(), area.begin());
  return area;
}

void BuildProcessingFromLegacy(const LegacySettings& stored, bool metric,
                               ProcessingSettings& processing) {
  const std::uint8_t posted = stored.postedSpeed;
  if (metric) {
    processing.postedSpeed = posted;
  } else {
    // 255 mph would not fit the km/h byte: the byte holds at most 255.
    const long kmh = static_cast<long>(posted * 1.609344);
    // The conversion truncates rather than rounds: 30 mph gives 48.28, stored as 48, and 200 mph
    // gives 321, capped at 255.
    processing.postedSpeed = static_cast<std::uint8_t>(std::min(kmh, 255L));
  }
  processing.dwellA = stored.dwellA;
  processing.dwellB = stored.dwellB;
  // Files of one dwell left the second at 0: it follows the first, as when read from any file.
  if (processing.dwellB == 0.0) processing.dwellB = processing.dwellA;
  for (std::size_t day = 0; day < 7; ++day) {
    const float factor = stored.axleFactors[day];
    // A stored factor of 0 becomes the default of 2 axles per vehicle.
    processing.axleFactors[day] = factor == 0.0f ? 2.0f : factor;
  }
}

void BuildLayoutFromLegacy(const LegacySettings& stored, bool metric, LAYOUT_DATA& layout) {
  layout.Clear();
  layout.hoseCount = 2;
  layout.hoses[0].enabled = 1;
  layout.hoses[1].enabled = 1;
  // Only the first swap value is tested; a nonzero value swaps channels 1 and 2 and keeps 3 and 4
  // in place.
  if (stored.swapValues[0] != 0) layout.channelMap = {2, 1, 3, 4};

  const std::int32_t flags = stored.layoutFlags;
  const std::string first = stored.LaneName(1);
  const std::string second = stored.LaneName(2);
  auto cross = [&layout](int hose, std::int32_t firstLane, std::int32_t lastLane) {
    layout.hoses[hose - 1].firstLane = firstLane;
    layout.hoses[hose - 1].lastLane = lastLane;
  };
  LANE_DATA& lane1 = layout.lanes[0];
  LANE_DATA& lane2 = layout.lanes[1];

  // The flags are tested in this order, so when several bits are set, short/long wins over
  // one-hose and one-hose wins over hose-per-lane.
  if (flags & legacy::kShortLongHoses) {
    // The short hose crosses the near lane, the long one both: lane 2 is long minus short.
    layout.laneCount = 2;
    cross(1, 1, 1);
    cross(2, 1, 2);
    lane1.enabled = 1;
    lane1.hoseA = 1;
    lane1.name = first;
    lane2.enabled = 1;
    lane2.hoseA = 2;
    lane2.hoseC = 1;
    lane2.name = second;
  } else if (flags & legacy::kOneHose) {
    layout.hoses[1].enabled = 0;
    layout.laneCount = 1;
    cross(1, 1, 1);
    cross(2, 1, 1);
    lane1.enabled = 1;
    lane1.hoseA = 1;
    // With the two-lane bit set and two different lane names, the single lane stands for both
    // lanes and is named Total.
    lane1.name = (flags & legacy::kTwoLanes) && first != second ? std::string("Total") : first;
  } else if (flags & legacy::kHosePerLane) {
    layout.laneCount = 2;
    layout.medianLanes = 1;
    cross(1, 1, 1);
    cross(2, 2, 2);
    lane1.enabled = 1;
    lane1.hoseA = 1;
    lane1.name = first;
    lane2.enabled = 1;
    lane2.hoseA = 2;
    lane2.name = second;
  } else {
    // A hose pair over one lane, or over two lanes travelled in opposite directions.
    const std::int32_t spacing = stored.spacing;
    if (spacing > 0) layout.SetAllSpacings(metric, spacing);
    layout.laneCount = (flags & legacy::kTwoLanes) ? 2 : 1;
    cross(1, 1, layout.laneCount);
    cross(2, 1, layout.laneCount);
    if (layout.laneCount == 1) {
      lane1.enabled = 1;
      lane1.hoseA = 1;
      lane1.hoseB = 2;
      lane1.name = first;
    } else {
      // The two lanes take the hoses in opposite order, with hose 1 as A for lane 2 and hose 2 as
      // A for lane 1, and the first stored name goes to lane 2.
      lane2.enabled = 1;
      lane2.hoseA = 1;
      lane2.hoseB = 2;
      lane2.name = first;
      lane1.enabled = 1;
      lane1.hoseA = 2;
      lane1.hoseB = 1;
      lane1.name = second;
    }
  }
}

}  // namespace owb
