// The writer of each export type. A new writer is one row here and its own file (see
// export_driver.h). PDF is not a row: it goes to the report renderer (Exports::pdf).

#include <array>

#include "exports/csv_export.h"
#include "exports/export_driver.h"

namespace owb {

std::span<const ExportWriterRow> ExportWriterTable() {
  static constexpr std::array kWriters = {
      ExportWriterRow{kExportCsv, WriteCsvExport},
  };
  return kWriters;
}

}  // namespace owb
