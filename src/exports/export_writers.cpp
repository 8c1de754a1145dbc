// The writer of each export type. A new writer is one row here and its own file (see
// export_driver.h). PDF is not a row: it goes to the report renderer (Exports::pdf).

#include <array>

#include "exports/csv_export.h"
#include "exports/export_driver.h"
#include "exports/geocounts_export.h"
#include "exports/nysdot_export.h"
#include "exports/prn_export.h"
#include "exports/tmg_export.h"
#include "exports/wsdot_export.h"

namespace owb {

std::span<const ExportWriterRow> ExportWriterTable() {
  static constexpr std::array kWriters = {
      ExportWriterRow{kExportCsv, WriteCsvExport},
      ExportWriterRow{kExportTmg, WriteTmgExport},
      ExportWriterRow{kExportGeocounts, WriteGeocountsExport},
      ExportWriterRow{kExportWsdot, WriteWsdotExport},
      ExportWriterRow{kExportNysdot, WriteNysdotExport},
      // The PRN variants share one writer, which reads the type.
      ExportWriterRow{kExportPrn, WritePrnExport},
      ExportWriterRow{kExportConnDot, WritePrnExport},
      ExportWriterRow{kExportFdot, WritePrnExport},
      ExportWriterRow{kExportHdot, WritePrnExport},
      ExportWriterRow{kExportIndot, WritePrnExport},
      ExportWriterRow{kExportOdot, WritePrnExport},
      ExportWriterRow{kExportMndot, WritePrnExport},
  };
  return kWriters;
}

}  // namespace owb
