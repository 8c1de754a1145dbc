#pragma once
// Every stored preference of the user: folders, units, the defaults for new counter setups and
// processing, the default scheme, update and firmware options, the default unit password, and
// the nested settings of exports, reports, speed bins, gap bins and quality meters. Kept under
// the program's registry key and its subkeys.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_access.h"
#include "platform/secret_box.h"
#include "settings/export_settings.h"
#include "settings/meter_settings.h"
#include "settings/report_settings.h"
#include "study/bin_definitions.h"
#include "study/device_data.h"
#include "study/layout_presets.h"

namespace owb {

struct PreferencesData {
  static constexpr std::int32_t kDefaultHoseSpacingCm = 91;
  static constexpr double kDefaultDwell = 0.055;  // seconds
  static constexpr std::int32_t kDefaultDwellCalcSpacingCm = 122;
  static constexpr std::size_t kMaxPasswordLength = 12;

  GenericDeviceSettings settings;  // only metric (0 English, 1 metric) is used
  ExportSettings exportSettings;
  ReportSettings reportSettings;
  ProcessingSettings processing;  // dwellA = dwellB = the preferred dwell; the axle factors
  SpeedBins speedBins;
  GapBins gapBins;
  MeterSettings meters;
  std::string dataDir;  // without a trailing separator
  std::string exportDir;
  std::string companyName;
  std::uint8_t autoUpdate = 0;
  std::uint8_t autoDownloadUpdate = 0;
  std::uint8_t limitedReleaseFirmware = 0;
  std::uint8_t belkinAdapter = 1;
  std::uint8_t liveDataList = 0;
  std::uint8_t assocOwb = 1;
  std::uint8_t allowMultiStudy = 0;
  // Set from the measure: 1 with metric units.
  std::int32_t dayFirstDates = 0;
  std::int32_t speedUnits = 0;   // 0 mph, 1 km/h
  std::int32_t lengthUnits = 0;  // 0 inches, 1 centimetres
  std::uint8_t useHeadway = 0;
  std::string defaultSchemeName = "FHWA";  // in the system code page, like scheme names
  std::int32_t defaultSchemeId = 0;
  std::uint8_t autoUpdateConfirmed = 0;
  std::string defaultUnitPassword;  // at most 12 characters
  std::uint8_t useOldSetup = 0;
  std::int32_t hoseSpacingCm = kDefaultHoseSpacingCm;
  std::int32_t dwellCalcSpacingCm = kDefaultDwellCalcSpacingCm;
  // Default layouts of new 2-channel and 4-channel setups, as preset arguments.
  LayoutPresetArgs layout2Channel;
  LayoutPresetArgs layout4Channel;
  std::uint8_t webUpdateLogging = 0;

  // The defaults of a user without stored preferences (the nested records included).
  PreferencesData();

  bool metric() const { return settings.metric != 0; }
  // The measure and the three unit selections that follow it.
  void SetMeasure(bool metricUnits);

  // Reads everything under keyPath; what is missing keeps its default. A value of the wrong
  // type keeps its default and adds a message to errors; so does a stored password that cannot
  // be decrypted. Returns 0.
  int Load(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
           RegistryErrors& errors);

  // Writes everything under keyPath as one batch; the password is written sealed, never in
  // plain text. True when every value was written; otherwise errors says what was not.
  bool Save(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
            RegistryErrors& errors) const;

  bool operator==(const PreferencesData&) const = default;
};

}  // namespace owb
