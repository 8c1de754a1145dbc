#include "processing/merge_hits.h"

#include <limits>

namespace owb {

void MergeHits(const RunLayout& layout, std::span<const HoseHitList, 4> filteredHits,
               HitList& studyHits) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const std::size_t hoses = static_cast<std::size_t>(layout.hoseCount);
  std::size_t total = 0;
  std::size_t cursor[4] = {0, 0, 0, 0};
  // The time of each list's current hit; a list without one (run out, or no hose) never wins.
  double head[4] = {kNone, kNone, kNone, kNone};
  for (std::size_t h = 0; h < hoses; ++h) {
    total += filteredHits[h].size();
    if (!filteredHits[h].empty()) head[h] = filteredHits[h][0].time.seconds;
  }
  studyHits.reserve(studyHits.size() + total);
  for (std::size_t n = 0; n < total; ++n) {
    // The earliest current hit; on equal times the lowest hose. Picked pairwise without
    // branches: which hose comes next is as good as random.
    const std::size_t first = head[1] < head[0] ? 1 : 0;
    const std::size_t second = head[3] < head[2] ? 3 : 2;
    const std::size_t best = head[second] < head[first] ? second : first;
    const HoseHitList& list = filteredHits[best];
    const TIMESTAMP_HOSE_DATA2& hit = list[cursor[best]];
    head[best] = ++cursor[best] < list.size() ? list[cursor[best]].time.seconds : kNone;
    TIMESTAMP_DATA& merged = studyHits.emplace_back();
    merged.time = hit.time;
    merged.channel = static_cast<std::uint8_t>(best);
    // The merged form carries the hose hit's attributes in other places.
    merged.attribute1 = hit.attribute2;
    merged.attribute2 = 0;
    merged.attribute3 = hit.attribute1;
    merged.streamOffset = hit.attribute3;
  }
}

}  // namespace owb
