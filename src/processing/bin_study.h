#pragma once
// Puts a processing run's vehicles, or its hits when it has no vehicles, into the study's
// interval bins and adds the binned counts to the totals.

#include <cstdint>

#include "study/binned_data.h"
#include "study/counter_data.h"
#include "study/device_data.h"
#include "study/hit_data.h"
#include "study/vehicle_data.h"

namespace owb {

// binMinutes: length of a bin (1 for the processing run). bins continues after its last bin, or
// starts at the study's startTime when empty. Vehicles are placed by their first A hit, hits by
// their time, both counted in seconds from the study's startTime. Gaps between vehicles are
// front axle to front axle with the study's useHeadway set, else from the earlier vehicle's
// last A-hose axle to this vehicle's first. Returns 0, or -1 when binMinutes is not positive.
int BinStudy(const DeviceData& study, COUNTER_DATA& totals, const VehicleList& vehicles,
             int binMinutes, BinList& bins, const HitList& hits);

}  // namespace owb
