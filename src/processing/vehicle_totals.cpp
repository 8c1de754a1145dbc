#include "processing/processing_steps.h"

namespace owb {
namespace {

// Classes with a slot of their own in the totals.
constexpr int kMaxCountedClass = 64;

}  // namespace

void CountVehicleTotals(const RunLayout& layout, std::span<const VehicleList, 4> laneVehicles,
                        const VehicleList& vehicles, COUNTER_DATA& totals) {
  totals[977] = 0;
  // Every axle of a vehicle on a speed lane used one hit on each of the two hoses.
  for (int n = 1; n <= layout.laneCount; ++n) {
    if (!layout.lane(n).hasB) continue;
    for (const VEHICLE_DATA& v : laneVehicles[static_cast<std::size_t>(n - 1)]) {
      totals[988] += 2 * v.axleCount;
    }
  }
  std::int32_t unusedAxles = 0;
  for (int n = 1; n <= layout.laneCount; ++n) unusedAxles += totals[979 + n - 1];
  totals[977] = unusedAxles;
  for (const VEHICLE_DATA& v : vehicles) {
    const int c = v.vehicleClass;
    const int lane = v.lane;
    if (c == 0 || lane == 0 || lane > 4) continue;
    // Classes above 64 have no class slots (the next slots hold speed-bin counts): such a
    // vehicle counts only as a vehicle of its lane.
    if (c <= kMaxCountedClass) {
      totals[7 + c] += 1;
      totals[135 + 64 * lane + c] += 1;
    }
    totals[1006 + lane - 1] += 1;
    totals[1005] += 1;
  }
}

}  // namespace owb
