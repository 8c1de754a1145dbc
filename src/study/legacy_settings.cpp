#include "study/legacy_settings.h"

#include <algorithm>

namespace owb {

std::int32_t LegacyI32(const LegacySettingsArea& area, std::size_t offset) {
  ByteReader in(area.data() + offset, 4);
  return in.I32();
}

void SetLegacyI32(LegacySettingsArea& area, std::size_t offset, std::int32_t value) {
  ByteWriter out;
  out.I32(value);
  std::copy(out.bytes().begin(), out.bytes().end(),
            area.begin() + static_cast<std::ptrdiff_t>(offset));
}

double LegacyF64(const LegacySettingsArea& area, std::size_t offset) {
  ByteReader in(area.data() + offset, 8);
  return in.F64();
}

void SetLegacyF64(LegacySettingsArea& area, std::size_t offset, double value) {
  ByteWriter out;
  out.F64(value);
  std::copy(out.bytes().begin(), out.bytes().end(),
            area.begin() + static_cast<std::ptrdiff_t>(offset));
}

float LegacyF32(const LegacySettingsArea& area, std::size_t offset) {
  ByteReader in(area.data() + offset, 4);
  return in.F32();
}

void SetLegacyF32(LegacySettingsArea& area, std::size_t offset, float value) {
  ByteWriter out;
  out.F32(value);
  std::copy(out.bytes().begin(), out.bytes().end(),
            area.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string LegacyLaneName(const LegacySettingsArea& area, int lane) {
  ByteReader in(area.data() + legacy::kLaneNames + (lane - 1) * legacy::kLaneNameSize,
                legacy::kLaneNameSize);
  return in.Text(legacy::kLaneNameSize);
}

void SetLegacyDefaultAxleFactors(LegacySettingsArea& area) {
  for (std::size_t day = 0; day < 7; ++day)
    SetLegacyF32(area, legacy::kAxleFactors + 4 * day, 2.0f);
}

void BuildProcessingFromLegacy(const LegacySettingsArea& area, bool metric,
                               ProcessingSettings& processing) {
  const std::uint8_t posted = area[legacy::kPostedSpeed];
  if (metric) {
    processing.postedSpeed = posted;
  } else {
    // 255 mph would not fit the km/h byte: the byte holds at most 255.
    const long kmh = static_cast<long>(posted * 1.609344);
    processing.postedSpeed = static_cast<std::uint8_t>(std::min(kmh, 255L));
  }
  processing.dwellA = LegacyF64(area, legacy::kDwellA);
  processing.dwellB = LegacyF64(area, legacy::kDwellB);
  // Files of one dwell left the second at 0: it follows the first, as when read from any file.
  if (processing.dwellB == 0.0) processing.dwellB = processing.dwellA;
  for (std::size_t day = 0; day < 7; ++day) {
    const float factor = LegacyF32(area, legacy::kAxleFactors + 4 * day);
    processing.axleFactors[day] = factor == 0.0f ? 2.0f : factor;
  }
}

void BuildLayoutFromLegacy(const LegacySettingsArea& area, bool metric, LAYOUT_DATA& layout) {
  layout.Clear();
  layout.hoseCount = 2;
  layout.hoses[0].enabled = 1;
  layout.hoses[1].enabled = 1;
  if (LegacyI32(area, legacy::kSwapValues) != 0) layout.channelMap = {2, 1, 3, 4};

  const std::int32_t flags = LegacyI32(area, legacy::kLayoutFlags);
  const std::string first = LegacyLaneName(area, 1);
  const std::string second = LegacyLaneName(area, 2);
  auto cross = [&layout](int hose, std::int32_t firstLane, std::int32_t lastLane) {
    layout.hoses[hose - 1].firstLane = firstLane;
    layout.hoses[hose - 1].lastLane = lastLane;
  };
  LANE_DATA& lane1 = layout.lanes[0];
  LANE_DATA& lane2 = layout.lanes[1];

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
    const std::int32_t spacing = LegacyI32(area, legacy::kSpacing);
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
