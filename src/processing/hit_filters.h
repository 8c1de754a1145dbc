#pragma once
// The first steps over decoded hits: splitting them by hose and dropping echoes within a hose's
// dwell.

#include <span>

#include "processing/run_layout.h"
#include "study/counter_data.h"
#include "study/hit_data.h"

namespace owb {

// Puts every decoded hit of a laid hose's channel at the end of that hose's list with the
// channel's lane mask (counted as hits decoded); hits of higher channels are dropped.
void SplitHitsByHose(const RunLayout& layout, const HitList& decodedHits,
                     std::span<HoseHitList, 4> hoseHits, COUNTER_DATA& totals);

// Copies the hits of one hose that lie more than its dwell after the last kept hit (all hits
// when removeDwells is off); the dropped ones count as echoes removed.
void FilterDwell(const HoseHitList& hoseHits, double dwell, bool removeDwells,
                 HoseHitList& filteredHits, COUNTER_DATA& totals);

// SplitHitsByHose and then FilterDwell on every laid hose, into emptied lists, in one pass over
// the decoded hits: the same lists and counts, without walking each hose's hits a second time.
void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> hoseHits, std::span<HoseHitList, 4> filteredHits,
                        COUNTER_DATA& totals);
// The same filtered lists and counts without keeping the split lists, for a run that reads only
// the filtered ones: a day of hits is not held twice.
void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> filteredHits, COUNTER_DATA& totals);

// Hits-only mode: deletes, in place, hits that follow the last kept hit within the dwell. The
// first kept hit has no earlier hit, so the second hit of a list always stays.
void RemoveEchoes(HoseHitList& hits, double dwell, COUNTER_DATA& totals);

}  // namespace owb
