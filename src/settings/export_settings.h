#pragma once
// The stored defaults of exports (a subkey of the preferences), from which the export
// selection starts.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_access.h"
#include "settings/custom_filename_format.h"
#include "settings/selection_entry.h"

namespace owb {

inline constexpr std::string_view kExportingSubkey = "Exporting";

struct ExportSettings {
  std::int32_t interval = 60;        // minutes
  std::int32_t exportType = 0;       // 0 CSV, 2 PRN, ... 12 TMG
  std::int32_t timestampFormat = 0;  // 0 seconds since start, 1 day count, 2 readable
  bool prnSplitByDay = false;
  std::int32_t prnFileFormat = 0;    // predefined file name format; 16 the custom one
  std::string customText;            // the text of the predefined formats
  std::int32_t stateFipsCode = 0;    // preselected entry of the TMG State FIPS list
  std::int32_t numAxleSpacings = 9;  // axle spacings of the vehicle time-stamp export
  bool column85thPercentile = false;
  bool columnMeanSpeed = false;
  bool runProgramAfterExport = false;
  bool runProgramAfterEachFile = false;
  std::string programToRun;
  std::string programParameters;  // with the placeholders of the export driver
  SelectionEntries entries;
  CustomFilenameFormat customFormat;

  bool operator==(const ExportSettings&) const = default;
};

// keyPath holds the values; a value that does not exist keeps the default above.
void LoadExportSettings(ExportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors);
void SaveExportSettings(const ExportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors);

}  // namespace owb
