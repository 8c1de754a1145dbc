#pragma once
// Speed and gap bin definitions. Each study keeps its own copy, taken from the preferences;
// binning uses the study's copies.

#include <array>
#include <cstdint>
#include <string>

namespace owb {

struct BinInfo {
  std::string name;               // shown instead of the range when useRangeAsName is off
  std::uint8_t useRangeAsName = 1;
  float min = 0.0f;
  float max = 0.0f;

  bool operator==(const BinInfo&) const = default;
};

constexpr int kMaxBins = 63;

struct SpeedBins {
  // Set when loaded definitions have every bin's Max equal to the next bin's Min (>= 2 bins).
  std::uint8_t sharedBoundsMph = 0;
  std::uint8_t sharedBoundsKph = 0;
  std::int32_t numBins = 0;  // 0..63, shared by both sets
  std::array<BinInfo, kMaxBins> mph{};
  std::array<BinInfo, kMaxBins> kph{};

  bool operator==(const SpeedBins&) const = default;
};

struct GapBins {
  std::int32_t numBins = 0;  // 0..63
  std::array<BinInfo, kMaxBins> bins{};

  bool operator==(const GapBins&) const = default;
};

}  // namespace owb
