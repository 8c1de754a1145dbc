#pragma once
// The stored defaults of printed reports (a subkey of the preferences), from which the report
// selection starts.

#include <cstdint>
#include <string_view>

#include "platform/registry_access.h"
#include "settings/selection_entry.h"

namespace owb {

inline constexpr std::string_view kReportingSubkey = "Reporting";

struct ReportSettings {
  std::int32_t interval = 60;  // minutes
  std::int32_t weekStart = 0;  // 0 first day of data, 1 Sunday .. 7 Saturday
  bool showComments = false;
  bool hideFilePath = false;
  bool column85thPercentile = false;
  bool columnMeanSpeed = false;
  SelectionEntries entries;

  bool operator==(const ReportSettings&) const = default;
};

// keyPath holds the values; a value that does not exist keeps the default above.
void LoadReportSettings(ReportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors);
void SaveReportSettings(const ReportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors);

}  // namespace owb
