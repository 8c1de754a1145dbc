#pragma once
// A cluster's axle groups (closely spaced axles) and the measurements the classification rules
// read from its axles and groups.

#include <cstdint>
#include <span>

#include "processing/run_layout.h"
#include "study/cluster_data.h"
#include "study/hit_data.h"

namespace owb {

// Rebuilds the axle groups of one cluster.
void BuildAxleGroups(const RunLayout& layout, int lane, std::int32_t groupAxleSpacing,
                     std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                     Link cluster);

// Rebuilds the measurement arrays of one cluster (axle spacings, group spacings, axles per
// group, spacings from the first axle).
void MeasureCluster(const RunLayout& layout, int lane,
                    std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                    Link cluster);

}  // namespace owb
