#pragma once
// Turning a lane's axle clusters into classified vehicles, and merging the lanes' vehicles into
// the study's one time-ordered list.

#include <cstdint>
#include <span>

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

// Rebuilds `vehicles` from the lane lists in order of the first A hit (the lowest lane first on
// equal times). The lane lists keep their vehicles.
void MergeLaneVehicles(std::span<const VehicleList, 4> laneVehicles, int laneCount,
                       VehicleList& vehicles);

}  // namespace owb
