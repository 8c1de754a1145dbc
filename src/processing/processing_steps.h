#pragma once
// The steps of one processing run, in the order ProcessStudy runs them. Each works on the lists
// of the study's derived data and adds what it counts to the run's totals.

#include <cstddef>
#include <cstdint>
#include <span>

#include "processing/hit_stream_format.h"
#include "processing/run_layout.h"
#include "study/cluster_data.h"
#include "study/counter_data.h"
#include "study/hit_data.h"
#include "study/vehicle_data.h"

namespace owb {

// Decodes a segment's raw hit stream into hits in stream order, starting from the tick count in
// force before its first record. Damaged records are skipped as the format prescribes.
void DecodeHitStream(const HitStreamFormat& format, std::uint64_t initialTicks,
                     std::span<const std::uint8_t> stream, HitList& decodedHits);

// Puts every decoded hit of a laid hose's channel at the end of that hose's list with the
// channel's lane mask (slots 4..7 count them); hits of higher channels are dropped.
void SplitHitsByHose(const RunLayout& layout, const HitList& decodedHits,
                     std::span<HoseHitList, 4> hoseHits, COUNTER_DATA& totals);

// Copies the hits of one hose that lie more than its dwell after the last kept hit (all hits
// when removeDwells is off); the dropped ones count in slot 972.
void FilterDwell(const HoseHitList& hoseHits, double dwell, bool removeDwells,
                 HoseHitList& filteredHits, COUNTER_DATA& totals);

// Hits-only mode: deletes, in place, hits that follow the last kept hit within the dwell. The
// first kept hit has no earlier hit, so the second hit of a list always stays.
void RemoveEchoes(HoseHitList& hits, double dwell, COUNTER_DATA& totals);

// Short/long layouts: deletes from a lane's A and B hoses the hit pairs that the covering hose
// pair explains.
void SubtractCoveredHits(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                         std::span<HoseHitList, 4> filteredHits);

// Pairs the lane's A and B hits into axle clusters appended to its cluster list; returns the
// number of clusters started (single-axle candidates included).
std::int32_t PairAxles(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                       std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters);

// Rebuilds the axle groups of one cluster.
void BuildAxleGroups(const RunLayout& layout, int lane, std::int32_t groupAxleSpacing,
                     std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                     Link cluster);

// Rebuilds the measurement arrays of one cluster (axle spacings, group spacings, axles per
// group, spacings from the first axle).
void MeasureCluster(const RunLayout& layout, int lane,
                    std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                    Link cluster);

// Merges the filtered hits of the laid hoses into one time-ordered list (lowest hose first on
// equal times).
void MergeHits(const RunLayout& layout, std::span<const HoseHitList, 4> filteredHits,
               HitList& studyHits);

// Counts a run's vehicles into the totals: the hits they used (slot 988), the unused axles of the
// lanes (slot 977) and the vehicles by class and lane.
void CountVehicleTotals(const RunLayout& layout, std::span<const VehicleList, 4> laneVehicles,
                        const VehicleList& vehicles, COUNTER_DATA& totals);

}  // namespace owb
