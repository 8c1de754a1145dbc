#pragma once
// The agency exports' fields (station, directions, lanes, State FIPS code ...), and the last set
// a person chose in the export selection, kept so that a script can repeat that export.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_access.h"

namespace owb {

inline constexpr std::string_view kLastExportFieldsSubkey = "LastExportFields";

// The agency exports' fields, filled by the selection dialog (or a scripted request).
struct ExportFields {
  std::string stationNumber;  // PRN "Station Number:" / "Station ID:", Geocounts and TMG station
  std::string idNumber;
  std::string city;
  std::string county;
  std::string locationData;
  std::array<std::string, 4> directionTexts;             // "0" when the list is hidden
  std::array<std::int32_t, 4> directionCodes{};          // 0 (PRN) or none (TMG) when hidden
  std::array<std::int32_t, 2> laneCounts{};              // ODOT and MnDOT "# Lanes:" (0..9)
  std::string laneConfigCode = "000000";                 // ODOT and MnDOT, six characters
  std::array<std::int32_t, 4> tmgLanes{-1, -1, -1, -1};  // "LN:" digits; -1 when hidden
  std::int32_t stateFipsCode = 0;
  std::int32_t restrictions = 0;
  std::string functionalClass;

  bool operator==(const ExportFields&) const = default;
};

// keyPath holds the values; a value that does not exist keeps the field as it is.
void LoadExportFields(ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors);
void SaveExportFields(const ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors);

}  // namespace owb
