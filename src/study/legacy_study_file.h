#pragma once
// Data files of the earlier program generation (".oxd": one counter download in a 506-byte
// header followed by the raw memory), and the recognition of MetroCount data files.

#include <cstdint>
#include <span>
#include <string_view>

#include "schemes/scheme_list.h"
#include "study/device_data.h"

namespace owb {

// The longest ".oxd" file a counter of that generation could fill: the 506-byte header and the
// memory up to the last page of the largest page size.
inline constexpr std::uint64_t kLargestLegacyStudyFile = 506 + 65535ull * 1056 + 65535;

// ".ec0" to ".ec9" (given in lower case): MetroCount data files.
bool IsForeignDataExtension(std::string_view lowerExtension);

// Reads an ".oxd" file's bytes into a reset record: 0 for a single study, 1 for a file marked
// as holding several (the first is read), 50 for a "PATHRACERX" file without time-stamp data
// (nothing after the header is used), 103 when the header, the settings or the memory is cut
// short. The oldest files name their scheme by a selector ("FHWA", "AustRoads", "Swedish");
// a copy of the usable list entry of that name is attached when the list has one.
std::int32_t LoadLegacyStudy(DeviceData& study, std::span<const std::uint8_t> bytes,
                             const ClassificationSchemeList& schemes);

}  // namespace owb
