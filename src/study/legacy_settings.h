#pragma once
// The settings area of data files older than version 4 (419 bytes, kept in the study record as
// read) and how the processing settings and the road layout are rebuilt from it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/record_transfer.h"
#include "study/device_data.h"

namespace owb {

using LegacySettingsArea = std::array<std::uint8_t, DeviceData::kLegacySettingsSize>;

// The fields of the area. Every byte belongs to a field, so an area read into this record
// writes back byte for byte.
struct LegacySettings {
  std::uint8_t carried = 0;
  std::uint8_t postedSpeed = 0;     // in the study's units: km/h when metric, else mph
  std::uint8_t schemeSelector = 0;  // the oldest files name their scheme by number
  double dwellA = 0.0;              // seconds
  double dwellB = 0.0;
  std::array<std::array<std::uint8_t, 32>, 3> laneNames{};  // at most 31 characters each
  std::array<std::int32_t, 3> swapValues{};  // the first nonzero: the two channels are swapped
  std::int32_t layoutFlags = 0;              // legacy::k... bits
  std::int32_t spacing = 0;                  // hose spacing in the study's units; 0 = none
  std::array<float, 7> axleFactors{};        // axles per vehicle, Sunday to Saturday
  std::array<std::uint8_t, 256> carriedTail{};

  static constexpr std::size_t kSize = DeviceData::kLegacySettingsSize;

  // Lane name 1..3, up to its terminator within the 32-byte field.
  std::string LaneName(int lane) const;
  // Stores at most 31 characters of a name for lane 1..3, the rest of the field zero.
  void SetLaneName(int lane, std::string_view name);
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, LegacySettings> s) {
  io(s.carried, s.postedSpeed, s.schemeSelector, s.dwellA, s.dwellB, s.laneNames, s.swapValues,
     s.layoutFlags, s.spacing, s.axleFactors, s.carriedTail);
}

namespace legacy {
// Layout flags.
inline constexpr std::int32_t kOneHose = 1 << 0;
inline constexpr std::int32_t kShortLongHoses = 1 << 1;
inline constexpr std::int32_t kTwoLanes = 1 << 4;
inline constexpr std::int32_t kHosePerLane = 1 << 5;
}  // namespace legacy

// The fields of an area, and an area of fields.
LegacySettings ReadLegacySettings(const LegacySettingsArea& area);
LegacySettingsArea WriteLegacySettings(const LegacySettings& settings);

// Posted speed, dwells (a dwell B of 0 follows dwell A) and axle factors from the legacy
// settings; the flags and reserved bytes of the processing settings are left as they are.
void BuildProcessingFromLegacy(const LegacySettings& stored, bool metric,
                               ProcessingSettings& processing);

// The two-hose layout the legacy settings describe, on the empty layout.
void BuildLayoutFromLegacy(const LegacySettings& stored, bool metric, LAYOUT_DATA& layout);

}  // namespace owb
