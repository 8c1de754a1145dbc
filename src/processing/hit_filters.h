#pragma once
// The first steps over decoded hits: splitting them by hose and dropping echoes within a hose's
// dwell.

#include <cstdint>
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

// SplitAndFilterHits without the split lists over a day's hits that come a piece at a time, in
// stream order: each hose's filter carries on from piece to piece, and the day's counts are
// added once, when the day is whole.
class DayHitFilter {
 public:
  struct State {
    std::int32_t decoded[4] = {0, 0, 0, 0};  // hits of each laid hose
    bool kept[4] = {false, false, false, false};
    double lastKept[4] = {0.0, 0.0, 0.0, 0.0};  // time of each hose's last kept hit
    std::int32_t dropped = 0;                   // echoes
  };

  // The next hits of the day, filtered onto the end of filteredHits.
  void Add(const RunLayout& layout, std::span<const TIMESTAMP_DATA> hits, bool removeDwells,
           std::span<HoseHitList, 4> filteredHits);
  // Adds what the day's hits counted (hits decoded, echoes removed) to totals.
  void Count(const RunLayout& layout, COUNTER_DATA& totals) const;

 private:
  friend void SplitAndFilterHits(const RunLayout&, const HitList&, bool, std::span<HoseHitList, 4>,
                                 std::span<HoseHitList, 4>, COUNTER_DATA&);
  State state_;
};

// Hits-only mode: deletes, in place, hits that follow the last kept hit within the dwell. The
// first kept hit has no earlier hit, so the second hit of a list always stays.
void RemoveEchoes(HoseHitList& hits, double dwell, COUNTER_DATA& totals);

}  // namespace owb
