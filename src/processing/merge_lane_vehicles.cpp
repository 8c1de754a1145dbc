/*
 * Rebuilds the study's vehicle list as a k-way merge of the per-lane lists, each already in time
 * order. Every turn takes the earliest remaining first A hit across the lanes, along with the
 * spacings the lane list holds for that vehicle.
 */
#include "processing/merge_lane_vehicles.h"

#include <array>

namespace owb {

void MergeLaneVehicles(std::span<const VehicleList, 4> laneVehicles, int laneCount,
                       VehicleList& vehicles) {
  vehicles.Clear();
  // A lane count outside 0..4 is clamped, so the span is never read past its four lists.
  const int lanes = laneCount < 0 ? 0 : (laneCount > 4 ? 4 : laneCount);
  std::array<std::size_t, 4> next{};
  while (true) {
    int earliest = -1;
    for (int n = 0; n < lanes; ++n) {
      const VehicleList& list = laneVehicles[static_cast<std::size_t>(n)];
      const std::size_t i = next[static_cast<std::size_t>(n)];
      if (i >= list.size()) continue;
      // Strictly earlier: on equal times the lowest lane keeps its turn.
      if (earliest < 0 ||
          list[i].firstHitA.seconds <
              laneVehicles[static_cast<std::size_t>(earliest)][next[static_cast<std::size_t>(earliest)]]
                  .firstHitA.seconds) {
        earliest = n;
      }
    }
    if (earliest < 0) return;
    const VehicleList& list = laneVehicles[static_cast<std::size_t>(earliest)];
    const VEHICLE_DATA& v = list[next[static_cast<std::size_t>(earliest)]++];
    // Spacings are taken from the lane list that owns v.
    vehicles.Append(v, list.Spacings(v));
  }
}

}  // namespace owb
