#pragma once
// Speed and gap bin definitions in the registry store, each under its own subkey of the
// preferences. Each function takes the path of the key that holds the values.
//
//   NumBins                         integer, 0..63 (outside read as the nearest end)
//   MPHBin<n>Min / Max              double (speed bins, n = 1..NumBins; also KPHBin<n>...)
//   MPHBin<n>UseRangeAsName         boolean, default 1
//   MPHBin<n>Name                   string
//   Bin<n>Min, Bin<n>Max, ...       the same for gap bins

#include <string_view>

#include "platform/registry_access.h"
#include "study/bin_definitions.h"

namespace owb {

inline constexpr std::string_view kSpeedBinsSubkey = "SpeedBins";
inline constexpr std::string_view kGapBinsSubkey = "GapBins";

// With no stored bins (or a count of 0) the defaults are used; the shared-bounds marks are set
// from what was read.
void LoadSpeedBins(SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors);
void SaveSpeedBins(const SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors);

void LoadGapBins(GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors);
void SaveGapBins(const GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors);

}  // namespace owb
