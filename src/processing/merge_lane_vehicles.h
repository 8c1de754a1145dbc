#pragma once
// The study's one time-ordered list of vehicles, merged from the lanes' lists.

#include <span>

#include "study/vehicle_data.h"

namespace owb {

// Rebuilds `vehicles` from the lane lists in order of the first A hit (the lowest lane first on
// equal times). The lane lists keep their vehicles.
void MergeLaneVehicles(std::span<const VehicleList, 4> laneVehicles, int laneCount,
                       VehicleList& vehicles);

}  // namespace owb
