#pragma once
// Pairing a lane's A and B hose hits into axles, and the axles into clusters (candidate
// vehicles).

#include <cstdint>
#include <span>

#include "processing/run_layout.h"
#include "study/cluster_data.h"
#include "study/hit_data.h"

namespace owb {

// Pairs the lane's A and B hits into axle clusters appended to its cluster list; returns the
// number of clusters started (single-axle candidates included).
std::int32_t PairAxles(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                       std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters);

}  // namespace owb
