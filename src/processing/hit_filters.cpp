/*
 * Turns decoded hits into per-hose lists and drops pneumatic echoes, counting each hose's decoded
 * hits and the echoes removed into a totals record. SplitHitsByHose and FilterDwell do the two
 * steps apart; SplitAndFilter does both in one pass, keeping each hose's last kept time in a
 * DayHitFilter state so a day's hits fed in blocks give the same lists as one whole pass.
 * DayHitFilter::Add only fills the lists, and its counts reach the totals when Count is called.
 * RemoveEchoes filters a list in place.
 */
#include "processing/hit_filters.h"

namespace owb {

void SplitHitsByHose(const RunLayout& layout, const HitList& decodedHits,
                     std::span<HoseHitList, 4> hoseHits, COUNTER_DATA& totals) {
  const unsigned hoseCount = static_cast<unsigned>(layout.hoseCount);
  // The lists may already hold hits, so only the hits this call appends are counted per hose.
  std::size_t before[4] = {hoseHits[0].size(), hoseHits[1].size(), hoseHits[2].size(),
                           hoseHits[3].size()};
  for (const TIMESTAMP_DATA& hit : decodedHits) {
    const unsigned channel = hit.channel;
    // Channels are zero-based here; a hit on a channel at or beyond hoseCount is dropped without
    // being counted.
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
  // With dwell removal off every hit is copied and no echoes are counted.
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
    // The gap is measured from the last kept hit and must exceed the dwell: with a dwell of 0.02
    // s, hits at 1.000, 1.015 and 1.030 keep the first and the third.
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

// The one pass of SplitAndFilterHits over some of a day's hits, carrying each hose's filter on
// in `state`; keepSplit: the split lists are filled too.
template <bool keepSplit>
void SplitAndFilter(DayHitFilter::State& state, const RunLayout& layout,
                    std::span<const TIMESTAMP_DATA> hits, bool removeDwells,
                    std::span<HoseHitList, 4> hoseHits, std::span<HoseHitList, 4> filteredHits) {
  const unsigned hoseCount = static_cast<unsigned>(layout.hoseCount);
  for (const TIMESTAMP_DATA& hit : hits) {
    const unsigned channel = hit.channel;
    if (channel >= hoseCount) continue;
    TIMESTAMP_HOSE_DATA2 h;
    h.time = hit.time;
    h.laneMask = layout.laneMaskOfChannel[channel];
    h.attribute1 = hit.attribute1;
    h.attribute2 = hit.attribute2;
    h.attribute3 = hit.attribute3;
    // Every hit on a counted hose is tallied as decoded, whether or not it survives the dwell
    // filter.
    ++state.decoded[channel];
    if constexpr (keepSplit) hoseHits[channel].push_back(h);
    // A hose's first hit is always kept.
    if (!removeDwells || !state.kept[channel] ||
        h.time.seconds - state.lastKept[channel] > layout.dwellOfHose[channel]) {
      filteredHits[channel].push_back(h);
      state.lastKept[channel] = h.time.seconds;
      state.kept[channel] = true;
    } else {
      ++state.dropped;
    }
  }
}

}  // namespace

void DayHitFilter::Add(const RunLayout& layout, std::span<const TIMESTAMP_DATA> hits,
                       bool removeDwells, std::span<HoseHitList, 4> filteredHits) {
  // With keepSplit false the split lists are never touched, so filteredHits is passed in their
  // place.
  SplitAndFilter<false>(state_, layout, hits, removeDwells, filteredHits, filteredHits);
}

void DayHitFilter::Count(const RunLayout& layout, COUNTER_DATA& totals) const {
  for (int c = 0; c < layout.hoseCount && c < 4; ++c) {
    // Count adds the state without clearing it.
    totals[totals_slot::HitsDecoded(c)] += state_.decoded[c];
  }
  totals[totals_slot::kEchoesRemoved] += state_.dropped;
}

void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> hoseHits, std::span<HoseHitList, 4> filteredHits,
                        COUNTER_DATA& totals) {
  DayHitFilter filter;
  SplitAndFilter<true>(filter.state_, layout, decodedHits, removeDwells, hoseHits, filteredHits);
  filter.Count(layout, totals);
}

void SplitAndFilterHits(const RunLayout& layout, const HitList& decodedHits, bool removeDwells,
                        std::span<HoseHitList, 4> filteredHits, COUNTER_DATA& totals) {
  DayHitFilter filter;
  filter.Add(layout, decodedHits, removeDwells, filteredHits);
  filter.Count(layout, totals);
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
  // E.g. a dwell of 0.02 s and hits at 0.00, 0.01, 0.02 and 0.05: the first two stay, 0.02 lies
  // 0.01 after 0.01 and is dropped, 0.05 stays, so three are kept and one echo is counted.
  totals[totals_slot::kEchoesRemoved] += static_cast<std::int32_t>(hits.size() - kept);
  hits.resize(kept);
}

}  // namespace owb
