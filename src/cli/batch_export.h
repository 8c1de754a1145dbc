#pragma once
// Exporting from the command line: the batch's /E (with /L, /I, /ET, /ETS and /EF) and the
// program's export driver as the command line sets it up.

#include <cstdio>

#include "cli/command_line.h"
#include "exports/export_driver.h"
#include "exports/filename_selection.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

class OWBBase;

// The driver as the program uses it: post-export programs are started as processes of this
// machine, PDF goes to the report renderer, the report tables carry the preferences' company
// name and the program's clock.
void PrepareProgramExports(const OWBBase& app, Exports& exports);

// The batch's export range: the stored export settings, then the command line's interval,
// export type and time stamp format, one entry of the /E kind with the /L lanes, and the whole
// days of the study's data.
RangeSelection BatchExportRange(const OWBBase& app, const CommandLineParameters& params,
                                const DeviceData& study);

// The batch's files: the /EF file in its folder with the /E kind and the /L lanes (a section
// for the files whose writer reads one); without /EF the export command's default names in the
// export folder of the preferences. fields: the agency fields of the default names.
FilenameSelection BatchExportFiles(const OWBBase& app, const CommandLineParameters& params,
                                   const DeviceData& study, const RangeSelection& range,
                                   const ExportFields& fields);

// Step 6 of the batch: exports the study when /E was given. kBatchOk, or kBatchExportFailed with
// the driver's result and its meaning on err and in the log. Each file written is named on out
// (unless the run is quiet) and in the log.
int RunBatchExport(OWBBase& app, const CommandLineParameters& params, const DeviceData& study,
                   std::FILE* err, std::FILE* out = nullptr);

}  // namespace owb
