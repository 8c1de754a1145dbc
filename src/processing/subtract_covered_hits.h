#pragma once
// Short/long layouts: a lane's hoses also see the axles of the lanes their covering hose pair
// crosses.

#include <cstdint>
#include <span>

#include "processing/run_layout.h"
#include "study/hit_data.h"

namespace owb {

// Deletes from a lane's A and B hoses the hit pairs that the covering hose pair explains.
void SubtractCoveredHits(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                         std::span<HoseHitList, 4> filteredHits);

}  // namespace owb
