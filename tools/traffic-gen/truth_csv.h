#pragma once
// The ground truth beside a generated study: every vehicle (time, lane, direction, class, speed,
// axle spacings) and every injected fault, as comma-separated text with a header line.

#include <cstdio>
#include <vector>

#include "study/road_layout.h"
#include "traffic-gen/hose_hits.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/traffic.h"

namespace owb::trafficgen {

inline constexpr const char* kTruthHeader =
    "record,time,seconds,lane,direction,class,axles,speed_kmh,spacings_cm,length_cm,channel,detail\n";

// Vehicle rows in time order, then fault rows in time order (corrupt bytes by offset, last).
// Returns false when writing fails.
// The direction column is the lane's name in the layout.
bool WriteTruth(std::FILE* out, const Scenario& scenario, const LAYOUT_DATA& layout,
                const std::vector<Vehicle>& vehicles, const std::vector<Fault>& faults);

}  // namespace owb::trafficgen
