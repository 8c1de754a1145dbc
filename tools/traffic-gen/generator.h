#pragma once
// One generated study, from scenario and layout to counter memory: vehicles, their hose hits
// with the field effects, the memory in the scenario's format, and the faults of the truth.

#include <cstdint>
#include <vector>

#include "study/road_layout.h"
#include "traffic-gen/hose_hits.h"
#include "traffic-gen/memory_encoder.h"
#include "traffic-gen/road_geometry.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/traffic.h"

namespace owb::trafficgen {

struct GeneratedTraffic {
  RoadGeometry road;
  std::vector<Vehicle> vehicles;
  std::vector<Hit> hits;       // every pulse on every hose, sorted by time (when kept)
  std::size_t hitCount = 0;
  std::vector<Fault> faults;   // echo, missed, stray and masked hits by time, then corrupt bytes
  std::vector<std::uint8_t> memory;
};

// Without `keepHits` the hits go straight into the memory and are not kept (large studies).
GeneratedTraffic GenerateTraffic(const Scenario& scenario, const LAYOUT_DATA& layout, bool keepHits = true);

EncodeOptions EncodeOptionsOf(const Scenario& scenario);

}  // namespace owb::trafficgen
