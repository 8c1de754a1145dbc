#pragma once
// What the user chose to print or export: the period, the interval, the kinds with their lanes,
// the export type and its options. Two live records exist, one for exports and one for reports;
// both start again from the stored settings whenever a study is opened or downloaded.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/qv_date_time.h"
#include "settings/custom_filename_format.h"
#include "settings/export_settings.h"
#include "settings/report_settings.h"
#include "settings/selection_entry.h"

namespace owb {

// Export type codes, shared by the driver, the selection, file naming and the command line.
enum ExportType : std::int32_t {
  kExportCsv = 0,
  kExportPdf = 1,
  kExportPrn = 2,
  kExportConnDot = 3,
  kExportFdot = 4,
  kExportHdot = 5,
  kExportIndot = 6,
  kExportNysdot = 7,
  kExportWsdot = 8,
  kExportGeocounts = 9,
  kExportOdot = 10,
  kExportTmg = 12,
  kExportMndot = 13,
  kExportNone = 99,
};

// Time stamps of the vehicle and hose hit lists.
enum TimestampFormat : std::int32_t {
  kTimestampSecondsSinceStart = 0,  // "Seconds since start date/time"
  kTimestampDays = 1,               // "Days since Dec 30, 1899"
  kTimestampReadable = 2,           // "Readable date/time"
};

// The weekly volume report's ADT calculation.
enum AdtCalculation : std::int32_t {
  kAdtNone = 0,          // "Don't calculate ADT"
  kAdtHourly = 1,        // "[(Total Volume / # Hours) x 24]"
  kAdtWholeDays = 2,     // "[Day Totals / # Days] No partial days"
};

struct RangeSelection {
  QVDateTime start;  // inclusive
  QVDateTime end;    // exclusive
  bool byDays = false;
  std::int32_t numberOfDays = 0;
  std::int32_t interval = 60;  // minutes
  SelectionEntries entries;    // at most kMaxSelectionEntries
  std::int32_t exportType = kExportCsv;
  std::int32_t timestampFormat = kTimestampSecondsSinceStart;
  bool splitByDay = false;  // PRN files per day
  CustomFilenameFormat customFilenameFormat;
  std::int32_t weekStart = 0;  // 0 the first day of data, 1 Sunday ... 7 Saturday
  bool runProgramAfterExport = false;
  bool runProgramAfterEachFile = false;
  std::string programToRun;
  std::string programParameters;
  bool showAadt = false;
  double aadtCorrectionFactor = 1.0;
  bool showComments = false;
  bool hideFilePath = false;
  bool column85thPercentile = false;
  bool columnMeanSpeed = false;
  bool showOnlyDaysWithData = false;
  std::int32_t adtCalculation = kAdtNone;
  std::array<std::string, 4> weeklyTexts;  // reserved for the weekly report

  void Reset() { *this = RangeSelection(); }
  bool operator==(const RangeSelection&) const = default;
};

// The agency exports' fields, filled by the selection dialog (or a scripted request).
struct ExportFields {
  std::string stationNumber;  // PRN "Station Number:" / "Station ID:", Geocounts and TMG station
  std::string idNumber;
  std::string city;
  std::string county;
  std::string locationData;
  std::array<std::string, 4> directionTexts;   // "0" when the list is hidden
  std::array<std::int32_t, 4> directionCodes{};  // 0 (PRN) or none (TMG) when hidden
  std::array<std::int32_t, 2> laneCounts{};      // ODOT and MnDOT "# Lanes:" (0..9)
  std::string laneConfigCode = "000000";         // ODOT and MnDOT, six characters
  std::array<std::int32_t, 4> tmgLanes{-1, -1, -1, -1};  // "LN:" digits; -1 when hidden
  std::int32_t stateFipsCode = 0;
  std::int32_t restrictions = 0;
  std::string functionalClass;

  bool operator==(const ExportFields&) const = default;
};

// The export range starts from the stored export defaults: interval, entries, export type, time
// stamp format, PRN split by day, the speed columns, the post-export program and the PRN file
// name format (the stored custom format for the custom entry, else the predefined format with the
// stored text). Values the export settings do not hold are left as they are.
void LoadExportRange(RangeSelection& range, const ExportSettings& settings);

// The report range starts from the stored report defaults: interval, entries, week start, the
// header options and the speed columns.
void LoadReportRange(RangeSelection& range, const ReportSettings& settings);

// The PRN file name formats offered by the export options, by their stored index. Every format
// but the custom one ends in ".prn"; "Text" stands for the user's text of the formats.
inline constexpr std::int32_t kCustomFilenameFormatIndex = 16;
inline constexpr std::string_view kInvalidFilenameFormat = "INVALIDFORMAT";

// The formats as the list shows them, index 0 to kCustomFilenameFormatIndex.
std::span<const std::string_view> PredefinedFilenameFormatNames();

// Sets format's text for the predefined format index with the user's text; the custom index
// leaves format as it is, an unknown index gives "INVALIDFORMAT.prn".
void SetPredefinedFilenameFormat(CustomFilenameFormat& format, std::int32_t index,
                                 std::string_view text);

}  // namespace owb
