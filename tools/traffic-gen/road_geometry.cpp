/*
 * Lays the layout's hoses out on one road axis in centimetres, then lists, for each enabled lane,
 * the laid hoses over it as signed offsets from its reference hose. A first pass over the lanes
 * places each speed lane's A/B pair and sets its travel direction. A second pass places the hoses
 * no lane used. A third pass builds the strike lists, which need every position fixed first.
 */
#include "traffic-gen/road_geometry.h"

#include <algorithm>
#include <optional>

namespace owb::trafficgen {
namespace {

bool ValidHose(std::int32_t hose) { return hose >= 1 && hose <= 4; }

}  // namespace

RoadGeometry PlaceHoses(const LAYOUT_DATA& layout) {
  RoadGeometry g;
  g.laneCount = std::clamp(layout.laneCount, 0, 4);
  const int hoseSlots = std::clamp(layout.hoseCount, 0, 4);

  std::array<bool, 4> laid{};
  std::array<int, 4> channel{};
  for (int h = 0; h < hoseSlots; ++h) {
    const std::int32_t c = layout.channelMap[h];
    // A hose counts as laid only when it is enabled and mapped to channel 1..4; channel[h] is read
    // later only for laid hoses.
    laid[h] = layout.hoses[h].enabled != 0 && c >= 1 && c <= 4;
    channel[h] = c - 1;
    if (laid[h]) g.channelLaid[c - 1] = true;
  }

  std::array<std::optional<std::int32_t>, 4> pos;
  auto furthest = [&]() {
    std::optional<std::int32_t> m;
    for (const auto& p : pos) {
      if (p && (!m || *p > *m)) m = p;
    }
    return m;
  };

  for (int n = 1; n <= g.laneCount; ++n) {
    const LANE_DATA& lane = layout.lanes[n - 1];
    LaneGeometry& lg = g.lanes[n - 1];
    lg.enabled = lane.enabled != 0;
    // Lanes numbered past medianLanes run against the road axis (base -1); with no median, every
    // lane runs +1.
    const int base = (layout.medianLanes > 0 && n > layout.medianLanes) ? -1 : 1;
    lg.direction = base;
    const std::int32_t s = lane.spacingCm;
    if (!ValidHose(lane.hoseA) || !ValidHose(lane.hoseB) || lane.hoseA == lane.hoseB || s <= 0) continue;
    const int a = lane.hoseA - 1;
    const int b = lane.hoseB - 1;
    // When both hoses are already placed, the positions decide the direction; equal positions keep
    // the median-based direction.
    if (pos[a] && pos[b]) {
      // Two lanes over one pair: the second travels the other way when its A is the other's B.
      if (*pos[a] != *pos[b]) lg.direction = *pos[b] > *pos[a] ? 1 : -1;
    } else if (pos[a]) {
      pos[b] = *pos[a] + base * s;
    } else if (pos[b]) {
      pos[a] = *pos[b] - base * s;
    } else {
      // A fresh pair starts two spacings past the furthest hose. For example, spacing 183 with
      // hoses at 0 and 183 gives startAt 549, and a reverse lane then puts A at 732 and B at 549,
      // so A is still met first.
      const auto m = furthest();
      const std::int32_t startAt = m ? *m + 2 * s : 0;
      pos[a] = base > 0 ? startAt : startAt + s;
      pos[b] = *pos[a] + base * s;
    }
  }
  // Hoses that serve only count-only lanes.
  std::int32_t next = 0;
  // Unused hoses start 100 cm past the furthest placed hose (at 0 when none is placed) and lie 50
  // cm apart, so every one of the four gets a position.
  if (const auto m = furthest()) next = *m + 100;
  for (int h = 0; h < 4; ++h) {
    if (!pos[h]) {
      pos[h] = next;
      next += 50;
    }
    g.hosePositionCm[h] = *pos[h];
  }

  for (int n = 1; n <= g.laneCount; ++n) {
    const LANE_DATA& lane = layout.lanes[n - 1];
    LaneGeometry& lg = g.lanes[n - 1];
    if (!lg.enabled) continue;
    for (int h = 0; h < hoseSlots; ++h) {
      if (!laid[h] || layout.hoses[h].firstLane > n || layout.hoses[h].lastLane < n) continue;
      // Multiplying by the direction makes ascending offset the meeting order in either direction.
      lg.strikes.push_back({channel[h], lg.direction * g.hosePositionCm[h]});
    }
    if (lg.strikes.empty()) continue;
    std::sort(lg.strikes.begin(), lg.strikes.end(), [](const HoseStrike& x, const HoseStrike& y) {
      return x.offsetCm != y.offsetCm ? x.offsetCm < y.offsetCm : x.channel < y.channel;
    });
    const std::int32_t reference = ValidHose(lane.hoseA) ? lg.direction * g.hosePositionCm[lane.hoseA - 1]
                                                          : lg.strikes.front().offsetCm;
    for (HoseStrike& s : lg.strikes) s.offsetCm -= reference;
    lg.zoneCm = lg.strikes.back().offsetCm - lg.strikes.front().offsetCm;
  }
  return g;
}

}  // namespace owb::trafficgen
