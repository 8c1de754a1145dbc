#pragma once
// The export types as the user meets them: their names in the type list (in the list's order),
// which of them are PRN variants, and the extension and save-dialog filter of each file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "settings/range_selection.h"

namespace owb {

struct ExportTypeInfo {
  std::int32_t type;
  std::string_view name;  // "CSV, Standard"
};

// The types the selection offers, in the order of its list (NYSDOT is not offered).
std::span<const ExportTypeInfo> OfferedExportTypes();

// The shown name of a type; empty for a type the list does not hold.
std::string_view ExportTypeName(std::int32_t type);

// The PRN variants: "PRN, Standard", ConnDOT, FDOT, HDOT, INDOT, ODOT and MnDOT.
bool IsPrnExportType(std::int32_t type);

// The extension (without its dot) the export command gives a file of this type and kind:
// "csv" for CSV, "pdf", "txt" for Geocounts, by kind for WSDOT and TMG (TMG: by its first
// selected kind); empty where the exporter names the files itself.
std::string ExportExtension(std::int32_t type, std::int32_t kind);

// The filter of the single-file save dialog for that file, "Comma Separated Values
// (*.csv)|*.csv" and so on.
std::string SaveDialogFilter(std::int32_t type, std::int32_t kind);

inline constexpr std::string_view kSaveDialogTitle = "Export Data As...";

}  // namespace owb
