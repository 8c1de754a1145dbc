/*
 * Drives the standard CSV export by walking the job's file list in order: each node names a path,
 * a kind and a value. For each node it opens the file, writes the nine-line common header, and
 * then writes the part for that kind. The report tables live in the job's provider and are shared
 * by every file. Vehicle-mode tables are built at most once and reused. An axle-volume file
 * rebuilds the tables in axle mode and clears vehicleModeBuilt_, so the next file that needs
 * vehicle counts rebuilds them.
 */
#include "exports/csv_export.h"

#include <fmt/format.h>

#include "exports/csv_lines.h"
#include "exports/csv_timestamp_lines.h"
#include "exports/kind_grid.h"
#include "exports/lane_section.h"
#include "processing/study_copy.h"
#include "reports/report_header.h"
#include "reports/report_text.h"
#include "settings/selection_entry.h"

namespace owb {
namespace {

// The kinds whose files show lane sections of the report tables.
bool IsLaneKind(std::int32_t kind) {
  return kind == kKindVolume || kind == kKindAxleVolume || kind == kKindClass ||
         kind == kKindSpeed || kind == kKindGap;
}

// Kinds whose part reads the vehicle-count report tables (the common header only for the
// weekly and speed enforcement kinds, which build them all the same).
bool NeedsVehicleTables(std::int32_t kind) {
  return kind != kKindAxleVolume && kind != kKindVehicleList && kind != kKindHoseHitList &&
         kind != kKindAllInOne;
}

// Works on a copy, so job.range stays as given. Only lane-kind entries have their mask passed
// through LaneMaskOrEveryLane with the study's lane count; entries of other kinds keep their
// value.
RangeSelection WithEveryLaneWhereNoneIsGiven(const RangeSelection& range, const DeviceData& study) {
  RangeSelection r = range;
  const int lanes = static_cast<int>(StudyLaneNames(study).size());
  for (SelectionEntry& e : r.entries) {
    if (IsLaneKind(e.kind)) e.laneMask = LaneMaskOrEveryLane(e.laneMask, lanes);
  }
  return r;
}

}  // namespace

int WriteCsvExport(ExportJob& job) {
  // An empty list returns before the writer is constructed, so no report tables are built.
  if (job.files.Count() == 0) return kExportNothingToWrite;
  return QVKExport(job).Run();
}

QVKExport::QVKExport(ExportJob& job)
    : job_(job), range_(WithEveryLaneWhereNoneIsGiven(job.range, job.study)) {}

int QVKExport::Run() {
  int result = 0;
  for (int n = 1; n <= job_.files.Count(); ++n) {
    std::string path;
    std::int32_t kind = 0;
    std::uint32_t value = 0;
    job_.files.GetEntry(n, path, kind, value);
    ExportFile file;
    // A file that cannot be created is not listed in written, and the remaining nodes are still
    // processed.
    if (!file.Create(path)) {
      result = kExportFileNotWritten;
      continue;
    }
    // The path is recorded before its part is written, so a file whose Close later fails still
    // appears in written.
    job_.written.push_back(path);
    // Kinds outside the NeedsVehicleTables exclusions, including weekly volume and speed
    // enforcement, trigger the vehicle-mode build before their header.
    if (NeedsVehicleTables(kind) && !vehicleModeBuilt_) BuildVehicleModeTables();
    // Classes, speeds and gaps name a section; the other kinds carry a lane mask, and their
    // common header counts as section 0.
    const bool sectioned = WriterReadsSection(kExportCsv, kind);
    WriteCommonHeader(file, sectioned ? static_cast<std::int32_t>(value) : 0);
    switch (kind) {
      case kKindVolume: WriteVolume(file); break;
      case kKindAxleVolume:
        // The axle build must come before WriteVolume, because WriteVolume reads whatever tables
        // the provider last built.
        BuildAxleModeTables();
        WriteVolume(file);
        break;
      case kKindClass: WriteClasses(file, static_cast<std::int32_t>(value)); break;
      case kKindSpeed: WriteSpeeds(file, static_cast<std::int32_t>(value)); break;
      case kKindGap: WriteGaps(file, static_cast<std::int32_t>(value)); break;
      case kKindVehicleList: WriteVehicleTimestamps(file); break;
      case kKindHoseHitList: WriteHoseTimestamps(file); break;
      case kKindAllInOne: WriteAllInOne(file, value); break;
      default: break;  // weekly volume, speed enforcement: the common header only
    }
    // A failed close sets the error code but does not stop the loop.
    if (!file.Close()) result = kExportFileNotWritten;
  }
  // Any failure leaves kExportFileNotWritten; the return codes of the parts are ignored.
  return result;
}

void QVKExport::BuildVehicleModeTables() {
  job_.provider.options.axleMode = false;
  job_.provider.BuildReportData(job_.study, range_, job_.context);
  vehicleModeBuilt_ = true;
}

void QVKExport::BuildAxleModeTables() {
  // BuildReportData is called while options.axleMode is true, so the build runs in axle mode.
  job_.provider.options.axleMode = true;
  job_.provider.BuildReportData(job_.study, range_, job_.context);
  // The next file that needs vehicle counts builds them again.
  job_.provider.options.axleMode = false;
  vehicleModeBuilt_ = false;
}

void QVKExport::WriteCommonHeader(ExportFile& file, std::int32_t section) {
  const DeviceData& study = job_.study;
  const GenericDeviceSettings& settings = ActiveSettings(study);
  const ProcessingSettings& processing = ActiveProcessing(study);
  const bool metric = settings.metric != 0;
  // Lanes past the median (the second direction group) are filtered with the second dwell.
  const std::int32_t medianLanes = ActiveLayout(study).medianLanes;
  // For example, with medianLanes 2, section 3 takes dwellB and section 2 takes dwellA. When
  // medianLanes is 0, or the section is 0 (as for volume files), dwellA is used.
  const double dwell = medianLanes != 0 && medianLanes < section ? processing.dwellB
                                                                 : processing.dwellA;
  WriteHeaderLine(file, "Unit Type:", study.DisplayName() + " " + study.VersionDisplay());
  WriteHeaderLine(file, "Serial Number:", study.identity.serialNumber.view());
  WriteHeaderLine(file, "ID:", study.identity.unitId.view());
  WriteHeaderLine(file, "Location:", settings.location.view());
  WriteHeaderLine(file, "Comments:", settings.comments.view());
  // The dwell in seconds is scaled and truncated toward zero, so 0.25 is written as "250 ms".
  WriteHeaderLine(file, "Dwell:",
                  fmt::format("{} ms", static_cast<std::int64_t>(dwell * 1000.0)));
  WriteHeaderLine(file, "Measurements:", metric ? "Metric" : "English");
  WriteHeaderLine(file, "Start Date:", ReportDate(range_.start, metric));
  WriteHeaderLine(file, "Start Time:", ReportTime(range_.start));
}

void QVKExport::WriteTimestampHeader(ExportFile& file, std::string_view version,
                                     std::string_view title) {
  WriteHeaderLine(file, "Export Version:", version);
  WriteHeaderLine(file, "Time Stamp Format:", TimestampFormatName(range_.timestampFormat));
  WriteHeaderLine(file, "Title:", title);
}

int QVKExport::WriteVehicleTimestamps(ExportFile& file) {
  WriteTimestampHeader(file, "VehicleTS V2.12", "Vehicle Timestamps");
  const std::string headings[] = {"Time Stamp", "Lane",      "Class",     "Speed",
                                  "Axles",      "Spacing 1", "Spacing 2", "Spacing 3",
                                  "Spacing 4",  "Spacing 5", "Spacing 6", "Spacing 7",
                                  "Spacing 8",  "Spacing 9"};
  WriteHeadingLine(file, headings);
  // One VehicleLines object serves every segment that DecodeStudyCopy hands to the callback, so
  // anything it keeps carries over between segments.
  VehicleLines lines(job_.study, range_);
  DecodeStudyCopy(job_.study,
                  [&](const DeviceData& segment) { lines.Write(file, segment.derived.vehicles); });
  return 0;
}

int QVKExport::WriteHoseTimestamps(ExportFile& file) {
  WriteTimestampHeader(file, "HoseTS V2.01", "Hose Timestamps");
  std::vector<std::string> headings = {"Time Stamp", "Hose"};
  // The two amplitude columns are added only when the study's hits carry amplitude.
  if (HoseHitLines::HitsHaveAmplitude(job_.study)) {
    headings.push_back("Data Type");
    headings.push_back("Amplitude");
  }
  WriteHeadingLine(file, headings);
  HoseHitLines lines(job_.study, range_);
  DecodeStudyCopy(job_.study,
                  [&](const DeviceData& segment) { lines.Write(file, segment.derived.studyHits); });
  return 0;
}

}  // namespace owb
