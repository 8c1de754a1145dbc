#pragma once
// The settings area of data files older than version 4 (419 bytes, kept in the study record as
// read) and how the processing settings and the road layout are rebuilt from it.
//
//   0    1  carried
//   1    1  posted speed in the study's units (km/h when metric, else mph)
//   2    1  scheme selector of the oldest files
//   3    8  dwell A, double, seconds
//   11   8  dwell B, double, seconds
//   19  96  three lane names of 32 bytes (at most 31 characters)
//   115 12  three signed 32-bit values; the first nonzero: the two channels are swapped
//   127  4  layout flags (bits below)
//   131  4  hose spacing in the study's units (0 = none)
//   135 28  seven floats, axles per vehicle Sunday to Saturday
//   163 256 carried

#include <array>
#include <cstdint>
#include <string>

#include "study/device_data.h"

namespace owb {

using LegacySettingsArea = std::array<std::uint8_t, DeviceData::kLegacySettingsSize>;

namespace legacy {
inline constexpr std::size_t kPostedSpeed = 1;
inline constexpr std::size_t kSchemeSelector = 2;
inline constexpr std::size_t kDwellA = 3;
inline constexpr std::size_t kDwellB = 11;
inline constexpr std::size_t kLaneNames = 19;
inline constexpr std::size_t kLaneNameSize = 32;
inline constexpr std::size_t kSwapValues = 115;
inline constexpr std::size_t kLayoutFlags = 127;
inline constexpr std::size_t kSpacing = 131;
inline constexpr std::size_t kAxleFactors = 135;
inline constexpr std::size_t kCarriedTail = 163;

// Layout flags.
inline constexpr std::int32_t kOneHose = 1 << 0;
inline constexpr std::int32_t kShortLongHoses = 1 << 1;
inline constexpr std::int32_t kTwoLanes = 1 << 4;
inline constexpr std::int32_t kHosePerLane = 1 << 5;
}  // namespace legacy

// Little-endian access to the area's fields.
std::int32_t LegacyI32(const LegacySettingsArea& area, std::size_t offset);
void SetLegacyI32(LegacySettingsArea& area, std::size_t offset, std::int32_t value);
double LegacyF64(const LegacySettingsArea& area, std::size_t offset);
void SetLegacyF64(LegacySettingsArea& area, std::size_t offset, double value);
float LegacyF32(const LegacySettingsArea& area, std::size_t offset);
void SetLegacyF32(LegacySettingsArea& area, std::size_t offset, float value);
// Lane name 1..3, up to its terminator within the 32-byte field.
std::string LegacyLaneName(const LegacySettingsArea& area, int lane);

// Sets the seven axle factors to 2.0.
void SetLegacyDefaultAxleFactors(LegacySettingsArea& area);

// Posted speed, dwells (a dwell B of 0 follows dwell A) and axle factors from the area; the
// flags and reserved bytes of the processing settings are left as they are.
void BuildProcessingFromLegacy(const LegacySettingsArea& area, bool metric,
                               ProcessingSettings& processing);

// The two-hose layout the area describes, on the empty layout.
void BuildLayoutFromLegacy(const LegacySettingsArea& area, bool metric, LAYOUT_DATA& layout);

}  // namespace owb
