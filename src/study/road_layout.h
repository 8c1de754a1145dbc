#pragma once
// How the hoses lie across the road: up to four hoses with the lanes they cross and the counter
// channel each is plugged into, and up to four lanes with their hose pair, spacing, subtracted
// hoses and median split.

#include <array>
#include <cstdint>

#include "core/fixed_text.h"

namespace owb {

struct HOSE_DATA {
  std::uint8_t enabled = 0;
  std::array<std::int32_t, 2> reserved{};
  std::int32_t firstLane = 0;  // 1-based
  std::int32_t lastLane = 0;
  std::array<std::uint8_t, 512> reservedBytes{};

  bool operator==(const HOSE_DATA&) const = default;
};

struct LANE_DATA {
  std::uint8_t enabled = 0;
  FixedText<255> name;          // shown in reports and exports ("Northbound")
  FixedText<255> reservedText;
  std::array<std::int32_t, 2> reserved{};
  std::array<std::uint8_t, 512> reservedBytes{};
  std::int32_t hoseA = 0;       // struck first by a vehicle travelling in the lane's direction
  std::int32_t hoseB = 0;
  std::int32_t spacingCm = 0;   // between hose A and hose B; 0 = unknown
  std::int32_t hoseC = 0;       // subtracted hoses of short/long layouts
  std::int32_t hoseD = 0;
  std::array<std::int32_t, 3> reservedTail{};
  std::array<std::uint8_t, 512> reservedTailBytes{};

  bool operator==(const LANE_DATA&) const = default;
};

struct LAYOUT_DATA {
  std::int32_t hoseCount = 0;
  std::int32_t laneCount = 0;
  std::int32_t medianLanes = 0;  // lanes before the median; 0 = no median
  std::int32_t reserved = 0;
  std::array<HOSE_DATA, 4> hoses{};
  std::array<LANE_DATA, 4> lanes{};
  std::array<std::int32_t, 4> channelMap{1, 2, 3, 4};  // channel (1 = A .. 4 = D) of hoses 1..4
  std::array<std::uint8_t, 2048> reservedBytes{};

  void Clear() { *this = LAYOUT_DATA(); }
  bool operator==(const LAYOUT_DATA&) const = default;
};

}  // namespace owb
