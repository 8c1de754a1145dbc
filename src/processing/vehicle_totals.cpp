#include "processing/vehicle_totals.h"

namespace owb {

void CountVehicleTotals(const RunLayout& layout, std::span<const VehicleList, 4> laneVehicles,
                        const VehicleList& vehicles, COUNTER_DATA& totals) {
  totals[totals_slot::kUnusedAxles] = 0;
  // Every axle of a vehicle on a speed lane used one hit on each of the two hoses.
  for (int n = 1; n <= layout.laneCount; ++n) {
    if (!layout.lane(n).hasB) continue;
    for (const VEHICLE_DATA& v : laneVehicles[static_cast<std::size_t>(n - 1)]) {
      totals[totals_slot::kUsedHits] += 2 * v.axleCount;
    }
  }
  std::int32_t unusedAxles = 0;
  for (int n = 1; n <= layout.laneCount; ++n) {
    unusedAxles += totals[totals_slot::LaneUnusedAxles(n)];
  }
  totals[totals_slot::kUnusedAxles] = unusedAxles;
  for (const VEHICLE_DATA& v : vehicles) {
    const int c = v.vehicleClass;
    const int lane = v.lane;
    if (c == 0 || lane == 0 || lane > totals_slot::kLanes) continue;
    // Classes above 64 have no class slots (the next slots hold speed-bin counts): such a
    // vehicle counts only as a vehicle of its lane.
    if (c <= totals_slot::kClasses) {
      totals[totals_slot::Class(c)] += 1;
      totals[totals_slot::LaneClass(lane, c)] += 1;
    }
    totals[totals_slot::LaneVehicles(lane)] += 1;
    totals[totals_slot::kVehicles] += 1;
  }
}

}  // namespace owb
