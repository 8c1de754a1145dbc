#include "processing/quality_figures.h"

#include <algorithm>

namespace owb {
namespace {

// Decoded hits of channel 1 (A) .. 4 (D) are kept in slots 4..7.
constexpr int kDecodedHitsSlot = 3;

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
  const double unused = totals[987];
  const double used = totals[988];
  if (unused + used == 0) return 0.0;
  return 100.0 - unused / (unused + used) * 100.0;
}

double ClassificationQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout) {
  if (layout.laneCount <= 1) {
    if (totals[989] < 1) return 0.0;
    return 100.0 - static_cast<double>(totals[1001]) /
                       (static_cast<double>(totals[989]) + totals[997]) * 100.0;
  }
  if (static_cast<double>(totals[989]) + totals[990] < 1) return 0.0;
  const double unclassified = static_cast<double>(totals[1001]) + totals[1002];
  const double clusters =
      static_cast<double>(totals[989]) + totals[997] + totals[990] + totals[998];
  return 100.0 - unclassified / clusters * 100.0;
}

double ChannelQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout) {
  if (layout.hoseCount < 3) {
    return SmallerOverLarger(totals[kDecodedHitsSlot + 1], totals[kDecodedHitsSlot + 2]);
  }
  double worst = 100.0;
  const int lanes = std::clamp(layout.laneCount, 0, static_cast<int>(layout.lanes.size()));
  for (int n = 0; n < lanes; ++n) {
    const LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(n)];
    const int a = ChannelOfHose(layout, lane.hoseA);
    const int b = ChannelOfHose(layout, lane.hoseB);
    if (a == 0 || b == 0) continue;
    const double figure = static_cast<int>(
        SmallerOverLarger(totals[kDecodedHitsSlot + a], totals[kDecodedHitsSlot + b]));
    worst = std::min(worst, figure);
  }
  return worst;
}

}  // namespace owb
