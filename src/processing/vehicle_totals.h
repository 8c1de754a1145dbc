#pragma once
// A run's vehicles counted into the totals.

#include <span>

#include "processing/run_layout.h"
#include "study/counter_data.h"
#include "study/vehicle_data.h"

namespace owb {

// Counts a run's vehicles into the totals: the hits they used, the unused axles of the lanes
// and the vehicles by class and lane.
void CountVehicleTotals(const RunLayout& layout, std::span<const VehicleList, 4> laneVehicles,
                        const VehicleList& vehicles, COUNTER_DATA& totals);

}  // namespace owb
