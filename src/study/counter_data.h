#pragma once
// The totals of a processing run: 1010 signed 32-bit slots, numbered from 0, and two date-time
// values that processing does not touch. Runs add to the slots; the study-level run clears them
// before the segments of a study are processed.

#include <array>
#include <cassert>
#include <cstdint>

#include "core/qv_date_time.h"

namespace owb {

// Slot numbers of the totals. Processing, the data overview, reports and exports all address the
// totals through these names; no other code spells a slot number. Hoses h = 0..3 (A..D), lanes
// n = 1..4, classes c = 1..64, speed bins s = 1..63 and gap bins g = 1..63 (0 = fits no bin). An
// index outside its range stops a debug build; classes above 64 have no slot, so callers leave
// such vehicles out of the class counts.
namespace totals_slot {

inline constexpr int kHoses = 4;
inline constexpr int kLanes = 4;
inline constexpr int kClasses = 64;
inline constexpr int kBins = 63;

// The index checks: free in a release build.
namespace detail {
constexpr int CheckedHose(int h) {
  assert(h >= 0 && h < kHoses);
  return h;
}
constexpr int CheckedLane(int n) {
  assert(n >= 1 && n <= kLanes);
  return n;
}
constexpr int CheckedClass(int c) {
  assert(c >= 1 && c <= kClasses);
  return c;
}
constexpr int CheckedBin(int b) {
  assert(b >= 0 && b <= kBins);
  return b;
}
}  // namespace detail

// Hits left after filtering that some lane uses (hits-only runs: after echo removal).
constexpr int HitsKept(int h) { return detail::CheckedHose(h); }
// Hits decoded from the memory.
constexpr int HitsDecoded(int h) { return 4 + detail::CheckedHose(h); }

// Vehicles by class, by speed bin and by gap bin (hits-only runs: gaps between hits), all lanes.
constexpr int Class(int c) { return 7 + detail::CheckedClass(c); }
constexpr int Speed(int s) { return 72 + detail::CheckedBin(s); }
constexpr int Gap(int g) { return 136 + detail::CheckedBin(g); }

// The same per lane (hits-only runs count their hit gaps on lane 1).
constexpr int LaneClass(int n, int c) {
  return 135 + 64 * detail::CheckedLane(n) + detail::CheckedClass(c);
}
constexpr int LaneSpeed(int n, int s) {
  return 392 + 64 * detail::CheckedLane(n) + detail::CheckedBin(s);
}
constexpr int LaneGap(int n, int g) {
  return 648 + 64 * detail::CheckedLane(n) + detail::CheckedBin(g);
}

// Hits inserted on the A and B hoses: no run inserts hits, so both stay 0.
inline constexpr int kInsertedAHits = 968;
inline constexpr int kInsertedBHits = 969;
// Hits dropped as echoes, by the dwell filter or by echo removal.
inline constexpr int kEchoesRemoved = 972;

// Axles of clusters left unclassified, all lanes (the sum of the lanes' slots) and per lane.
inline constexpr int kUnusedAxles = 977;
constexpr int LaneUnusedAxles(int n) { return 979 + detail::CheckedLane(n) - 1; }
// Axles of binned vehicles, all lanes and per lane.
inline constexpr int kVehicleAxles = 978;
constexpr int LaneVehicleAxles(int n) { return 982 + detail::CheckedLane(n); }

// Hits of the lanes' A and B hoses that no vehicle used, set once a whole study is processed,
// and hits used by vehicles (two per axle of a vehicle on a lane with a B hose).
inline constexpr int kUnusedHits = 987;
inline constexpr int kUsedHits = 988;

// Per lane: clusters started by axle pairing (single-axle candidates included), re-clusterings
// committed, clusters added by re-clustering, clusters left unclassified.
constexpr int LaneClusters(int n) { return 989 + detail::CheckedLane(n) - 1; }
constexpr int LaneReclusterings(int n) { return 993 + detail::CheckedLane(n) - 1; }
constexpr int LaneClustersAdded(int n) { return 997 + detail::CheckedLane(n) - 1; }
constexpr int LaneUnclassified(int n) { return 1001 + detail::CheckedLane(n) - 1; }

// Vehicles, all lanes and per lane.
inline constexpr int kVehicles = 1005;
constexpr int LaneVehicles(int n) { return 1006 + detail::CheckedLane(n) - 1; }

inline constexpr int kCount = 1010;

}  // namespace totals_slot

struct COUNTER_DATA {
  static constexpr int kSlotCount = totals_slot::kCount;

  std::array<std::int32_t, kSlotCount> slots{};
  QVDateTime time1;
  QVDateTime time2;

  void Clear() { *this = COUNTER_DATA(); }
  std::int32_t& operator[](int slot) { return slots[static_cast<std::size_t>(slot)]; }
  std::int32_t operator[](int slot) const { return slots[static_cast<std::size_t>(slot)]; }
};

}  // namespace owb
