#pragma once
// The records of the standard report tables (volume, classes, speeds, gaps): pages of one day,
// columns (lanes, classes, speed bins or gap bins), rows of one report interval and the
// statistics rows under them. Pages, columns and rows of a table live in contiguous lists; a page
// names its columns and rows by index range, so a month of rows costs no allocation per row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/qv_date_time.h"
#include "reports/speed_statistics.h"

namespace owb {

// Sections 0..3 are lanes 1..4, section 4 the total of all lanes.
inline constexpr int kReportSections = 5;
inline constexpr int kTotalSection = 4;
// Column positions a table holds at most; also the total column position before one is made.
inline constexpr int kMaxReportColumns = 256;

struct COLUMN_STATS {
  QVDateTime amPeakStart;
  std::int32_t amPeakVolume = 0;
  QVDateTime pmPeakStart;
  std::int32_t pmPeakVolume = 0;
  std::int32_t amVolume = 0;
  std::int32_t pmVolume = 0;
  std::int32_t totalVolume = 0;
};

enum ReportColumnType : std::int32_t {
  kDataColumn = 0,
  kTotalColumn = 1,
  kPercentile85Column = 2,
  kMeanColumn = 3,
};

struct COLUMN_LLIST {
  std::string name;         // at most 255 characters
  std::int32_t id = 0;      // class number, bin number 1..n, section + 1 (volume), 0 otherwise
  std::int32_t position = 0;  // 1-based
  std::int32_t type = kDataColumn;
  bool enabled = true;
  std::array<COLUMN_STATS, kReportSections> stats{};

  // Data columns take counts from the bins; the others are worked out from them.
  bool IsData() const { return position > 0 && id > 0; }
};

enum ReportRowType : std::int32_t {
  kIntervalRow = 0,
  kTotalsRow = 1,          // "Totals"
  kPercentOfTotalRow = 2,  // "Percent of Total"
  kPercentOfAmRow = 3,     // "Percent of AM"
  kPercentOfPmRow = 4,     // "Percent of PM"
  kAmPeakTimeRow = 5,      // "AM Peak Time"
  kAmPeakVolumeRow = 6,    // "AM Peak Volume"
  kPmPeakTimeRow = 7,      // "PM Peak Time"
  kPmPeakVolumeRow = 8,    // "PM Peak Volume"
  kEmptyRow = 50,
};

// The time text of a statistics row ("Totals", ...); empty for interval and empty rows.
const char* RowTypeText(std::int32_t type);

struct REPORT_BINNED_LLIST {
  QVDateTime start;
  std::int32_t type = kIntervalRow;
  bool noData = false;
  // Row totals over the data columns, and the row speed statistics (speed table), per section.
  std::array<std::int32_t, kReportSections> total{};
  std::array<double, kReportSections> percentile85{};
  std::array<double, kReportSections> mean{};
  // The row's counts in the table's cell store: kReportSections x the table's column count,
  // section by section (interval rows only).
  std::size_t firstCell = 0;
};

struct PAGE_LLIST {
  QVDateTime start;
  // Per section the page's AM, PM and total volume (the peak fields are not used).
  std::array<COLUMN_STATS, kReportSections> volumes{};
  // Class table: vehicles of truck classes, all day and before and after noon.
  std::array<std::int32_t, kReportSections> truckVolume{};
  std::array<std::int32_t, kReportSections> truckAmVolume{};
  std::array<std::int32_t, kReportSections> truckPmVolume{};
  // Speed table: the page's speed statistics; gap table: the mean gap in seconds.
  std::array<SpeedStatistics, kReportSections> speeds{};
  std::array<double, kReportSections> meanGap{};
  // The page's columns and rows in the table's lists.
  std::size_t firstColumn = 0;
  std::size_t columnCount = 0;
  std::size_t firstRow = 0;
  std::size_t rowCount = 0;
};

}  // namespace owb
