#pragma once
// Where the hoses of a layout lie along the road and which of them a vehicle in each lane
// strikes, in the order it meets them.

#include <array>
#include <cstdint>
#include <vector>

#include "study/road_layout.h"

namespace owb::trafficgen {

struct HoseStrike {
  int channel = 0;              // 0 = A .. 3 = D
  std::int32_t offsetCm = 0;    // along the lane's travel direction, from the lane's reference hose
};

struct LaneGeometry {
  bool enabled = false;
  int direction = 1;            // +1 or -1 along the road; lanes beyond a median travel the other way
  std::vector<HoseStrike> strikes;  // in the order a vehicle meets them
  std::int32_t zoneCm = 0;      // from the first to the last hose struck
};

struct RoadGeometry {
  int laneCount = 0;
  std::array<LaneGeometry, 4> lanes;
  std::array<bool, 4> channelLaid{};   // a laid hose is plugged into the channel
  std::array<std::int32_t, 4> hosePositionCm{};  // by hose number - 1
};

// Places the hoses of a layout: each hose pair of a speed lane lies its spacing apart so that the
// lane's hose A is struck first; a pair that serves no lane placed so far starts two spacings
// downstream of the last one; hoses of count-only lanes lie 50 cm apart. A lane's reference hose
// is its hose A, or the first hose it crosses when it has none.
RoadGeometry PlaceHoses(const LAYOUT_DATA& layout);

}  // namespace owb::trafficgen
