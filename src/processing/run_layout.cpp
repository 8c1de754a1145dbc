/*
 * Builds a RunLayout from the stored layout: each of the four lanes gets its bit, which hoses are
 * set, their channels and spacing; channels of counted lanes collect lane bits, and each hose gets
 * dwellA or dwellB by the median split.
 */
#include "processing/run_layout.h"

#include <algorithm>

#include "study/device_data.h"

namespace owb {
namespace {

// Keeps the hose and lane counts within 0..4, the size of the fixed arrays.
int Clamp04(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 4); }

}  // namespace

int ChannelOfHoseNumber(const LAYOUT_DATA& layout, std::int32_t hose) {
  const std::int32_t channel = layout.ChannelOfHose(hose);
  return channel >= 1 && channel <= 4 ? channel : 0;
}

RunLayout ReadRunLayout(const LAYOUT_DATA& layout, const ProcessingSettings& processing) {
  RunLayout run;
  run.hoseCount = Clamp04(layout.hoseCount);
  run.laneCount = Clamp04(layout.laneCount);
  run.firstLaneSpacingCm = layout.lanes[0].spacingCm;
  for (int n = 1; n <= 4; ++n) {
    const LANE_DATA& src = layout.lanes[static_cast<std::size_t>(n - 1)];
    RunLane& lane = run.lanes[static_cast<std::size_t>(n - 1)];
    lane.bit = static_cast<std::uint8_t>(1u << (n - 1));
    lane.hasA = src.hoseA != 0;
    lane.hasB = src.hoseB != 0;
    lane.hasC = src.hoseC != 0;
    lane.hasD = src.hoseD != 0;
    lane.channelA = ChannelOfHoseNumber(layout, src.hoseA);
    lane.channelB = ChannelOfHoseNumber(layout, src.hoseB);
    lane.channelC = ChannelOfHoseNumber(layout, src.hoseC);
    lane.channelD = ChannelOfHoseNumber(layout, src.hoseD);
    lane.spacingCm = src.spacingCm;
    if (n <= run.laneCount) {
      // Only lanes up to laneCount mark their channels, and only through hoses A and B; for
      // example lane 2 with hose A on channel 3 sets bit 2 in laneMaskOfChannel[2].
      if (lane.channelA != 0) run.laneMaskOfChannel[static_cast<std::size_t>(lane.channelA - 1)] |= lane.bit;
      if (lane.channelB != 0) run.laneMaskOfChannel[static_cast<std::size_t>(lane.channelB - 1)] |= lane.bit;
    }
  }
  const std::int32_t splitLane = layout.medianLanes;
  run.dwellSplitLane = splitLane;
  for (int h = 0; h < 4; ++h) {
    double dwell = processing.dwellA;
    // With a median split of 1, a hose whose first lane is 2 uses dwellB; with no split every hose
    // uses dwellA.
    if (splitLane != 0 && layout.HoseOnChannel(h + 1)->firstLane > splitLane) {
      dwell = processing.dwellB;
    }
    run.dwellOfHose[static_cast<std::size_t>(h)] = dwell;
  }
  return run;
}

}  // namespace owb
