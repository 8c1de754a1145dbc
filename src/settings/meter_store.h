#pragma once
// The quality meters in the registry store, under their subkey of the preferences:
// Meter<m>Show (boolean) for meters m = 1..3, and for levels k = 1..6 Meter<m>Percent<k>,
// Meter<m>Color<k>, Meter<m>FontColor<k> (integers) and Meter<m>Text<k> (string).

#include <string_view>

#include "platform/registry_access.h"
#include "settings/meter_settings.h"

namespace owb {

inline constexpr std::string_view kQualityMetersSubkey = "QualityMeters";

// Absent values read as 0 and empty. When the key is missing, or the last level of the channel
// meter has a threshold of 0 (settings from before that meter existed), every meter takes its
// defaults.
void LoadMeterSettings(MeterSettings& settings, RegistryStore& store, std::string_view keyPath,
                       RegistryErrors& errors);
void SaveMeterSettings(const MeterSettings& settings, RegistryStore& store,
                       std::string_view keyPath, RegistryErrors& errors);

}  // namespace owb
