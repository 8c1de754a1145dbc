/*
 * Builds the weekly volume table from a study's binned data and answers lookups on it. Build
 * clears the table, lets CustomBuilder fill it, then rebuilds the registered data sets, which read
 * the finished table. The builder lays out the columns, then appends one record per report
 * interval. Records run from the week-start midnight before the range start until the last week is
 * full, summing base-interval bins into per-lane and total counts, optional class-by-speed
 * matrices, day and week statistics and per-week average records. After the walk it turns the
 * averages' sums into means and works out ADT and AADT.
 */
#include "reports/all_report_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/text_util.h"
#include "processing/bin_lookup.h"
#include "reports/binned_walk.h"
#include "reports/custom_data_sets.h"
#include "study/binned_data.h"

namespace owb {
namespace {

// Classes beyond this have no bin slots.
constexpr int kMaxBinnedClass = 64;
// How many bins ahead of the walk the matrices are fetched.
constexpr std::size_t kMatrixPrefetchDistance = 4;

// n minutes as a time span, scaled by kMinute.
QVDateTime Minutes(std::int64_t n) {
  return QVDateTime(static_cast<std::uint64_t>(n) * QVDateTime::kMinute);
}

int MinuteOfDay(QVDateTime t) { return t.Hour() * 60 + t.Minute(); }

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Abbreviation(const std::string& name) {
  const std::string upper = UpperCase(name);
  if (upper == "NORTHBOUND") return "NB";
  if (upper == "SOUTHBOUND") return "SB";
  if (upper == "EASTBOUND") return "EB";
  if (upper == "WESTBOUND") return "WB";
  // Otherwise takes the initial of each word after a space: "left turn lane" gives "LTL", and an
  // empty name gives an empty abbreviation.
  std::string out;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (i == 0 || upper[i - 1] == ' ') out += upper[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> LaneAbbreviations(const std::vector<std::string>& names) {
  std::vector<std::string> plain;
  for (const std::string& n : names) plain.push_back(Abbreviation(n));
  std::vector<std::string> out = plain;
  // Only neighbouring equal abbreviations are told apart, by appending their 1-based lane numbers:
  // two lanes named "North Lane" give "NL1" and "NL2".
  for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
    if (plain[i] != plain[i + 1]) continue;
    out[i] = plain[i] + std::to_string(i + 1);
    out[i + 1] = plain[i + 1] + std::to_string(i + 2);
  }
  return out;
}

// The build: padding from the week-start midnight, the range's records added up from the
// study's bins, padding until the last week is complete, then the weekly averages and ADT.
class CustomBuilder {
 public:
  CustomBuilder(AllReportData& t, const DeviceData& study, const RangeSelection& range)
      : t_(t), study_(study), range_(range), walk_(study.derived.binnedData, range.start) {}

  void Run();

 private:
  void Columns();
  void AddRecord(QVDateTime start, bool inRange);
  void StartDay(QVDateTime dayStart);
  // Adds the bins of one base interval to the record; volumes gets their vehicles per section.
  void AddBins(std::size_t record, const BaseIntervalBins& in,
               std::array<std::uint32_t, kCustomSections>& volumes);
  // Adds a lane's class-by-speed matrix of one bin; only the rows and columns whose speed bin
  // and class hold vehicles can hold any.
  template <typename RowUsed, typename ColumnUsed>
  void AddMatrix(std::size_t record, int laneIndex, std::span<const std::int32_t> m, int binColumns,
                 RowUsed rowUsed, ColumnUsed columnUsed, int rows, int columns);
  void CountBaseInterval(QVDateTime t, const std::uint32_t* baseVolumes);
  // Starts fetching the matrices of a bin ahead: each bin's matrices lie on a page of their own,
  // and the walk would otherwise wait for every one.
  void PrefetchMatrices(std::size_t bin) const;
  void WeeklyAverages();
  void Adt();

  AllReportData& t_;
  const DeviceData& study_;
  const RangeSelection& range_;
  BinnedWalk walk_;
  std::vector<int> prefetchLines_;  // the bin lines the table reads
  // Base intervals summed into one report record; set in Run before any record is added.
  std::size_t perRecord_ = 1;
  // Ring slots per section: one hour of base intervals.
  std::size_t perHour_ = 60;
  // The rolling one-hour volume per section, restarted with every day.
  std::vector<std::uint32_t> ring_;
  std::array<std::int64_t, kCustomSections> hourSum_{};
  // The slot to overwrite next, which is the oldest one once the ring is full.
  std::size_t ringIndex_ = 0;
  // Base intervals seen since the day's reset; hour sums compete as peaks only once a whole hour
  // is in.
  std::size_t ringFilled_ = 0;
  // The day the ring belongs to; it starts at the largest size_t so the first in-range record
  // resets the ring.
  std::size_t ringDay_ = static_cast<std::size_t>(-1);
};

// Data sets are made once, with the table, and survive Clear and Build.
AllReportData::AllReportData() { MakeCustomDataSets(*this, dataSets_); }
AllReportData::~AllReportData() = default;

void AllReportData::Clear() {
  header_ = ReportHeader();
  laneCount_ = classCount_ = numBins_ = positions_ = 0;
  // 2 is the position right after Volume and Hits; Columns sets the real positions later.
  firstClass_ = firstSpeed_ = firstGap_ = 2;
  matrix_ = plainOnly_ = false;
  interval_ = 0;
  weekStart_ = 1;
  adtCalculation_ = 0;
  aadtFactor_ = 0.0;
  rangeStart_ = rangeEnd_ = QVDateTime();
  names_.fill(std::string());
  abbreviations_.fill(std::string());
  columns_.clear();
  intervals_.clear();
  counts_.clear();
  matrices_.clear();
  matrixCells_ = 0;
  averages_.clear();
  averageCounts_.clear();
  days_.clear();
  weeks_.clear();
  overall_ = OverallStats();
  // Puts the cursor back on the total section, which depends on laneCount_ that was just reset.
  ResetIterationMode();
}

void AllReportData::Build(const DeviceData& study, const RangeSelection& range, bool matrix,
                          bool plainOnly, const ReportHeader& header) {
  Clear();
  header_ = header;
  matrix_ = matrix;
  plainOnly_ = plainOnly;
  // Clear must come first, because the builder only appends to the node and count arrays.
  CustomBuilder(*this, study, range).Run();
  ResetIterationMode();
  // Data sets are rebuilt only after the table is complete, since they read it.
  for (auto& set : dataSets_) set->Rebuild();
}

void CustomBuilder::Run() {
  AllReportData& t = t_;
  const LAYOUT_DATA& layout = ActiveLayout(study_);
  t.laneCount_ = layout.LaneSlots();
  const ClassificationScheme* scheme = ReportScheme(study_);
  t.classCount_ = scheme != nullptr ? scheme->classCount : 0;
  // Speed bins are clamped to 0..kMaxBins here, and Columns may cut them further.
  t.numBins_ = std::clamp(study_.speedBins.numBins, 0, kMaxBins);
  t.interval_ = range_.interval;
  t.adtCalculation_ = range_.adtCalculation;
  t.aadtFactor_ = range_.showAadt ? range_.aadtCorrectionFactor : 0.0;
  t.rangeStart_ = range_.start;
  t.rangeEnd_ = range_.end;

  std::vector<std::string> names;
  for (int i = 0; i < t.laneCount_; ++i) {
    names.emplace_back(TrimBlanksAndControls(layout.lanes[static_cast<std::size_t>(i)].name.view()));
  }
  const std::vector<std::string> abbreviations = LaneAbbreviations(names);
  for (int i = 0; i < t.laneCount_; ++i) {
    t.names_[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
    t.abbreviations_[static_cast<std::size_t>(i)] = abbreviations[static_cast<std::size_t>(i)];
  }
  // The slot after the last lane names the total section.
  t.names_[static_cast<std::size_t>(t.laneCount_)] = "Total";
  t.abbreviations_[static_cast<std::size_t>(t.laneCount_)] = "Total";
  // Columns runs before the interval check, so a table with an unusable interval still has columns
  // and lane names but no records.
  Columns();

  // The report interval must be a positive whole number of base intervals, because each record
  // sums perRecord_ of them.
  if (t.interval_ <= 0 || t.interval_ % kBaseIntervalMinutes != 0) return;
  std::vector<int> slots;
  // These are the slots the table reads from each bin; they are turned into bin lines for
  // prefetching during the walk.
  for (int lane = 1; lane <= t.laneCount_; ++lane) {
    slots.push_back(bin_slot::LaneVehicles(lane));
    slots.push_back(bin_slot::LaneAxles(lane));
    for (int k = 1; k <= std::min(t.classCount_, kMaxBinnedClass); ++k) slots.push_back(bin_slot::LaneClass(lane, k));
    for (int s = 1; s <= t.numBins_; ++s) slots.push_back(bin_slot::LaneSpeed(lane, s));
  }
  prefetchLines_ = BinnedWalk::LinesOfSlots(slots);
  perRecord_ = static_cast<std::size_t>(t.interval_ / kBaseIntervalMinutes);
  perHour_ = static_cast<std::size_t>(60 / kBaseIntervalMinutes);
  ring_.assign(perHour_ * kCustomSections, 0);
  if (t.matrix_) {
    // The cells of one lane's matrix in one record: speed bins by classes. The value stays 0
    // without the matrix flag, which switches all matrix work off.
    t.matrixCells_ = static_cast<std::size_t>(t.numBins_) * static_cast<std::size_t>(t.classCount_);
  }

  // The table starts at midnight of the latest week-start day at or before the range start.
  t.weekStart_ = range_.weekStart >= 1 && range_.weekStart <= 7 ? range_.weekStart
                                                                  : range_.start.DayOfWeek();
  QVDateTime first = range_.start.StartOfDay();
  // Days back to the week start: a range starting on weekday 4 with week start 1 goes back (4 - 1
  // + 7) % 7 = 3 days; a range starting on the week-start day goes back 0.
  first.SubtractDays((range_.start.DayOfWeek() - t.weekStart_ + 7) % 7);

  const QVDateTime step = Minutes(t.interval_);
  if (range_.end > range_.start) {
    // Reserves room for the range, up to one more week of padding and two spare records, so the
    // arrays rarely reallocate during the walk.
    const std::uint64_t records = (range_.end.value() - first.value()) / step.value() + 7 * 1440 / t.interval_ + 2;
    t.intervals_.reserve(static_cast<std::size_t>(records));
    t.counts_.reserve(static_cast<std::size_t>(records) * t.Stride());
    t.matrices_.reserve(static_cast<std::size_t>(records) * t.matrixCells_ * static_cast<std::size_t>(t.laneCount_));
  }
  QVDateTime at = first;
  // Padding records from the week-start midnight up to the range start carry no data.
  for (; at < range_.start; at += step) AddRecord(at, false);
  for (at = range_.start; at < range_.end; at += step) AddRecord(at, true);
  // When no record was made, one day is started so that a week exists to pad out.
  if (t.weeks_.empty()) StartDay(range_.start.StartOfDay());
  QVDateTime weekEnd = t.weeks_.back().start;
  weekEnd.AddDays(7);
  // Pads until the last week's seventh day is complete.
  for (; at < weekEnd; at += step) AddRecord(at, false);

  // Both steps read the finished records, so they run only after the padding.
  WeeklyAverages();
  Adt();
}

void CustomBuilder::Columns() {
  AllReportData& t = t_;
  auto add = [&](std::string name, std::int32_t type) {
    // Adding stops at kMaxCustomPositions; a false return ends the class and speed loops early.
    if (t.columns_.size() >= static_cast<std::size_t>(kMaxCustomPositions)) return false;
    t.columns_.push_back({static_cast<std::int32_t>(t.columns_.size()), std::move(name), type});
    return true;
  };
  add("Volume", kCustomVolume);
  add("Hits", kCustomAxles);
  t.firstClass_ = static_cast<int>(t.columns_.size());
  int classes = 0;
  for (int c = 1; c <= t.classCount_ && add(fmt::format("Class #{:02}", c), kCustomClass); ++c) ++classes;
  // The class and speed counts shrink to the columns that fit, so later loops never index past the
  // table.
  t.classCount_ = classes;
  t.firstSpeed_ = static_cast<int>(t.columns_.size());
  const bool metric = t.header_.metric;
  int speeds = 0;
  for (int s = 0; s < t.numBins_ && add(BinLabel(study_.speedBins, metric, s, false), kCustomSpeed); ++s) {
    ++speeds;
  }
  t.numBins_ = speeds;
  // No gap columns are made: firstGap_ equals the column count, so gap lookups find none.
  t.firstGap_ = static_cast<int>(t.columns_.size());
  t.positions_ = static_cast<int>(t.columns_.size());
}

void CustomBuilder::StartDay(QVDateTime dayStart) {
  AllReportData& t = t_;
  DayNode& day = t.days_.emplace_back();
  day.start = dayStart;
  day.firstInterval = t.intervals_.size();
  const std::size_t index = t.days_.size() - 1;
  // A new week begins with the first day, or with the first day later than six days after the
  // current week's start.
  QVDateTime weekLast = t.weeks_.empty() ? QVDateTime() : t.weeks_.back().start;
  weekLast.AddDays(6);
  if (t.weeks_.empty() || dayStart > weekLast) {
    WeekNode& week = t.weeks_.emplace_back();
    week.start = dayStart;
    week.firstDay = index;
    // The week's average records begin at the current end of averages_.
    week.firstAverage = t.averages_.size();
  }
  t.weeks_.back().lastDay = index;
  day.week = t.weeks_.size() - 1;
}

void CustomBuilder::AddRecord(QVDateTime start, bool inRange) {
  AllReportData& t = t_;
  // A record in a new calendar day opens that day first, which may also open a week.
  if (t.days_.empty() || start.StartOfDay() != t.days_.back().start) StartDay(start.StartOfDay());
  DayNode& day = t.days_.back();
  WeekNode& week = t.weeks_[day.week];
  const std::size_t record = t.intervals_.size();
  const std::size_t stride = t.Stride();
  IntervalNode& node = t.intervals_.emplace_back();
  node.start = start;
  node.day = t.days_.size() - 1;
  // Every record, padding included, gets zeroed counts for each lane plus the total and zeroed
  // matrices for each lane, so record indexes line up across the arrays.
  t.counts_.resize(t.counts_.size() + stride, 0);
  t.matrices_.resize(t.matrices_.size() + t.matrixCells_ * static_cast<std::size_t>(t.laneCount_), 0);
  // The record's position within its day, which is also the index of its average record within the
  // week.
  const std::size_t ofDay = day.intervalCount++;

  if (!inRange) {
    node.noData = true;
  } else {
    day.padding = false;
    // The rolling hour restarts at each day's first in-range record, so a peak hour never spans
    // midnight.
    if (ringDay_ != node.day) {
      std::fill(ring_.begin(), ring_.end(), 0);
      hourSum_.fill(0);
      ringIndex_ = ringFilled_ = 0;
      ringDay_ = node.day;
    }
    std::size_t before = 0;
    bool endedAtFirst = false, endedLater = false;
    QVDateTime u = start;
    std::array<std::uint32_t, kCustomSections> volumes{};
    for (std::size_t j = 0; j < perRecord_; ++j, u += Minutes(kBaseIntervalMinutes)) {
      const BaseIntervalBins in = walk_.Next(u);
      volumes.fill(0);
      if (in.state == BaseIntervalState::kBeforeData) {
        ++before;
      } else if (in.state == BaseIntervalState::kAfterData) {
        // Where the data ended decides: at the record's first base interval, or later.
        if (!endedAtFirst && !endedLater) (j == 0 ? endedAtFirst : endedLater) = true;
      } else {
        walk_.PrefetchAhead(prefetchLines_);
        if (t.matrixCells_ != 0) PrefetchMatrices(in.first + kMatrixPrefetchDistance);
        AddBins(record, in, volumes);
      }
      // Every base interval is counted, including those before or after the data with zero
      // volumes, so the ring stays in step with the clock.
      CountBaseInterval(u, volumes.data());
    }
    // With 4 base intervals per record and 1 of them before the data, the record is only partial;
    // with all 4 before the data it is also no-data.
    if (before == perRecord_) {
      node.noData = node.partial = true;
    } else if (before > 0) {
      node.partial = true;
    }
    if (endedAtFirst) node.noData = true;
    if (endedLater) node.partial = true;
  }
  // A single no-data record, padding included, keeps the day out of the whole-day ADT.
  if (node.noData) day.fullDay = false;

  // The same time of day of the week's average day: the week's first day makes the records,
  // later days walk them in order.
  const std::size_t average = week.firstAverage + ofDay;
  if (ofDay >= week.averageCount) {
    WeeklyAverageIntervalNode& a = t.averages_.emplace_back();
    a.start = start;
    t.averageCounts_.resize(t.averageCounts_.size() + stride, 0);
    ++week.averageCount;
  }
  // Only records with data count as days to divide by, but the counts are added for every record.
  if (!node.noData) ++t.averages_[average].days;
  const std::uint32_t* from = &t.counts_[record * stride];
  std::uint32_t* to = &t.averageCounts_[average * stride];
  // Only the lane sections are summed; WeeklyAverages rebuilds the total section from the averaged
  // lanes.
  const std::size_t laneCells = static_cast<std::size_t>(t.laneCount_) * static_cast<std::size_t>(t.positions_);
  for (std::size_t i = 0; i < laneCells; ++i) to[i] += from[i];
}

void CustomBuilder::AddBins(std::size_t record, const BaseIntervalBins& in,
                            std::array<std::uint32_t, kCustomSections>& volumes) {
  AllReportData& t = t_;
  const BinList& bins = study_.derived.binnedData;
  const std::size_t positions = static_cast<std::size_t>(t.positions_);
  std::uint32_t* counts = &t.counts_[record * t.Stride()];
  // The total section follows the lane sections in each record.
  std::uint32_t* total = counts + static_cast<std::size_t>(t.laneCount_) * positions;
  const int classes = std::min(t.classCount_, kMaxBinnedClass);
  // One base interval may span several bins, starting at in.first.
  for (std::size_t b = in.first; b < in.first + in.count; ++b) {
    const BINNED_DATA& bin = bins[b];
    for (int i = 0; i < t.laneCount_; ++i) {
      const int lane = i + 1;
      std::uint32_t* c = counts + static_cast<std::size_t>(i) * positions;
      auto add = [&](std::size_t position, std::int32_t n) {
        c[position] += static_cast<std::uint32_t>(n);
        total[position] += static_cast<std::uint32_t>(n);
      };
      const std::int32_t vehicles = bin[bin_slot::LaneVehicles(lane)];
      add(0, vehicles);
      volumes[static_cast<std::size_t>(i)] += static_cast<std::uint32_t>(vehicles);
      // volumes holds one entry per lane and the total at index laneCount_, for CountBaseInterval.
      volumes[static_cast<std::size_t>(t.laneCount_)] += static_cast<std::uint32_t>(vehicles);
      add(1, bin[bin_slot::LaneAxles(lane)]);
      // Positions 0 and 1 are volume and hits; classes and speeds follow at the offsets Columns
      // set.
      for (int k = 0; k < classes; ++k) {
        add(static_cast<std::size_t>(t.firstClass_ + k), bin[bin_slot::LaneClass(lane, k + 1)]);
      }
      for (int s = 0; s < t.numBins_; ++s) {
        add(static_cast<std::size_t>(t.firstSpeed_ + s), bin[bin_slot::LaneSpeed(lane, s + 1)]);
      }
      // Matrices are skipped for lanes with no vehicles in this bin.
      if (t.matrixCells_ == 0 || vehicles == 0) continue;
      const auto speedUsed = [&](int s) { return bin[bin_slot::LaneSpeed(lane, s + 1)] != 0; };
      // Classes beyond the bins' class slots cannot be told apart: always added.
      const auto classUsed = [&](int k) {
        return k >= kMaxBinnedClass || bin[bin_slot::LaneClass(lane, k + 1)] != 0;
      };
      // Rows and columns are limited to what both the bin's matrix and the table hold.
      AddMatrix(record, i, bins.Matrix(b, lane), bins.matrixColumns(), speedUsed, classUsed,
                std::min(t.numBins_, bins.matrixRows()), std::min(t.classCount_, bins.matrixColumns()));
    }
  }
}

template <typename RowUsed, typename ColumnUsed>
void CustomBuilder::AddMatrix(std::size_t record, int laneIndex, std::span<const std::int32_t> m,
                              int binColumns, RowUsed rowUsed, ColumnUsed columnUsed, int rows,
                              int columns) {
  AllReportData& t = t_;
  std::array<int, kMaxCustomPositions> used;  // NOLINT: filled up to usedCount
  int usedCount = 0;
  // The used columns are found once per matrix rather than once per row.
  for (int k = 0; k < columns; ++k) {
    if (columnUsed(k)) used[static_cast<std::size_t>(usedCount++)] = k;
  }
  // Output rows are speed bins, each classCount_ wide; input rows are binColumns wide, so the two
  // strides can differ.
  std::uint32_t* out = &t.matrices_[(record * static_cast<std::size_t>(t.laneCount_) +
                                     static_cast<std::size_t>(laneIndex)) * t.matrixCells_];
  for (int r = 0; r < rows; ++r) {
    if (!rowUsed(r)) continue;
    const std::int32_t* in = m.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(binColumns);
    std::uint32_t* to = out + static_cast<std::size_t>(r) * static_cast<std::size_t>(t.classCount_);
    for (int u = 0; u < usedCount; ++u) {
      const auto k = static_cast<std::size_t>(used[static_cast<std::size_t>(u)]);
      to[k] += static_cast<std::uint32_t>(in[k]);
    }
  }
}

void CustomBuilder::PrefetchMatrices(std::size_t bin) const {
  const BinList& bins = study_.derived.binnedData;
  // Past the last bin there is nothing to fetch.
  if (bin >= bins.size()) return;
  for (int lane = 1; lane <= t_.laneCount_ && lane <= BinList::kLanes; ++lane) {
    const std::span<const std::int32_t> m = bins.Matrix(bin, lane);
    // The builtin is only a GCC/Clang cache hint and changes no value.
    if (!m.empty()) __builtin_prefetch(m.data());
  }
}

// One base interval's volumes go into the day's and the week's figures and the rolling hour.
void CustomBuilder::CountBaseInterval(QVDateTime u, const std::uint32_t* volumes) {
  AllReportData& t = t_;
  DayNode& day = t.days_.back();
  WeekNode& week = t.weeks_[day.week];
  // Volumes from 12:00 on count as PM.
  const bool pm = u.Hour() > 11;
  const int sections = t.sectionCount();
  // Once a whole hour of base intervals is in the ring, hourSum_ is the hour ending with this base
  // interval.
  const bool full = ++ringFilled_ >= perHour_;
  QVDateTime windowStart;
  int window = 0;  // 1 morning, 2 afternoon candidate
  if (full) {
    // The start of that hour: with 15-minute base intervals, 4 per hour, the one at 08:45 closes
    // the window that starts at 08:00.
    windowStart = u - Minutes(static_cast<std::int64_t>(perHour_ - 1) * kBaseIntervalMinutes);
    const int minute = MinuteOfDay(windowStart);
    // Windows starting up to 11:00 compete for the AM peak and those from 12:00 to 23:00 for the
    // PM peak. A window starting after 11:00 and before 12:00, or after 23:00, counts for neither.
    if (minute <= 11 * 60) window = 1;
    else if (minute >= 12 * 60 && minute <= 23 * 60) window = 2;
  }
  for (int s = 0; s < sections; ++s) {
    const std::size_t si = static_cast<std::size_t>(s);
    const std::uint32_t v = volumes[si];
    DailyStats& stats = day.stats[si];
    (pm ? stats.pmVolume : stats.amVolume) += static_cast<std::int32_t>(v);
    stats.dayVolume += static_cast<std::int32_t>(v);
    (pm ? week.pmVolume : week.amVolume)[si] += v;
    week.volume[si] += v;
    // Only the total section adds to the overall volume used by the hourly ADT.
    if (s == t.laneCount_) t.overall_.totalVolume += v;
    std::uint32_t& slot = ring_[si * perHour_ + ringIndex_];
    // Slides the hour: the new volume replaces, in the same slot, the one from an hour earlier.
    hourSum_[si] += static_cast<std::int64_t>(v) - slot;
    slot = v;
    const std::int32_t hour = static_cast<std::int32_t>(hourSum_[si]);
    // Only a strictly larger hour replaces the peak, so of equal hours the earliest stays.
    if (window == 1 && hour > stats.amPeakVolume) {
      stats.amPeakVolume = hour;
      stats.amPeakStart = windowStart;
    } else if (window == 2 && hour > stats.pmPeakVolume) {
      stats.pmPeakVolume = hour;
      stats.pmPeakStart = windowStart;
    }
  }
  // Moves to the next ring slot, wrapping after one hour.
  if (++ringIndex_ == perHour_) ringIndex_ = 0;
}

void CustomBuilder::WeeklyAverages() {
  AllReportData& t = t_;
  const std::size_t stride = t.Stride();
  const std::size_t positions = static_cast<std::size_t>(t.positions_);
  const std::size_t lanes = static_cast<std::size_t>(t.laneCount_);
  for (WeekNode& week : t.weeks_) {
    for (std::size_t a = week.firstAverage; a < week.firstAverage + week.averageCount; ++a) {
      const WeeklyAverageIntervalNode& node = t.averages_[a];
      std::uint32_t* c = &t.averageCounts_[a * stride];
      std::uint32_t* total = c + lanes * positions;
      // Sums become means rounded half up: 7 vehicles over 2 days gives 4. Records with no data
      // days keep their sums.
      if (node.days > 0) {
        for (std::size_t i = 0; i < lanes * positions; ++i) {
          c[i] = static_cast<std::uint32_t>(std::trunc(static_cast<double>(c[i]) / node.days + 0.5));
        }
      }
      // The total is rebuilt from the rounded lanes, so it equals the sum of the lane figures
      // shown.
      for (std::size_t p = 0; p < positions; ++p) {
        total[p] = 0;
        for (std::size_t l = 0; l < lanes; ++l) total[p] += c[l * positions + p];
      }
      // The average day's peaks are single records, not rolling hours; a record starting before
      // 12:00 counts as AM.
      const bool pm = MinuteOfDay(node.start) >= 12 * 60;
      for (std::size_t s = 0; s <= lanes; ++s) {
        const std::int32_t v = static_cast<std::int32_t>(c[s * positions]);
        WeeklyStats& stats = week.stats[s];
        // Only a strictly larger record replaces the peak, so of equal records the earliest stays.
        if (!pm && v > stats.amPeakVolume) {
          stats.amPeakVolume = v;
          stats.amPeakTime = node.start;
        } else if (pm && v > stats.pmPeakVolume) {
          stats.pmPeakVolume = v;
          stats.pmPeakTime = node.start;
        }
        (pm ? stats.pmVolume : stats.amVolume) += v;
        stats.dayVolume += v;
      }
    }
  }
}

void CustomBuilder::Adt() {
  AllReportData& t = t_;
  OverallStats& o = t.overall_;
  switch (t.adtCalculation_) {
    case kAdtHourly: {
      // Total volume over the range's length in days, truncated: 10,000 vehicles over 2.5 days
      // gives 4000.
      const double days = t.rangeEnd_.DaysSince(t.rangeStart_);
      if (days <= 0.0) return;
      o.adt = static_cast<std::int32_t>(std::trunc(static_cast<double>(o.totalVolume) / days));
      break;
    }
    case kAdtWholeDays: {
      std::int32_t n = 0;
      std::int64_t sum = 0;
      const std::size_t total = static_cast<std::size_t>(t.laneCount_);
      for (const DayNode& day : t.days_) {
        // Days with a no-data record are left out; partial records alone do not exclude a day.
        if (!day.fullDay) continue;
        WeekdayFigures& w = o.weekdays[static_cast<std::size_t>(day.start.DayOfWeek())];
        ++n;
        ++w.fullDays;
        sum += day.stats[total].dayVolume;
        w.volume += day.stats[total].dayVolume;
      }
      // With no whole day, ADT and AADT stay 0.
      if (n == 0) return;
      for (WeekdayFigures& w : o.weekdays) {
        if (w.fullDays > 0) {
          // Each weekday's mean over its whole days, rounded half up.
          w.average = static_cast<std::int32_t>(std::trunc(static_cast<double>(w.volume) / w.fullDays + 0.5));
        }
      }
      o.adt = static_cast<std::int32_t>(std::trunc(static_cast<double>(sum) / n + 0.5));
      break;
    }
    // Any other calculation leaves ADT and AADT at 0.
    default: return;
  }
  // When AADT is not shown the factor is 0, so AADT is 0; ADT 2000 with factor 0.95 gives 1900.
  o.aadt = static_cast<std::int32_t>(std::trunc(o.adt * t.aadtFactor_ + 0.5));
}

const std::string& AllReportData::SectionName(int section) const {
  // A static empty string, so the returned reference stays valid for an out-of-range section.
  static const std::string kNone;
  // Section laneCount_ is the total.
  if (section < 0 || section > laneCount_) return kNone;
  return names_[static_cast<std::size_t>(section)];
}

const std::string& AllReportData::SectionAbbreviation(int section) const {
  static const std::string kNone;
  if (section < 0 || section > laneCount_) return kNone;
  return abbreviations_[static_cast<std::size_t>(section)];
}

int AllReportData::ColumnPosition(std::int32_t type, int k) const {
  int position = -1, count = 0;
  switch (type) {
    case kCustomVolume: return positions_ > 0 ? 0 : -1;
    case kCustomAxles: return positions_ > 1 ? 1 : -1;
    case kCustomClass: position = firstClass_; count = classCount_; break;
    case kCustomSpeed: position = firstSpeed_; count = numBins_; break;
    case kCustomGap: position = firstGap_; count = 0; break;
    default: return -1;
  }
  // k counts from 0 within the column type, so class 1 is at firstClass_.
  if (k < 0 || k >= count) return -1;
  return position + k;
}

// Out-of-range arguments read as 0 rather than failing.
std::uint32_t AllReportData::Count(std::size_t interval, int section, int position) const {
  if (interval >= intervals_.size() || section < 0 || section > laneCount_ || position < 0 ||
      position >= positions_) {
    return 0;
  }
  return counts_[interval * Stride() + static_cast<std::size_t>(section) * static_cast<std::size_t>(positions_) +
                 static_cast<std::size_t>(position)];
}

std::uint32_t AllReportData::AverageCount(std::size_t average, int section, int position) const {
  if (average >= averages_.size() || section < 0 || section > laneCount_ || position < 0 ||
      position >= positions_) {
    return 0;
  }
  return averageCounts_[average * Stride() +
                        static_cast<std::size_t>(section) * static_cast<std::size_t>(positions_) +
                        static_cast<std::size_t>(position)];
}

std::span<const std::uint32_t> AllReportData::Matrix(std::size_t interval, int lane) const {
  // Returns an empty span without matrices. Lanes count from 1 here, while Count's sections count
  // from 0.
  if (matrixCells_ == 0 || interval >= intervals_.size() || lane < 1 || lane > laneCount_) return {};
  return std::span<const std::uint32_t>(matrices_).subspan(
      (interval * static_cast<std::size_t>(laneCount_) + static_cast<std::size_t>(lane - 1)) * matrixCells_,
      matrixCells_);
}

// Without plainOnly_ the first record counts, padding included; with it, the first record with
// data counts. Returns nothing only when no record qualifies.
std::optional<std::size_t> AllReportData::FirstPlainInterval() const {
  for (std::size_t i = 0; i < intervals_.size(); ++i) {
    if (!plainOnly_ || !intervals_[i].noData) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> AllReportData::LastPlainInterval() const {
  for (std::size_t i = intervals_.size(); i-- > 0;) {
    if (!plainOnly_ || !intervals_[i].noData) return i;
  }
  return std::nullopt;
}

// Returns the first data set with the given user name, or nullptr when there is none.
CustomDataSet* AllReportData::DataSet(std::string_view userName) {
  for (auto& set : dataSets_) {
    if (set->UserName() == userName) return set.get();
  }
  return nullptr;
}

void AllReportData::ResetIterationMode() {
  cursor_ = CustomCursor();
  cursor_.section = laneCount_;  // the total, until a master or a data set chooses a lane
}

std::optional<std::string> AllReportData::Variable(std::string_view name) const {
  if (name == "ReportTitle") return std::string("Weekly Volumes");
  if (name == "ADTIncludingLabel") {
    // An ADT of 0 gives an empty label, so an ADT that was not worked out prints nothing.
    if (overall_.adt == 0) return std::string();
    return fmt::format("ADT: {}", overall_.adt);
  }
  if (name == "AADTIncludingLabel") {
    // AADT also needs a factor, which is 0 unless AADT is shown.
    if (overall_.adt == 0 || aadtFactor_ == 0.0) return std::string();
    return fmt::format("AADT: {}", overall_.aadt);
  }
  // All other names come from the report header.
  return HeaderVariable(header_, name);
}

}  // namespace owb
