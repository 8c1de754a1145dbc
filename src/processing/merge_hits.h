#pragma once
// The study's one time-ordered list of kept hits, for hit views, hit exports and hits-only
// binning.

#include <span>

#include "processing/run_layout.h"
#include "study/hit_data.h"

namespace owb {

// Merges the filtered hits of the laid hoses into one time-ordered list (lowest hose first on
// equal times).
void MergeHits(const RunLayout& layout, std::span<const HoseHitList, 4> filteredHits,
               HitList& studyHits);

}  // namespace owb
