#include "processing/process_study.h"

#include <new>
#include <utility>

#include "processing/axle_groups.h"
#include "processing/bin_study.h"
#include "processing/classify_lane.h"
#include "processing/decode_hit_stream.h"
#include "processing/hit_filters.h"
#include "processing/merge_hits.h"
#include "processing/merge_lane_vehicles.h"
#include "processing/pair_axles.h"
#include "processing/subtract_covered_hits.h"
#include "processing/vehicle_totals.h"

namespace owb {
RunLayout RunLayoutOf(const DeviceData& study) {
  const LAYOUT_DATA& layoutData = study.activeLayout != nullptr ? *study.activeLayout : study.layout;
  const ProcessingSettings& settings =
      study.activeProcessing != nullptr ? *study.activeProcessing : study.processing;
  return ReadRunLayout(layoutData, settings);
}

namespace {

std::uint64_t TickCount(const std::array<std::uint8_t, 6>& bytes) {
  std::uint64_t count = 0;
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) count = (count << 8) | *it;
  return count;
}

RuleIndexMaxima MaximaOf(const DeviceData& study) {
  return {study.maxAxleSpacingIndex, study.maxGroupSpacingIndex, study.maxGroupAxlesIndex,
          study.maxSpacingFromFirstIndex};
}

// Hits-only mode: echoes are removed in place and each hose's hits become its filtered hits
// (its split list is left empty); every hit left counts as kept.
void KeepHitsWithoutEchoes(const RunLayout& layout, bool removeDwells, DerivedData& d,
                           COUNTER_DATA& totals) {
  for (std::size_t h = 0; h < DerivedData::kHoses; ++h) {
    if (removeDwells) RemoveEchoes(d.hoseHits[h], layout.dwellOfHose[h], totals);
    d.filteredHits[h].clear();
    std::swap(d.filteredHits[h], d.hoseHits[h]);
    totals[totals_slot::HitsKept(static_cast<int>(h))] +=
        static_cast<std::int32_t>(d.filteredHits[h].size());
  }
}

// The hits the covering pairs explain, off the lanes of short/long layouts.
void SubtractCoveredLaneHits(const RunLayout& layout, const DeviceData& study, DerivedData& d) {
  for (int n = 1; n <= layout.laneCount; ++n) {
    const RunLane& lane = layout.lane(n);
    if (lane.spacingCm != 0 && lane.hasC && lane.hasD) {
      SubtractCoveredHits(layout, n, study.maxAxleSpacing, d.filteredHits);
    }
  }
}

// The hits split by hose (kept in the split lists when keepSplitHits) and through the dwell
// filter, then the covered hits.
void FilterHits(const RunLayout& layout, const DeviceData& study, DerivedData& d,
                COUNTER_DATA& totals, bool keepSplitHits) {
  if (keepSplitHits) {
    SplitAndFilterHits(layout, d.decodedHits, study.removeDwells != 0, d.hoseHits,
                       d.filteredHits, totals);
  } else {
    SplitAndFilterHits(layout, d.decodedHits, study.removeDwells != 0, d.filteredHits, totals);
  }
  SubtractCoveredLaneHits(layout, study, d);
}

void PairLaneAxles(const RunLayout& layout, const DeviceData& study, DerivedData& d,
                   COUNTER_DATA& totals) {
  for (int n = 1; n <= layout.laneCount; ++n) {
    const RunLane& lane = layout.lane(n);
    if (lane.hasA && lane.hasB) {
      totals[totals_slot::LaneClusters(n)] +=
          PairAxles(layout, n, study.maxAxleSpacing, d.filteredHits,
                    d.laneClusters[static_cast<std::size_t>(n - 1)]);
    }
  }
}

// Hits left on each hose that some lane uses. Every hit of a hose carries the lane mask of its
// channel, so a hose's hits count whole or not at all.
void CountKeptHits(const RunLayout& layout, const DerivedData& d, COUNTER_DATA& totals) {
  for (std::size_t h = 0; h < DerivedData::kHoses; ++h) {
    if (layout.laneMaskOfChannel[h] == 0) continue;
    totals[totals_slot::HitsKept(static_cast<int>(h))] +=
        static_cast<std::int32_t>(d.filteredHits[h].size());
  }
}

// The axle groups and measurements of every cluster of one lane. A cluster's measurements read
// only its own groups, so each cluster is measured right after its groups are made, while its
// hits are still in the cache; the group store and the measurement slots fill in the same order
// as grouping every cluster first would fill them.
void GroupAndMeasureLane(const RunLayout& layout, const DeviceData& study, DerivedData& d, int n) {
  ClusterList& clusters = d.laneClusters[static_cast<std::size_t>(n - 1)];
  for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) {
    BuildAxleGroups(layout, n, study.groupAxleSpacing, d.filteredHits, clusters, c);
    MeasureCluster(layout, n, d.filteredHits, clusters, c);
  }
}

// The axle groups and measurements of every lane not in lanesMeasured (bit n-1 for lane n).
void GroupAndMeasureClusters(const RunLayout& layout, const DeviceData& study, DerivedData& d,
                             unsigned lanesMeasured) {
  for (int n = 1; n <= layout.laneCount; ++n) {
    if ((lanesMeasured & (1u << (n - 1))) == 0) GroupAndMeasureLane(layout, study, d, n);
  }
}

void ClassifyLanes(const RunLayout& layout, DeviceData& study, COUNTER_DATA& totals) {
  DerivedData& d = study.derived;
  for (int n = 1; n <= layout.laneCount; ++n) {
    const LaneCounterSlots slots{totals[totals_slot::LaneClustersAdded(n)],
                                 totals[totals_slot::LaneReclusterings(n)],
                                 totals[totals_slot::LaneUnusedAxles(n)],
                                 totals[totals_slot::LaneUnclassified(n)]};
    const auto i = static_cast<std::size_t>(n - 1);
    ClassifyLane(study, layout, n, d.laneClusters[i], d.laneVehicles[i], slots);
  }
}

// The steps that need nothing but the segment's own hits: decoding, splitting, filtering, the
// covered hits and the pairing into clusters, all into `d`. keepSplitHits: the hits split by
// hose stay in d.hoseHits (hits-only runs always leave them empty).
void ProcessFront(const DeviceData& study, DerivedData& d, COUNTER_DATA& t, bool hitsOnly,
                  const std::array<std::uint8_t, 6>& initialTicks,
                  std::span<const std::uint8_t> stream, bool hitsDecoded, bool keepSplitHits) {
  const RunLayout layout = RunLayoutOf(study);
  const HitStreamFormat format = ChooseHitStreamFormat(
      study.identity.storageKind, study.identity.deviceKind, study.highResolution != 0);
  if (format.tickRate > 0.0) d.tickRate = format.tickRate;  // formats without hits keep the rate
  if (!hitsDecoded) d.decodedHits.clear();
  for (auto& list : d.hoseHits) list.clear();
  for (auto& list : d.filteredHits) list.clear();
  for (auto& list : d.laneClusters) list.Clear(MaximaOf(study));
  if (!hitsDecoded) DecodeHitStream(format, TickCount(initialTicks), stream, d.decodedHits);
  if (hitsOnly) {
    SplitHitsByHose(layout, d.decodedHits, d.hoseHits, t);
    KeepHitsWithoutEchoes(layout, study.removeDwells != 0, d, t);
  } else {
    FilterHits(layout, study, d, t, keepSplitHits);
    PairLaneAxles(layout, study, d, t);
    CountKeptHits(layout, d, t);
  }
}

// The steps from the clusters on, on the study's own lists: groups, measurements,
// classification, the vehicle list and its totals, and the merged hits where they are read.
void ProcessBack(DeviceData& study, COUNTER_DATA& t, bool hitsOnly, bool mergeHits,
                 unsigned lanesMeasured) {
  const RunLayout layout = RunLayoutOf(study);
  DerivedData& d = study.derived;
  if (!hitsOnly) {
    GroupAndMeasureClusters(layout, study, d, lanesMeasured);
    ClassifyLanes(layout, study, t);
    MergeLaneVehicles(d.laneVehicles, layout.laneCount, d.vehicles);
    CountVehicleTotals(layout, d.laneVehicles, d.vehicles, t);
  }
  // Binning takes the merged hits only when there are no vehicles; a hits-only run is asked for
  // by readers of hits, as mergeHits is.
  if (mergeHits || hitsOnly || d.vehicles.empty()) MergeHits(layout, d.filteredHits, d.studyHits);
  study.processed = 1;
}

// The lists a run makes after its clusters, emptied (keeping their memory) for the next run.
void ClearBackLists(DerivedData& d) {
  d.studyHits.clear();
  d.vehicles.Clear();
  for (auto& list : d.laneVehicles) list.Clear();
}

std::span<const std::uint8_t> StreamBytes(std::int32_t streamLength, const std::uint8_t* stream) {
  return stream != nullptr && streamLength > 0
             ? std::span<const std::uint8_t>(stream, static_cast<std::size_t>(streamLength))
             : std::span<const std::uint8_t>();
}

void ReleaseFilteredHits(DerivedData& d) {
  for (HoseHitList& list : d.filteredHits) list.clear();
}

}  // namespace

bool ProcessSegmentFront(const DeviceData& study, DerivedData& area, COUNTER_DATA& totals,
                         bool hitsOnly, const std::array<std::uint8_t, 6>& initialTicks,
                         std::span<const std::uint8_t> stream, bool hitsDecoded) {
  try {
    ProcessFront(study, area, totals, hitsOnly, initialTicks, stream, hitsDecoded, false);
  } catch (const std::bad_alloc&) {
    // Out of memory: the run ends with the lists as far as they were built. Every list keeps
    // what it held before the failed addition.
    return false;
  }
  return true;
}

bool ProcessFilteredSegmentFront(const DeviceData& study, DerivedData& area,
                                 COUNTER_DATA& totals) {
  try {
    const RunLayout layout = RunLayoutOf(study);
    const HitStreamFormat format = ChooseHitStreamFormat(
        study.identity.storageKind, study.identity.deviceKind, study.highResolution != 0);
    if (format.tickRate > 0.0) area.tickRate = format.tickRate;
    for (auto& list : area.laneClusters) list.Clear(MaximaOf(study));
    SubtractCoveredLaneHits(layout, study, area);
    PairLaneAxles(layout, study, area, totals);
    CountKeptHits(layout, area, totals);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool DecodeSegmentHits(DeviceData& study, const MEMORY_CHUNK_LLIST& segment) {
  DerivedData& d = study.derived;
  d.decodedHits.clear();
  const HitStreamFormat format = ChooseHitStreamFormat(
      study.identity.storageKind, study.identity.deviceKind, study.highResolution != 0);
  const std::size_t end = std::size_t{segment.offset} + static_cast<std::size_t>(segment.size);
  if (segment.size < 0 || end > study.rawMemory.size()) return true;
  try {
    DecodeHitStream(format, TickCount(segment.startTicks),
                    std::span<const std::uint8_t>(study.rawMemory.data() + segment.offset,
                                                  static_cast<std::size_t>(segment.size)),
                    d.decodedHits);
  } catch (const std::bad_alloc&) {
    d.decodedHits = HitList();
    return false;
  }
  return true;
}

bool SplitDecodedHits(DeviceData& study) {
  DerivedData& d = study.derived;
  for (auto& list : d.hoseHits) list.clear();
  COUNTER_DATA counted;  // counted once already, when the segment was processed
  try {
    SplitHitsByHose(RunLayoutOf(study), d.decodedHits, d.hoseHits, counted);
  } catch (const std::bad_alloc&) {
    for (auto& list : d.hoseHits) list = HoseHitList();
    return false;
  }
  return true;
}

bool MeasureSegmentLane(const DeviceData& study, DerivedData& area, int lane) {
  try {
    GroupAndMeasureLane(RunLayoutOf(study), study, area, lane);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ProcessSegmentBack(DeviceData& study, COUNTER_DATA& totals, bool hitsOnly, bool frontComplete,
                        bool mergeHits, unsigned lanesMeasured) {
  ClearBackLists(study.derived);
  bool complete = frontComplete;
  if (complete) {
    try {
      ProcessBack(study, totals, hitsOnly, mergeHits, lanesMeasured);
    } catch (const std::bad_alloc&) {
      complete = false;
    }
  }
  ReleaseFilteredHits(study.derived);
  return complete;
}

bool BinSegment(const DeviceData& study, COUNTER_DATA& totals, const VehicleList& vehicles,
                const HitList& hits, BinList& bins) {
  try {
    BinStudy(study, totals, vehicles, 1, bins, hits);
  } catch (const std::bad_alloc&) {
    // Out of memory: the bins stay as far as they were made.
    return false;
  }
  return true;
}

int ProcessStudy(DeviceData& study, COUNTER_DATA* totals, bool hitsOnly, bool releaseFilteredHits,
                 QVDateTime /*segmentStart*/, const std::array<std::uint8_t, 6>& initialTicks,
                 std::int32_t streamLength, const std::uint8_t* stream) {
  COUNTER_DATA scratch;
  COUNTER_DATA& t = totals != nullptr ? *totals : scratch;
  DerivedData& d = study.derived;
  ClearBackLists(d);
  try {
    ProcessFront(study, d, t, hitsOnly, initialTicks, StreamBytes(streamLength, stream), false,
                 true);
    ProcessBack(study, t, hitsOnly, false, 0);
    BinStudy(study, t, d.vehicles, 1, d.binnedData, d.studyHits);
  } catch (const std::bad_alloc&) {
    // Half-built lists would pass for a quiet day: the run fails, and what it built is given
    // back at once.
    study.derived.Clear();
    study.processed = 0;
    return kProcessingOutOfMemory;
  }
  if (releaseFilteredHits) ReleaseFilteredHits(d);
  return 0;
}

}  // namespace owb
