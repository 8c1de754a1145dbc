#pragma once
// The road layout and dwell settings as one processing run reads them: hose numbers translated
// to channels once, the lane mask of every channel, the dwell of every hose.

#include <array>
#include <cstdint>

#include "study/road_layout.h"

namespace owb {

struct ProcessingSettings;

struct RunLane {
  // Channels 1..4 of the lane's hoses (0 when the hose is not set or not mapped).
  int channelA = 0;
  int channelB = 0;
  int channelC = 0;  // covering pair of short/long layouts
  int channelD = 0;
  bool hasA = false;  // the layout names the hose
  bool hasB = false;
  bool hasC = false;
  bool hasD = false;
  std::int32_t spacingCm = 0;
  std::uint8_t bit = 0;  // 1 << (lane - 1)
};

struct RunLayout {
  int hoseCount = 0;  // laid hoses, 0..4: channels 1..hoseCount carry hits
  int laneCount = 0;  // 0..4
  std::array<RunLane, 4> lanes{};
  std::array<std::uint8_t, 4> laneMaskOfChannel{};  // by channel index (0 = A)
  std::array<double, 4> dwellOfHose{};              // seconds, by hose index (channel index)
  std::int32_t firstLaneSpacingCm = 0;
  std::int32_t dwellSplitLane = 0;  // the median split; 0 = none

  const RunLane& lane(int n) const { return lanes[static_cast<std::size_t>(n - 1)]; }
  // Index of a hose list (0..3) for a channel 1..4 that carries hits, else -1.
  int ListOfChannel(int channel) const {
    return channel >= 1 && channel <= hoseCount ? channel - 1 : -1;
  }
};

// Channel 1..4 into which a hose 1..4 is plugged; 0 for any other hose number or map entry.
int ChannelOfHoseNumber(const LAYOUT_DATA& layout, std::int32_t hose);

// Reads the layout. The dwell split lane is the layout's median split: hoses whose first lane
// lies beyond it use dwellB, the others dwellA.
RunLayout ReadRunLayout(const LAYOUT_DATA& layout, const ProcessingSettings& processing);

}  // namespace owb
