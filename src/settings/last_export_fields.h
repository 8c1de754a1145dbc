#pragma once
// The agency export fields (station, directions, lanes, State FIPS code ...) a person chose last
// in the export selection, kept in a subkey of the export settings so that a script can repeat
// that export from the batch.

#include <string>
#include <string_view>

#include "platform/registry_access.h"
#include "settings/range_selection.h"

namespace owb {

inline constexpr std::string_view kLastExportFieldsSubkey = "LastExportFields";

// The key of the stored fields under the program's registry key.
std::string LastExportFieldsKey(std::string_view registryKey);

// keyPath holds the values; a value that does not exist keeps the field as it is.
void LoadExportFields(ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors);
void SaveExportFields(const ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors);

}  // namespace owb
