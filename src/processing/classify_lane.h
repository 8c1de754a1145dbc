#pragma once
// Turning a lane's axle clusters into classified vehicles with the study's working scheme.

#include <cstdint>

#include "processing/run_layout.h"
#include "study/cluster_data.h"
#include "study/vehicle_data.h"

namespace owb {

class DeviceData;

// The lane's counters in the run's totals that classification adds to.
struct LaneCounterSlots {
  std::int32_t& addedClusters;   // clusters added by re-clustering
  std::int32_t& reclusterings;   // re-clusterings committed
  std::int32_t& unusedAxles;     // axles of clusters left unclassified
  std::int32_t& unclassified;    // clusters left unclassified
};

// Runs the working scheme over the lane's clusters in time order and appends the lane's vehicles;
// clusters that no rule classifies get the scheme's unclassified handling (re-clustering may
// replace a cluster in the list by its parts). Returns 0, or -1 without a working scheme (nothing
// is done). The study's filtered hits must still be there.
int ClassifyLane(DeviceData& study, const RunLayout& layout, int lane, ClusterList& clusters,
                 VehicleList& vehicles, const LaneCounterSlots& slots);

}  // namespace owb
