#pragma once
// AllReportData: the custom report table. One interval record every report interval, from the
// midnight of the week-start day at or before the range start until the last week's seven days
// are complete, each holding per lane and for the total of all lanes the vehicle volume, the axle
// count, the count of every class and of every speed bin (and optionally a class-by-speed matrix
// per lane). Records are grouped into calendar days and weeks with daily, weekly-average and
// overall statistics (ADT, AADT). It feeds the weekly volume report, custom report designs, the
// all-in-one CSV part, the PRN, TMG and Geocounts exports.
//
// Sections: section i (0-based) is lane i + 1 of the study's layout; section laneCount() is the
// total of all lanes.
//
// Reading it from an export: Build with plainOnly on, then walk the interval records from
// FirstPlainInterval() to LastPlainInterval() (records outside the range, or before and after the
// data, carry the no-data flag and are skipped):
//
//   AllReportData& t = provider.custom;
//   auto first = t.FirstPlainInterval(), last = t.LastPlainInterval();
//   for (std::size_t i = *first; first && i <= *last; ++i) {
//     const IntervalNode& r = t.Intervals()[i];
//     std::uint32_t cars = t.Count(i, lane - 1, t.ColumnPosition(kCustomClass, 1));  // class 2
//     std::span<const std::uint32_t> m = t.Matrix(i, lane);  // [speed bin][class], with matrix
//   }
//
// Report designs read it through the named data sets (custom_data_sets.h, DataSet below).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "reports/data_set.h"
#include "reports/report_header.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

// At most four lanes and their total.
inline constexpr int kCustomSections = 5;
inline constexpr int kMaxCustomPositions = 256;

// Column types of the custom table.
enum CustomColumnType : std::int32_t {
  kCustomVolume = 1,  // vehicles
  kCustomAxles = 2,   // "Hits"
  kCustomSpeed = 3,
  kCustomClass = 4,
  kCustomGap = 5,     // no gap positions are made
};

// One column of the custom table: its position, name and type.
struct BinDefinition {
  std::int32_t number = 0;
  std::string name;
  std::int32_t type = 0;
};

// One interval. Its counts live in the table (AllReportData::Count).
struct IntervalNode {
  bool noData = false;   // before or after the data, or outside the range (padding)
  bool partial = false;  // the data began or ended inside the interval
  QVDateTime start;
  std::size_t day = 0;   // its day record
};

// One time of day of a week's average day; its counts are averages after the build.
struct WeeklyAverageIntervalNode {
  QVDateTime start;       // the time of day on the week's first day
  std::int32_t days = 0;  // days with data that contributed
};

struct DailyStats {
  std::int32_t amPeakVolume = 0;  // one-hour peaks
  QVDateTime amPeakStart;
  std::int32_t pmPeakVolume = 0;
  QVDateTime pmPeakStart;
  std::int32_t amVolume = 0;
  std::int32_t pmVolume = 0;
  std::int32_t dayVolume = 0;
};

struct DayNode {
  bool fullDay = true;   // every interval of the day has data
  bool padding = true;   // the day lies outside the range
  QVDateTime start;      // 00:00
  std::array<DailyStats, kCustomSections> stats{};
  std::size_t firstInterval = 0;
  std::size_t intervalCount = 0;
  std::size_t week = 0;
};

struct WeeklyStats {
  std::int32_t amPeakVolume = 0;  // the largest averaged interval before noon, and its time
  QVDateTime amPeakTime;
  std::int32_t pmPeakVolume = 0;
  QVDateTime pmPeakTime;
  std::int32_t amVolume = 0;
  std::int32_t pmVolume = 0;
  std::int32_t dayVolume = 0;
};

struct WeekNode {
  QVDateTime start;
  std::size_t firstDay = 0;
  std::size_t lastDay = 0;
  std::size_t firstAverage = 0;  // its weekly-average records
  std::size_t averageCount = 0;
  std::array<WeeklyStats, kCustomSections> stats{};  // of the average day
  // The whole week's volumes, before and after noon.
  std::array<std::int64_t, kCustomSections> amVolume{};
  std::array<std::int64_t, kCustomSections> pmVolume{};
  std::array<std::int64_t, kCustomSections> volume{};
};

struct WeekdayFigures {
  std::int32_t fullDays = 0;
  std::int64_t volume = 0;
  std::int32_t average = 0;
};

struct OverallStats {
  std::int64_t totalVolume = 0;  // the total section over the range
  std::array<WeekdayFigures, 8> weekdays{};  // 1 Sunday .. 7 Saturday
  std::int32_t adt = 0;
  std::int32_t aadt = 0;
};

// Where the interval data sets are: set by the enclosing master data set.
enum class CustomIteration { kAll, kDate, kWeekday, kWeek };

struct CustomCursor {
  CustomIteration mode = CustomIteration::kAll;
  bool laneFromMaster = false;  // the "Lanes" master supplies the section
  int section = 0;
  std::size_t date = 0;  // day record of the "Date" master
  int weekday = 1;       // of the "Day Of Week" master
  std::size_t week = 0;  // week record of the "Week" master
};

class CustomDataSet;

class AllReportData {
 public:
  AllReportData();
  ~AllReportData();
  AllReportData(const AllReportData&) = delete;
  AllReportData& operator=(const AllReportData&) = delete;

  // Frees the previous table and builds it. matrix: keep each lane's class-by-speed matrix;
  // plainOnly: the first and last plain intervals skip no-data records, and times carry dates.
  void Build(const DeviceData& study, const RangeSelection& range, bool matrix, bool plainOnly,
             const ReportHeader& header);
  void Clear();

  int laneCount() const { return laneCount_; }
  int sectionCount() const { return laneCount_ + 1; }
  int totalSection() const { return laneCount_; }
  int classCount() const { return classCount_; }
  int speedBinCount() const { return numBins_; }
  int gapBinCount() const { return 0; }
  bool matrix() const { return matrix_; }
  bool plainOnly() const { return plainOnly_; }
  bool metric() const { return header_.metric; }
  const std::string& unitText() const { return header_.unitText; }
  std::int32_t interval() const { return interval_; }
  int weekStart() const { return weekStart_; }
  std::int32_t adtCalculation() const { return adtCalculation_; }
  double aadtFactor() const { return aadtFactor_; }
  QVDateTime rangeStart() const { return rangeStart_; }
  QVDateTime rangeEnd() const { return rangeEnd_; }
  const ReportHeader& header() const { return header_; }

  // Trimmed lane names ("Total" for the total section) and their abbreviations.
  const std::string& SectionName(int section) const;
  const std::string& SectionAbbreviation(int section) const;

  // The column table and the lookup the exports use: type 1 gives position 0, 2 gives 1, 4 the
  // first class position + k, 3 the first speed position + k, 5 the first gap position + k
  // (k from 0); -1 when there is no such column.
  const std::vector<BinDefinition>& ColumnTable() const { return columns_; }
  int ColumnPosition(std::int32_t type, int k) const;

  const std::vector<IntervalNode>& Intervals() const { return intervals_; }
  const std::vector<WeeklyAverageIntervalNode>& WeeklyAverages() const { return averages_; }
  const std::vector<DayNode>& Days() const { return days_; }
  const std::vector<WeekNode>& Weeks() const { return weeks_; }
  const OverallStats& Overall() const { return overall_; }

  // Count of an interval record; 0 outside the sections and positions.
  std::uint32_t Count(std::size_t interval, int section, int position) const;
  // Count of a weekly-average record (averages after the build).
  std::uint32_t AverageCount(std::size_t average, int section, int position) const;
  // Lane 1..laneCount's matrix of an interval record, row-major [speed bin - 1][class - 1];
  // empty without the matrix flag.
  std::span<const std::uint32_t> Matrix(std::size_t interval, int lane) const;

  // With plainOnly, the first (last) record without the no-data flag; otherwise the first
  // (last) record. nullopt when there is none.
  std::optional<std::size_t> FirstPlainInterval() const;
  std::optional<std::size_t> LastPlainInterval() const;

  // The data sets of report designs by their user names ("Volume Data", "Week (Master
  // DataSet)", ...); null for an unknown name. Their order is the designer's.
  CustomDataSet* DataSet(std::string_view userName);
  std::span<const std::unique_ptr<CustomDataSet>> DataSets() const { return dataSets_; }
  // Back to walking every record with lanes stepped by the data sets themselves.
  void ResetIterationMode();
  CustomCursor& cursor() { return cursor_; }
  const CustomCursor& cursor() const { return cursor_; }

  // The weekly volume report's variables ("ReportTitle", "ADTIncludingLabel", ...).
  std::optional<std::string> Variable(std::string_view name) const;

 private:
  friend class CustomBuilder;
  std::size_t Stride() const {
    return static_cast<std::size_t>(sectionCount()) * static_cast<std::size_t>(positions_);
  }

  ReportHeader header_;
  int laneCount_ = 0;
  int classCount_ = 0;
  int numBins_ = 0;
  int positions_ = 0;
  int firstClass_ = 2;
  int firstSpeed_ = 2;
  int firstGap_ = 2;
  bool matrix_ = false;
  bool plainOnly_ = false;
  std::int32_t interval_ = 0;
  int weekStart_ = 1;
  std::int32_t adtCalculation_ = 0;
  double aadtFactor_ = 0.0;
  QVDateTime rangeStart_;
  QVDateTime rangeEnd_;
  std::array<std::string, kCustomSections> names_;
  std::array<std::string, kCustomSections> abbreviations_;
  std::vector<BinDefinition> columns_;

  std::vector<IntervalNode> intervals_;
  std::vector<std::uint32_t> counts_;          // [interval][section][position]
  std::vector<std::uint32_t> matrices_;        // [interval][lane][speed bin][class]
  std::size_t matrixCells_ = 0;                // per lane
  std::vector<WeeklyAverageIntervalNode> averages_;
  std::vector<std::uint32_t> averageCounts_;   // [average][section][position]
  std::vector<DayNode> days_;
  std::vector<WeekNode> weeks_;
  OverallStats overall_;

  std::vector<std::unique_ptr<CustomDataSet>> dataSets_;
  CustomCursor cursor_;
};

// Lane abbreviations: "NB", "SB", "EB", "WB" for the four direction names, otherwise the first
// character and every character after a blank, upper-cased; neighbouring lanes with the same
// abbreviation get their lane numbers appended ("MS1", "MS2").
std::vector<std::string> LaneAbbreviations(const std::vector<std::string>& names);

}  // namespace owb
