#include "processing/processing_steps.h"

namespace owb {

void MergeHits(const RunLayout& layout, std::span<const HoseHitList, 4> filteredHits,
               HitList& studyHits) {
  const std::size_t hoses = static_cast<std::size_t>(layout.hoseCount);
  std::size_t total = 0;
  std::size_t cursor[4] = {0, 0, 0, 0};
  for (std::size_t h = 0; h < hoses; ++h) total += filteredHits[h].size();
  studyHits.reserve(studyHits.size() + total);
  for (std::size_t n = 0; n < total; ++n) {
    std::size_t best = hoses;
    double bestTime = 0.0;
    for (std::size_t h = 0; h < hoses; ++h) {
      if (cursor[h] == filteredHits[h].size()) continue;
      const double t = filteredHits[h][cursor[h]].time.seconds;
      if (best == hoses || t < bestTime) {
        best = h;
        bestTime = t;
      }
    }
    const TIMESTAMP_HOSE_DATA2& hit = filteredHits[best][cursor[best]++];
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
