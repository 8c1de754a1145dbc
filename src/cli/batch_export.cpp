/*
 * Carries out the batch's export step: the range starts from the stored export settings and takes
 * the command line's interval, type, time stamp format and single kind, the agency fields come
 * from those saved last in the window, and the file names come from /EF or from the default
 * naming. The driver is given a process starter, a PDF renderer and the report context before it
 * runs. Written files are reported as batch steps and driver notes go to the log, and a non-zero
 * driver result is reported as a failure with its meaning.
 */
#include "cli/batch_export.h"

#include <string>

#include "app/owb_base.h"
#include "cli/batch_log.h"
#include "cli/batch_run.h"
#include "exports/default_export_files.h"
#include "exports/export_messages.h"
#include "exports/lane_section.h"
#include "platform/program_start.h"
#include "render/pdf_export.h"
#include "settings/last_export_fields.h"

namespace owb {

void PrepareProgramExports(const OWBBase& app, Exports& exports) {
  // Function-local statics outlive every Exports that points to them, and one starter and one PDF
  // renderer serve every call.
  static SpawnProgramStarter starter;
  static ReportPdfExport pdf;
  exports.programStarter = &starter;
  exports.pdf = &pdf;
  exports.context.companyName = app.preferences.companyName;
  exports.context.programVersion = app.programVersion();
  exports.context.clock = &app.clock();
}

RangeSelection BatchExportRange(const OWBBase& app, const CommandLineParameters& p,
                                const DeviceData& study) {
  RangeSelection range;
  LoadExportRange(range, app.preferences.exportSettings);
  range.interval = p.exportRange.interval;
  range.exportType = p.exportRange.exportType;
  range.timestampFormat = p.exportRange.timestampFormat;
  // The command line exports one kind: the /E kind (or the first stored one) with the /L lanes.
  if (p.exportRange.kind != 0) range.entries = {{p.exportRange.kind, p.exportRange.laneMask}};
  // Done last, so the whole days of data bound the range after every override.
  SetWholeDaysOfData(study, range);
  return range;
}

FilenameSelection BatchExportFiles(const OWBBase& app, const CommandLineParameters& p,
                                   const DeviceData& study, const RangeSelection& range,
                                   const ExportFields& fields) {
  FilenameSelection files;
  // Without /EF, default names are built in the preferences' export folder, stamped with the
  // application clock's current time.
  if (p.exportFiles.empty()) {
    QVDateTime now;
    now.SetNow(app.clock());
    DefaultExportFiles(study, range, fields, app.exportFolder(), now, files);
    return files;
  }
  files.SetDirectory(p.exportFolder);
  for (const CommandLineExportFile& f : p.exportFiles) {
    // The /L lane mask becomes the file's value according to the export type and kind.
    files.Append(f.fileName, f.kind, FileValueFromLaneMask(range.exportType, f.kind, f.laneMask));
  }
  return files;
}

int RunBatchExport(OWBBase& app, const CommandLineParameters& p, const DeviceData& study,
                   std::FILE* err, std::FILE* out) {
  // Without /E the step does nothing and counts as success.
  if (!p.exportGiven) return kBatchOk;
  const RangeSelection range = BatchExportRange(app, p, study);
  // The agency types use the fields a person chose last in the window.
  ExportFields fields;
  RegistryErrors errors;
  LoadExportFields(fields, app.registry(), LastExportFieldsKey(app.registryKey()), errors);
  const FilenameSelection files = BatchExportFiles(app, p, study, range, fields);
  Exports exports;
  PrepareProgramExports(app, exports);
  const int result = exports.Export(study, files, "", range, fields);
  // Files written are reported even when the result is a failure, before the failure itself.
  for (const std::string& path : exports.writtenFiles()) {
    ReportBatchStep(app, p, out, "exported " + path);
  }
  for (const std::string& note : exports.notes()) app.AppendLog("Batch: " + note);
  if (result != 0) {
    ReportBatchFailure(
        app, err,
        "the export failed (result " + std::to_string(result) + "): " + ExportResultText(result));
    return kBatchExportFailed;
  }
  return kBatchOk;
}

}  // namespace owb
