#pragma once
// Hits in the forms processing builds them: the decoded stream of a segment, and the per-hose
// lists in time order. Each list is a vector whose order is the list's order, so a hit's earlier
// and later hits are its neighbours in the vector and other records link to a hit by its index.

#include <cstdint>
#include <vector>

#include "study/tick_time.h"

namespace owb {

// Index link to a hit, a cluster or a group; kNoLink when there is none.
using Link = std::int32_t;
inline constexpr Link kNoLink = -1;

// One hit of the raw stream, in stream order; also the form of the study's merged hit list.
struct TIMESTAMP_DATA {
  TICK_TIME time;
  std::uint8_t channel = 0;  // 0 = A, 1 = B, 2 = C, 3 = D
  std::uint8_t attribute1 = 0;
  std::uint8_t attribute2 = 0;
  std::uint8_t attribute3 = 0;
  // Offset of the record in the raw stream (decoded hits), or the hose hit's attribute3 (merged
  // hits).
  std::uint32_t streamOffset = 0;
};

// One hit in the time-ordered list of one hose.
struct TIMESTAMP_HOSE_DATA2 {
  TICK_TIME time;
  std::uint8_t laneMask = 0;  // bit n-1: lane n uses this hose as its A or B hose
  std::uint8_t attribute1 = 0;
  std::uint8_t attribute2 = 0;
  std::uint8_t attribute3 = 0;
};

using HitList = std::vector<TIMESTAMP_DATA>;
using HoseHitList = std::vector<TIMESTAMP_HOSE_DATA2>;

}  // namespace owb
