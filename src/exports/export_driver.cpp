/*
 * Runs one export of a study and then the optional post-export program. Export copies the
 * selection, puts the effective export type in it, switches the table provider to export mode with
 * the range's interval and adjusts the start for WSDOT. Run clears the lists of written files and
 * notes, then hands the job to the PDF writer or to the table's writer for that type. Writers
 * append the paths they write to written_, and those paths are what the post-export program
 * receives when it is asked for.
 */
#include "exports/export_driver.h"

#include "core/code_page.h"
#include "exports/export_messages.h"
#include "exports/kind_grid.h"
#include "exports/post_export_program.h"
#include "reports/report_header.h"

namespace owb {
namespace {

// What the placeholders of the post-export program stand for; the study's texts are code-page
// text and become UTF-8 for the program.
PlaceholderValues StudyPlaceholders(const DeviceData& study, const FilenameSelection& files) {
  const GenericDeviceSettings& settings = ActiveSettings(study);
  PlaceholderValues v;
  // Study texts are code-page 1252 and are converted to UTF-8 for the program's command line. The
  // folder is passed as the selection holds it.
  v.comments = Cp1252ToUtf8(settings.comments.view());
  v.unitId = Cp1252ToUtf8(study.identity.unitId.view());
  v.location = Cp1252ToUtf8(settings.location.view());
  v.directory = files.directory();
  v.serial = Cp1252ToUtf8(study.identity.serialNumber.view());
  return v;
}

}  // namespace

QVDateTime ExportRangeStart(std::int32_t exportType, const DeviceData& study,
                            const RangeSelection& range) {
  // WSDOT files begin on the study's first whole interval.
  if (exportType == kExportWsdot && range.start < study.startTime) {
    // With a 15-minute interval and a study starting at 10:07, the range starts at 10:15.
    return study.startTime.CeilToMinutes(range.interval);
  }
  return range.start;
}

ExportWriterFn FindExportWriter(std::int32_t exportType) {
  // The first row with a matching type wins; a type with no row gives nullptr.
  for (const ExportWriterRow& row : ExportWriterTable()) {
    if (row.exportType == exportType) return row.write;
  }
  return nullptr;
}

int Exports::Run(std::int32_t exportType, const FilenameSelection& files, const DeviceData& study,
                 const RangeSelection& range, std::string_view callerText,
                 const ExportFields& fields) {
  // Cleared on every run, so the program and the caller see only this run's files and notes.
  written_.clear();
  notes_.clear();
  // Axle mode is reset here, so a setting left by a previous run does not carry into this one.
  provider_.options.axleMode = false;
  if (exportType == kExportPdf) return RunPdf(files, study, range);
  const ExportWriterFn write = FindExportWriter(exportType);
  if (write == nullptr) return kExportUnknownType;
  ExportJob job{exportType, files, study, range, fields, callerText, provider_, context, written_,
              notes_};
  return write(job);
}

int Exports::RunPdf(const FilenameSelection& files, const DeviceData& study,
                    const RangeSelection& range) {
  std::string path;
  std::int32_t kind = 0;
  std::uint32_t section = 0;
  // A missing PDF writer or no first entry in the selection are both reported as an unknown type.
  if (pdf == nullptr || files.GetEntry(1, path, kind, section) != 0) return kExportUnknownType;
  // The printed reports: statistics rows and whole days, as on paper.
  provider_.options.exportMode = false;
  provider_.options.interval = range.interval;
  const int result = pdf->WritePdf(study, range, path, provider_, context);
  if (result == 0) written_.push_back(path);
  return result;
}

int Exports::Export(const DeviceData& study, const FilenameSelection& files,
                    std::string_view callerText, const RangeSelection& selection,
                    const ExportFields& fields) {
  RangeSelection range = selection;
  const std::int32_t type = EffectiveExportType(range.exportType, study);
  range.exportType = type;
  provider_.options.exportMode = true;
  provider_.options.interval = range.interval;
  // The start is moved only after the type is resolved, since only WSDOT changes it.
  range.start = ExportRangeStart(type, study, range);
  int result = Run(type, files, study, range, callerText, fields);
  // The program runs even when the export itself failed; failing to start it replaces the export's
  // result.
  if (range.runProgramAfterExport) {
    bool eachFile = range.runProgramAfterEachFile;
    std::vector<std::string> programFiles = written_;
    if (type == kExportPdf) {
      // The PDF is one file: the program runs once, with it.
      eachFile = true;
      programFiles.assign(1, std::string());
      std::int32_t kind = 0;
      std::uint32_t section = 0;
      // The PDF path is taken from the selection's first entry, not from written_, so the program
      // gets it even when the PDF was not written.
      files.GetEntry(1, programFiles.front(), kind, section);
    }
    if (!RunPostExportProgram(range.programToRun, range.programParameters, eachFile, programFiles,
                              StudyPlaceholders(study, files), programStarter)) {
      result = kExportProgramNotStarted;
    }
  }
  return result;
}

}  // namespace owb
