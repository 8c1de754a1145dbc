#pragma once
// The export driver. Every export goes through one Exports object: the window's export command,
// the command-line batch and scripted export requests call Export, which puts the report tables
// in export mode, runs the writer of the export type, and afterwards starts the program the user
// wants to run on the written files. Exports never change the study.
//
//   Exports exports;
//   exports.programStarter = &starter;   // the platform's program start (post-export program)
//   exports.pdf = &renderer;             // the report renderer, when the program has one
//   int result = exports.Export(study, files, callerText, range, fields);
//   for (const std::string& path : exports.writtenFiles()) ...
//
// Writers. The export types and their writers are one table (export_writers.cpp); a type
// without a row gives kExportUnknownType (-10) and creates nothing. A new writer plugs in with
// its own file and one row:
//
//   1. Write the writer as one function `int WriteXyzExport(ExportJob& job)` in its own file
//      (xyz_export.h / .cpp here, listed in CMakeLists.txt). It reads what it needs from the
//      job: the study, the range selection (period, interval, entries with their lane masks,
//      options), the export fields, the caller's text (Geocounts uses it as the station) and
//      the file list (directory and nodes; writers that name their own files use the directory
//      only). It builds its tables through job.provider (BuildReportData, BuildCustomData with
//      the flags its format needs), creates each file with ExportFile (export_file.h) and
//      appends each created file's full path to job.written, in the order written.
//   2. Add the row {type code, WriteXyzExport} to the table; PRN variants share one writer that
//      reads job.exportType.
//
//   The driver has cleared job.written and job.notes and switched the provider to vehicle counts before the
//   writer runs, and the entry point has set export mode and the range's interval. A writer
//   returns 0, kExportNothingToWrite when it found nothing to write, or kExportFileNotWritten
//   when a file could not be created or written completely. A writer never changes the study:
//   one that needs the study processed again (vehicle files) walks DecodeStudyCopy
//   (processing/study_copy.h), which processes a separate copy.
//
// PDF (type 1) is handed to the PdfReportWriter the program sets in Exports::pdf (the report
// renderer); without one, PDF gives kExportUnknownType like a type without a writer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exports/filename_selection.h"
#include "platform/program_start.h"
#include "reports/report_provider.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

// Results of an export besides 0 (and kExportProgramNotStarted, export_messages.h).
inline constexpr int kExportNothingToWrite = -1;
// A file could not be created, or not written completely (a full disk); the other files were
// still written.
inline constexpr int kExportFileNotWritten = -2;
// The export type has no writer in this program (or PDF without the report renderer).
inline constexpr int kExportUnknownType = -10;

// Everything a writer gets for one run.
struct ExportJob {
  std::int32_t exportType;
  const FilenameSelection& files;
  const DeviceData& study;
  const RangeSelection& range;
  const ExportFields& fields;
  std::string_view callerText;
  ReportProvider& provider;
  const ReportContext& context;
  std::vector<std::string>& written;
  // What the run wants the user to know without failing it (values that did not fit their
  // field, findings of the TMG check), one line each, for the log.
  std::vector<std::string>& notes;
};

using ExportWriterFn = int (*)(ExportJob& job);

struct ExportWriterRow {
  std::int32_t exportType;
  ExportWriterFn write;
};

// The writers by export type.
std::span<const ExportWriterRow> ExportWriterTable();

// The writer of an export type; null when the type has none.
ExportWriterFn FindExportWriter(std::int32_t exportType);

// The printed reports written to a PDF file, supplied by the report renderer.
class PdfReportWriter {
 public:
  virtual ~PdfReportWriter() = default;
  // Prints the reports the range selection names into the PDF file at path. The provider is in
  // report mode with the range's interval. 0 on success.
  virtual int WritePdf(const DeviceData& study, const RangeSelection& range,
                       const std::string& path, ReportProvider& provider,
                       const ReportContext& context) = 0;
};

// The start of the range an export of this type is written for: a WSDOT range that starts
// before the study moves to the study start, rounded up to a whole interval; every other range
// keeps its start.
QVDateTime ExportRangeStart(std::int32_t exportType, const DeviceData& study,
                            const RangeSelection& range);

class Exports {
 public:
  Exports() = default;
  Exports(const Exports&) = delete;
  Exports& operator=(const Exports&) = delete;

  // What the program supplies: the PDF writer (null until the renderer exists), the start of the
  // post-export program (null: such a program counts as not started), and the context of the
  // report tables (company name, clock).
  PdfReportWriter* pdf = nullptr;
  ProgramStarter* programStarter = nullptr;
  ReportContext context;

  // The export entry point: the range selection and export type as the selection dialog (or
  // the command line, or a request) prepared them. Puts the report tables in export mode with
  // the range's interval, moves a WSDOT range that starts before the study to the study's
  // first whole interval, runs the export and then the post-export program. Returns the run's
  // result, or kExportProgramNotStarted when the program could not be started.
  int Export(const DeviceData& study, const FilenameSelection& files, std::string_view callerText,
             const RangeSelection& range, const ExportFields& fields = {});

  // The driver: clears the written-file list, switches the tables to vehicle counts and runs
  // the writer of exportType. Returns the writer's result, or kExportUnknownType.
  int Run(std::int32_t exportType, const FilenameSelection& files, const DeviceData& study,
          const RangeSelection& range, std::string_view callerText,
          const ExportFields& fields = {});

  // The full paths written by the last run, in the order written.
  const std::vector<std::string>& writtenFiles() const { return written_; }
  // The notes of the last run, in the order made (ExportJob::notes).
  const std::vector<std::string>& notes() const { return notes_; }
  ReportProvider& provider() { return provider_; }

 private:
  int RunPdf(const FilenameSelection& files, const DeviceData& study, const RangeSelection& range);

  ReportProvider provider_;
  std::vector<std::string> written_;
  std::vector<std::string> notes_;
};

}  // namespace owb
