#pragma once
// Everything a study derives from its raw memory. Rebuilt by every decoding and processing run
// and never stored. The lists of the record are logical orders; they are kept in contiguous
// containers with index links, so a study of millions of hits costs no allocation per hit.
// A processing run empties the lists but keeps their memory, so the segments of a study reuse
// the same buffers.

#include <array>
#include <cstdint>
#include <vector>

#include "core/qv_date_time.h"
#include "study/binned_data.h"
#include "study/cluster_data.h"
#include "study/hit_data.h"
#include "study/vehicle_data.h"

namespace owb {

// One calendar-day segment of the raw memory.
struct MEMORY_CHUNK_LLIST {
  std::uint32_t offset = 0;                  // first byte of the segment inside rawMemory
  std::int32_t size = 0;                     // bytes
  QVDateTime start;                          // tick zero: study start, or midnight for later days
  std::array<std::uint8_t, 6> startTicks{};  // running tick count before the first record

  bool operator==(const MEMORY_CHUNK_LLIST&) const = default;
};

struct DerivedData {
  static constexpr int kHoses = 4;
  static constexpr int kLanes = 4;

  // Day segments, oldest first (the record's list has the newest at its head).
  std::vector<MEMORY_CHUNK_LLIST> chunks;

  // Ticks per second of the last decoded hit stream (0 until a stream was decoded).
  double tickRate = 0.0;
  // The segment's hits in stream order.
  HitList decodedHits;
  // Per hose index (channel A..D): the hits as split from the stream, and as kept by filtering.
  std::array<HoseHitList, kHoses> hoseHits;
  std::array<HoseHitList, kHoses> filteredHits;
  // Per lane index: the candidate vehicles paired from the lane's hoses, and its vehicles.
  std::array<ClusterList, kLanes> laneClusters;
  std::array<VehicleList, kLanes> laneVehicles;
  // The lanes' vehicles merged in time order.
  VehicleList vehicles;
  // The filtered hits of all hoses merged in time order.
  HitList studyHits;
  // One-minute bins of the whole study, in time order; the segments of a study add to them.
  BinList binnedData;
  // Vehicles the percentage table gave to each class c (index c - 1) and in all. They carry on
  // across the lanes and segments of one study and start again with its totals.
  std::array<std::uint32_t, 256> tableCounts{};
  std::uint32_t tableTotal = 0;

  void ClearClassTable() {
    tableCounts.fill(0);
    tableTotal = 0;
  }

  void ClearChunks() { chunks.clear(); }

  // Empties the lists a processing run rebuilds, keeping their memory for the next run.
  void ClearProcessingLists(const RuleIndexMaxima& maxima) {
    studyHits.clear();
    vehicles.Clear();
    for (auto& list : hoseHits) list.clear();
    for (auto& list : filteredHits) list.clear();
    decodedHits.clear();
    for (auto& list : laneVehicles) list.Clear();
    for (auto& list : laneClusters) list.Clear(maxima);
  }

  // Frees every derived list.
  void Clear() {
    ClearChunks();
    decodedHits = HitList();
    for (auto& list : hoseHits) list = HoseHitList();
    for (auto& list : filteredHits) list = HoseHitList();
    for (auto& list : laneClusters) list.Release();
    for (auto& list : laneVehicles) list.Release();
    vehicles.Release();
    studyHits = HitList();
    binnedData.Release();
    ClearClassTable();
  }
};

}  // namespace owb
