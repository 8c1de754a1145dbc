/*
 * Turns a run's totals into percent quality figures. DataQuality weighs used against unused hits,
 * ClassificationQuality weighs unclassified clusters against paired plus added ones, and
 * ChannelQuality compares the decoded hit counts of each lane's two hoses, found through the
 * layout's channel map.
 */
#include "processing/quality_figures.h"

#include <algorithm>

namespace owb {
namespace {

// Returns 0 when the larger value is below 1, which also avoids dividing by zero. For example, 30
// and 40 give 30 / 40 * 100 = 75.
double SmallerOverLarger(double a, double b) {
  const double larger = std::max(a, b);
  if (larger < 1) return 0.0;
  return std::min(a, b) / larger * 100.0;
}

// The channel (1..4) a 1-based hose is plugged into, or 0.
int ChannelOfHose(const LAYOUT_DATA& layout, std::int32_t hose) {
  if (hose < 1 || hose > static_cast<std::int32_t>(layout.channelMap.size())) return 0;
  const std::int32_t channel = layout.channelMap[static_cast<std::size_t>(hose - 1)];
  return channel >= 1 && channel <= 4 ? channel : 0;
}

}  // namespace

double DataQuality(const COUNTER_DATA& totals) {
  const double unused = totals[totals_slot::kUnusedHits];
  const double used = totals[totals_slot::kUsedHits];
  // No hits at all gives 0. For example, 25 unused and 75 used give 100 - 25 = 75.
  if (unused + used == 0) return 0.0;
  return 100.0 - unused / (unused + used) * 100.0;
}

double ClassificationQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout) {
  using totals_slot::LaneClusters;
  using totals_slot::LaneClustersAdded;
  using totals_slot::LaneUnclassified;
  if (layout.laneCount <= 1) {
    // With no paired clusters on lane 1 the figure is 0, even if re-clustering added some.
    if (totals[LaneClusters(1)] < 1) return 0.0;
    return 100.0 - static_cast<double>(totals[LaneUnclassified(1)]) /
                       (static_cast<double>(totals[LaneClusters(1)]) +
                        totals[LaneClustersAdded(1)]) *
                       100.0;
  }
  if (static_cast<double>(totals[LaneClusters(1)]) + totals[LaneClusters(2)] < 1) return 0.0;
  const double unclassified =
      static_cast<double>(totals[LaneUnclassified(1)]) + totals[LaneUnclassified(2)];
  const double clusters = static_cast<double>(totals[LaneClusters(1)]) +
                          totals[LaneClustersAdded(1)] + totals[LaneClusters(2)] +
                          totals[LaneClustersAdded(2)];
  return 100.0 - unclassified / clusters * 100.0;
}

double ChannelQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout) {
  // Fewer than three hoses compare the first two channels' counts directly, without the channel
  // map.
  if (layout.hoseCount < 3) {
    return SmallerOverLarger(totals[totals_slot::HitsDecoded(0)],
                             totals[totals_slot::HitsDecoded(1)]);
  }
  double worst = 100.0;
  const int lanes = std::clamp(layout.laneCount, 0, static_cast<int>(layout.lanes.size()));
  for (int n = 0; n < lanes; ++n) {
    const LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(n)];
    const int a = ChannelOfHose(layout, lane.hoseA);
    const int b = ChannelOfHose(layout, lane.hoseB);
    // Skips a lane whose hose is out of range or maps to no channel 1..4; if every lane is
    // skipped, the result stays 100.
    if (a == 0 || b == 0) continue;
    // The int cast truncates the figure, so 66.7 becomes 66.
    const double figure = static_cast<int>(
        SmallerOverLarger(totals[totals_slot::HitsDecoded(a - 1)],
                          totals[totals_slot::HitsDecoded(b - 1)]));
    worst = std::min(worst, figure);
  }
  return worst;
}

}  // namespace owb
