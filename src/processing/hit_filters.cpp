#include "processing/hit_filters.h"

namespace owb {

void SplitHitsByHose(const RunLayout& layout, const HitList& decodedHits,
                     std::span<HoseHitList, 4> hoseHits, COUNTER_DATA& totals) {
  const unsigned hoseCount = static_cast<unsigned>(layout.hoseCount);
  std::size_t before[4] = {hoseHits[0].size(), hoseHits[1].size(), hoseHits[2].size(),
                           hoseHits[3].size()};
  for (const TIMESTAMP_DATA& hit : decodedHits) {
    const unsigned channel = hit.channel;
    if (channel >= hoseCount) continue;
    TIMESTAMP_HOSE_DATA2& h = hoseHits[channel].emplace_back();
    h.time = hit.time;
    h.laneMask = layout.laneMaskOfChannel[channel];
    h.attribute1 = hit.attribute1;
    h.attribute2 = hit.attribute2;
    h.attribute3 = hit.attribute3;
  }
  for (unsigned c = 0; c < hoseCount; ++c) {
    totals[totals_slot::HitsDecoded(static_cast<int>(c))] +=
        static_cast<std::int32_t>(hoseHits[c].size() - before[c]);
  }
}

void FilterDwell(const HoseHitList& hoseHits, double dwell, bool removeDwells,
                 HoseHitList& filteredHits, COUNTER_DATA& totals) {
  if (hoseHits.empty()) return;
  if (!removeDwells) {
    filteredHits.insert(filteredHits.end(), hoseHits.begin(), hoseHits.end());
    return;
  }
  // A pneumatic hose rings after a strike: hits within the dwell of the last kept hit are echoes.
  std::int32_t dropped = 0;
  double lastKept = hoseHits.front().time.seconds;
  filteredHits.push_back(hoseHits.front());
  for (std::size_t i = 1; i < hoseHits.size(); ++i) {
    const TIMESTAMP_HOSE_DATA2& hit = hoseHits[i];
    if (hit.time.seconds - lastKept > dwell) {
      filteredHits.push_back(hit);
      lastKept = hit.time.seconds;
    } else {
      ++dropped;
    }
  }
  totals[totals_slot::kEchoesRemoved] += dropped;
}

namespace {

// The one pass of SplitAndFilterHits; keepSplit: the split lists are filled too.
template <bool keepSplit>
void SplitAndFilter(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                    std::span<HoseHitList, 4> hoseHits, std::span<HoseHitList, 4> filteredHits,
                    COUNTER_DATA& totals) {
  const unsigned hoseCount = static_cast<unsigned>(layout.hoseCount);
  std::int32_t decoded[4] = {0, 0, 0, 0};
  // Per hose, the time of the last kept hit; a hose's first hit is always kept.
  bool kept[4] = {false, false, false, false};
  double lastKept[4] = {0.0, 0.0, 0.0, 0.0};
  std::int32_t dropped = 0;
  for (const TIMESTAMP_DATA& hit : decodedHits) {
    const unsigned channel = hit.channel;
    if (channel >= hoseCount) continue;
    TIMESTAMP_HOSE_DATA2 h;
    h.time = hit.time;
    h.laneMask = layout.laneMaskOfChannel[channel];
    h.attribute1 = hit.attribute1;
    h.attribute2 = hit.attribute2;
    h.attribute3 = hit.attribute3;
    ++decoded[channel];
    if constexpr (keepSplit) hoseHits[channel].push_back(h);
    if (!removeDwells || !kept[channel] ||
        h.time.seconds - lastKept[channel] > layout.dwellOfHose[channel]) {
      filteredHits[channel].push_back(h);
      lastKept[channel] = h.time.seconds;
      kept[channel] = true;
    } else {
      ++dropped;
    }
  }
  for (unsigned c = 0; c < hoseCount; ++c) {
    totals[totals_slot::HitsDecoded(static_cast<int>(c))] += decoded[c];
  }
  totals[totals_slot::kEchoesRemoved] += dropped;
}

}  // namespace

void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> hoseHits, std::span<HoseHitList, 4> filteredHits,
                        COUNTER_DATA& totals) {
  SplitAndFilter<true>(layout, decodedHits, removeDwells, hoseHits, filteredHits, totals);
}

void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> filteredHits, COUNTER_DATA& totals) {
  SplitAndFilter<false>(layout, decodedHits, removeDwells, filteredHits, filteredHits, totals);
}

void RemoveEchoes(HoseHitList& hits, double dwell, COUNTER_DATA& totals) {
  // The walk compares each hit with the last hit it kept, but only once that hit has an earlier
  // hit: the first two hits are always kept.
  if (hits.size() <= 2) return;
  std::size_t kept = 2;
  double lastKept = hits[1].time.seconds;
  for (std::size_t i = 2; i < hits.size(); ++i) {
    if (hits[i].time.seconds - lastKept <= dwell) continue;
    lastKept = hits[i].time.seconds;
    hits[kept++] = hits[i];
  }
  totals[totals_slot::kEchoesRemoved] += static_cast<std::int32_t>(hits.size() - kept);
  hits.resize(kept);
}

}  // namespace owb
