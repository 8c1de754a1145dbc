// Building one standard report table: rows of one report interval from the range start, filled
// from the study's one-minute bins, pages of 24 hours, peak hours from a sliding one-hour window
// per column, and the statistics the report prints under each page.

#include <algorithm>

#include "processing/bin_lookup.h"
#include "reports/binned_walk.h"
#include "reports/report_data.h"
#include "study/binned_data.h"

namespace owb {
namespace {

// Lanes a bin holds; each data column keeps one bin slot per lane.
constexpr int kLanes = 4;
// Lanes with this slot add 0 in AddBaseInterval.
constexpr int kNoSlot = -1;
// Classes beyond this have no bin slots and always count 0.
constexpr int kBinnedClassLimit = 64;

// kNone stands for no full hour yet on the page, or a window straddling noon or midnight.
enum class PeakWindow { kNone, kAm, kPm };

// Windows starting 00:00 to 11:00 compete for the morning peak, 12:00 to 23:00 for the
// afternoon peak; a window starting later in either half-day straddles it.
PeakWindow PeakWindowOf(QVDateTime windowStart) {
  // For example, a window from 11:30 (minute 690) is past 11:00 and straddles noon, so it gives
  // kNone; a window from 23:30 gives kNone too.
  const int minute = windowStart.Hour() * 60 + windowStart.Minute();
  if (minute >= 12 * 60) return minute <= 23 * 60 ? PeakWindow::kPm : PeakWindow::kNone;
  return minute <= 11 * 60 ? PeakWindow::kAm : PeakWindow::kNone;
}

// n must not be negative, since it is cast to unsigned before scaling.
QVDateTime MinutesSpan(std::int64_t n) {
  return QVDateTime(static_cast<std::uint64_t>(n) * QVDateTime::kMinute);
}

}  // namespace

// Builds one table. The tables of one build walk the bins together (BuildReportTables): a bin is
// 3 KB of which each table reads a few lines, so one walk for all of them fetches each bin's
// memory once instead of once per table.
class ReportBuilder {
 public:
  // Keeps references to the table, study and range, so all three must outlive the builder.
  ReportBuilder(ReportData& d, const DeviceData& study, const RangeSelection& range)
      : d_(d), study_(study), range_(range), bins_(study.derived.binnedData) {}

  // Sets the table up; false when its interval cannot make rows.
  bool Setup();
  // A new row starting at t (a new page first when t reaches the page's end).
  void BeginRow(QVDateTime t);
  // One base interval of the current row.
  void Add(QVDateTime t, const BaseIntervalBins& in);
  // Only speed tables with a mean or 85th percentile column do work at row end.
  void EndRow();
  // Runs once after the last row: page speed or gap statistics, then the last page's statistics
  // rows.
  void Finish();
  // True once any base interval came after the data's end; it stays set.
  bool EndOfData() const { return endOfData_; }
  const std::vector<int>& PrefetchLines() const { return prefetchLines_; }

 private:
  // A page column that counts bins, with the bin slots read for it.
  struct DataColumn {
    std::size_t index = 0;                  // on the page
    std::array<int, kLanes> slots{};        // bin slot of each lane, kNoSlot when not counted
    bool truck = false;
  };

  void MakeColumnTemplate();
  void AddColumn(std::string name, std::int32_t id, std::int32_t type);
  void StartPage(QVDateTime start);
  void AppendStatisticsRows();
  void AddBaseInterval(REPORT_BINNED_LLIST& row, QVDateTime t, const BaseIntervalBins& in);
  void ClearRingSlot();
  void RowSpeeds(REPORT_BINNED_LLIST& row);
  void PageStatistics();
  // Volume tables keep each column's total in section 0; the other tables keep each lane plus the
  // total section.
  int Sections() const { return d_.table_ == ReportTable::kVolume ? 1 : kReportSections; }
  // The hour window's entries of one base interval: [data column][section], one such block per
  // base interval of the hour.
  std::int32_t* RingSlot() { return rings_.data() + ringIndex_ * dataColumns_.size() * kReportSections; }

  ReportData& d_;
  const DeviceData& study_;
  const RangeSelection& range_;
  const BinList& bins_;
  bool metric_ = false;
  bool rowHadData_ = false;
  std::size_t perHour_ = 60;  // base intervals per hour
  std::vector<COLUMN_LLIST> template_;  // the columns every page starts with
  std::vector<DataColumn> dataColumns_;
  std::vector<int> prefetchLines_;  // the bin lines the data columns read
  std::size_t speedColumns_ = 0;  // the speed bin columns come first on a speed page
  // Holds perHour_ blocks laid out like counts_, one per base interval of the last hour;
  // ringIndex_ selects the block of the base interval being added.
  std::vector<std::int32_t> rings_;
  std::vector<std::int32_t> hourSums_;  // [data column][section]
  std::vector<std::int32_t> counts_;    // one base interval: [data column][section]
  std::size_t ringIndex_ = 0;
  std::size_t pageIntervals_ = 0;  // base intervals walked on the current page
  // The half-day the previous base interval's window was tested for; a window whose sum did not
  // change need not be tested again for the same half-day.
  int testedWindow_ = -1;
  bool endOfData_ = false;
};

void ReportData::Build(const DeviceData& study, const RangeSelection& range,
                       const ReportBuildOptions& options, const ReportHeader& header) {
  // A single table goes through the same shared walk as a group.
  ReportData* self = this;
  BuildReportTables(std::span<ReportData* const>(&self, 1), study, range, options, header);
}

void BuildReportTables(std::span<ReportData* const> tables, const DeviceData& study,
                       const RangeSelection& range, const ReportBuildOptions& options,
                       const ReportHeader& header) {
  // The reserve covers every table, so emplace_back never reallocates while the loop holds a
  // builder reference.
  std::vector<ReportBuilder> builders;
  builders.reserve(tables.size());
  std::vector<int> lines;
  for (ReportData* d : tables) {
    // Clears each table and gives it the options and header before Setup reads them.
    d->Clear();
    d->options_ = options;
    d->header_ = header;
    ReportBuilder& b = builders.emplace_back(*d, study, range);
    if (!b.Setup()) {
      // A table that cannot make rows is left out of the walk but still gets page_ set below.
      builders.pop_back();
      continue;
    }
    lines.insert(lines.end(), b.PrefetchLines().begin(), b.PrefetchLines().end());
  }
  // Prefetch lines are merged across tables and deduplicated, so each line of a bin is requested
  // once.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

  if (!builders.empty()) {
    // Every table has the same rows: one report interval each from the range start.
    BinnedWalk walk(study.derived.binnedData, range.start);
    const QVDateTime step = MinutesSpan(options.interval);
    // Rows start at range.start and step by the interval. For example, 08:00 to 09:00 at 15
    // minutes gives rows at 08:00, 08:15, 08:30 and 08:45.
    for (QVDateTime t = range.start; t < range.end; t += step) {
      for (ReportBuilder& b : builders) b.BeginRow(t);
      QVDateTime u = t;
      // Each row is split into base intervals in time order, which BinnedWalk::Next requires, and
      // every table gets the same result for each one.
      for (std::int32_t j = 0; j < options.interval / kBaseIntervalMinutes;
           ++j, u += MinutesSpan(kBaseIntervalMinutes)) {
        const BaseIntervalBins in = walk.Next(u);
        // Prefetching is done only in the data, so later bins arrive while the current ones are
        // being added.
        if (in.state == BaseIntervalState::kInData) walk.PrefetchAhead(lines);
        for (ReportBuilder& b : builders) b.Add(u, in);
      }
      for (ReportBuilder& b : builders) b.EndRow();
      // In export mode the rows end with the one in which the data ran out.
      if (options.exportMode && builders.front().EndOfData()) break;
    }
    for (ReportBuilder& b : builders) b.Finish();
  }
  // Every table, built or dropped, ends with page_ equal to its page count.
  for (ReportData* d : tables) d->page_ = d->pages_.size();
}

bool ReportBuilder::Setup() {
  ReportData& d = d_;
  metric_ = d.header_.metric;
  switch (d.table_) {
    case ReportTable::kVolume: {
      bool axleEntry = false;
      for (const SelectionEntry& e : range_.entries) axleEntry |= e.kind == kKindAxleVolume;
      // A volume table counts axles only when axle mode is on and some entry asks for axle volume.
      d.kind_ = d.options_.axleMode && axleEntry ? kKindAxleVolume : kKindVolume;
      break;
    }
    case ReportTable::kClasses: d.kind_ = kKindClass; break;
    case ReportTable::kSpeeds: d.kind_ = kKindSpeed; break;
    case ReportTable::kGaps: d.kind_ = kKindGap; break;
  }
  // Sections come from the first entry of this table's kind: bits 0..3 are the lanes, and
  // kLaneTotal is the total.
  for (const SelectionEntry& e : range_.entries) {
    if (e.kind != d.kind_) continue;
    for (int s = 0; s < kLanes; ++s) d.sections_[s] = (e.laneMask & (1u << s)) != 0;
    d.sections_[kTotalSection] = (e.laneMask & kLaneTotal) != 0;
    break;
  }
  d.column85th_ = range_.column85thPercentile;
  d.columnMean_ = range_.columnMeanSpeed;
  const LAYOUT_DATA& layout = ActiveLayout(study_);
  for (int s = 0; s < kLanes; ++s) d.sectionNames_[s] = layout.lanes[s].name.str();
  d.sectionNames_[kTotalSection] = "Total";
  // Class names are filled only when the study has a report scheme.
  if (const ClassificationScheme* scheme = ReportScheme(study_); scheme != nullptr) {
    for (std::size_t c = 0; c < scheme->classCount; ++c) {
      d.classNames_.push_back(scheme->ClassAt(c).description.str());
    }
  }

  const std::int32_t interval = d.options_.interval;
  // The interval must be a positive multiple of the base interval; for example, 15 gives 15 base
  // intervals per row.
  if (interval <= 0 || interval % kBaseIntervalMinutes != 0) return false;
  perHour_ = static_cast<std::size_t>(60 / kBaseIntervalMinutes);
  MakeColumnTemplate();
  d.columnsPerPage_ = template_.size();
  // The hour window and sums are sized by the data columns only, not the total, mean or percentile
  // columns.
  rings_.assign(dataColumns_.size() * kReportSections * perHour_, 0);
  hourSums_.assign(dataColumns_.size() * kReportSections, 0);
  counts_.assign(dataColumns_.size() * kReportSections, 0);

  if (range_.end > range_.start) {
    // Capacity is one row per interval plus one, with an eighth more for statistics rows. For
    // example, 7 days at 15 minutes gives 673 rows, so 673 + 84 + 8 = 765 are reserved.
    const std::uint64_t rows =
        (range_.end.value() - range_.start.value()) / MinutesSpan(interval).value() + 1;
    d.rows_.reserve(static_cast<std::size_t>(rows + rows / 8 + 8));
    d.cells_.reserve(static_cast<std::size_t>(rows) * kReportSections * template_.size());
  }
  return true;
}

void ReportBuilder::BeginRow(QVDateTime t) {
  ReportData& d = d_;
  const QVDateTime day = MinutesSpan(24 * 60);
  // A page covers 24 hours from its first row. The row that reaches that end opens a new page,
  // after the previous page gets its statistics rows (except in export mode).
  if (d.pages_.empty() || t >= d.pages_.back().start + day) {
    if (!d.pages_.empty() && !d.exportMode()) AppendStatisticsRows();
    StartPage(t);
  }
  REPORT_BINNED_LLIST& row = d.rows_.emplace_back();
  row.start = t;
  row.firstCell = d.cells_.size();
  // The row's cells are zeroed: kReportSections runs of one cell per template column,
  // section-major, which matches the stride in AddBaseInterval.
  d.cells_.resize(d.cells_.size() + kReportSections * template_.size(), 0);
  ++d.pages_.back().rowCount;
  rowHadData_ = false;
}

void ReportBuilder::EndRow() {
  ReportData& d = d_;
  if (d.table_ == ReportTable::kSpeeds && (d.columnMean_ || d.column85th_)) RowSpeeds(d.rows_.back());
}

void ReportBuilder::Finish() {
  PageStatistics();
  if (!d_.pages_.empty() && !d_.exportMode()) AppendStatisticsRows();
}

void ReportBuilder::AddColumn(std::string name, std::int32_t id, std::int32_t type) {
  // Columns past kMaxReportColumns are dropped without notice.
  if (template_.size() >= static_cast<std::size_t>(kMaxReportColumns)) return;
  COLUMN_LLIST& c = template_.emplace_back();
  if (name.size() > 255) name.resize(255);
  c.name = std::move(name);
  c.id = id;
  // Positions are 1-based, because the column is already in the template when its position is
  // taken.
  c.position = static_cast<std::int32_t>(template_.size());
  c.type = type;
  // The total column is the Total-type column or, in a volume table, the column for the total
  // section.
  if (type == kTotalColumn || (d_.table_ == ReportTable::kVolume && id == kTotalSection + 1)) {
    d_.totalColumn_ = c.position;
  }
}

void ReportBuilder::MakeColumnTemplate() {
  ReportData& d = d_;
  switch (d.table_) {
    case ReportTable::kVolume:
      // A volume table has one column per selected section, with id section + 1.
      for (int s = 0; s < kReportSections; ++s) {
        if (d.sections_[s]) AddColumn(d.sectionNames_[s], s + 1, kDataColumn);
      }
      break;
    case ReportTable::kClasses:
      for (std::size_t c = 0; c < d.classNames_.size(); ++c) {
        AddColumn(d.classNames_[c], static_cast<std::int32_t>(c + 1), kDataColumn);
      }
      AddColumn("Total", 0, kTotalColumn);
      break;
    case ReportTable::kSpeeds: {
      const int n = std::clamp(study_.speedBins.numBins, 0, kMaxBins);
      for (int i = 0; i < n; ++i) AddColumn(BinLabel(study_.speedBins, metric_, i, false), i + 1, kDataColumn);
      AddColumn("Total", 0, kTotalColumn);
      if (d.columnMean_) AddColumn("Mean", 0, kMeanColumn);
      if (d.column85th_) AddColumn("85th %", 0, kPercentile85Column);
      break;
    }
    case ReportTable::kGaps: {
      const int n = std::clamp(study_.gapBins.numBins, 0, kMaxBins);
      for (int i = 0; i < n; ++i) AddColumn(BinLabel(study_.gapBins, i, false), i + 1, kDataColumn);
      AddColumn("Total", 0, kTotalColumn);
      break;
    }
  }

  const ClassificationScheme* scheme = ReportScheme(study_);
  const bool axles = d.kind_ == kKindAxleVolume;
  // Each data column gets one slot per lane, using lane numbers 1..4.
  for (std::size_t i = 0; i < template_.size(); ++i) {
    const COLUMN_LLIST& c = template_[i];
    if (!c.IsData()) continue;
    DataColumn& dc = dataColumns_.emplace_back();
    dc.index = i;
    dc.slots.fill(kNoSlot);
    for (int lane = 1; lane <= kLanes; ++lane) {
      int& slot = dc.slots[static_cast<std::size_t>(lane - 1)];
      switch (d.table_) {
        case ReportTable::kVolume:
          // A lane's column counts that lane; the "Total" column every lane.
          if (c.id == lane || c.id == kTotalSection + 1) {
            slot = axles ? bin_slot::LaneAxles(lane) : bin_slot::LaneVehicles(lane);
          }
          break;
        case ReportTable::kClasses:
          // Class ids above the binned limit keep kNoSlot and count 0.
          if (c.id <= kBinnedClassLimit) slot = bin_slot::LaneClass(lane, c.id);
          break;
        case ReportTable::kSpeeds: slot = bin_slot::LaneSpeed(lane, c.id); break;
        case ReportTable::kGaps: slot = bin_slot::LaneGap(lane, c.id); break;
      }
    }
    // Only class tables with a scheme mark truck columns; the column id is the 1-based class
    // number.
    dc.truck = d.table_ == ReportTable::kClasses && scheme != nullptr &&
               scheme->ClassAt(static_cast<std::size_t>(c.id - 1)).truckClass != 0;
  }
  std::vector<int> slots;
  for (const DataColumn& dc : dataColumns_) slots.insert(slots.end(), dc.slots.begin(), dc.slots.end());
  prefetchLines_ = BinnedWalk::LinesOfSlots(study_.derived.binnedData, slots);
  if (d.table_ == ReportTable::kSpeeds) {
    // Equals the number of speed bin columns, which come first in the template; RowSpeeds reads
    // only these.
    speedColumns_ = static_cast<std::size_t>(std::clamp(study_.speedBins.numBins, 0, kMaxBins));
  }
}

void ReportBuilder::StartPage(QVDateTime start) {
  ReportData& d = d_;
  PAGE_LLIST& page = d.pages_.emplace_back();
  page.start = start;
  // Each page copies the template, so its columns and their stats start from the template's
  // values.
  page.firstColumn = d.columns_.size();
  page.columnCount = template_.size();
  page.firstRow = d.rows_.size();
  d.columns_.insert(d.columns_.end(), template_.begin(), template_.end());
  // The hour window is cleared, so a peak hour never spans two pages.
  std::fill(rings_.begin(), rings_.end(), 0);
  std::fill(hourSums_.begin(), hourSums_.end(), 0);
  ringIndex_ = 0;
  pageIntervals_ = 0;
  testedWindow_ = -1;
}

void ReportBuilder::AppendStatisticsRows() {
  ReportData& d = d_;
  PAGE_LLIST& page = d.pages_.back();
  // Once statistics rows are added, the last row is no longer an interval row, so a second call
  // for the same page adds nothing.
  if (page.rowCount > 0 && d.rows_.back().type != kIntervalRow) return;
  static constexpr std::int32_t kVolumeRows[] = {kTotalsRow, kAmPeakTimeRow, kAmPeakVolumeRow,
                                                 kPmPeakTimeRow, kPmPeakVolumeRow};
  static constexpr std::int32_t kShareRows[] = {kTotalsRow, kPercentOfTotalRow, kPercentOfAmRow,
                                                kPercentOfPmRow};
  static constexpr std::int32_t kGapRows[] = {kTotalsRow};
  std::span<const std::int32_t> types;
  switch (d.table_) {
    case ReportTable::kVolume: types = kVolumeRows; break;
    case ReportTable::kClasses:
    case ReportTable::kSpeeds: types = kShareRows; break;
    case ReportTable::kGaps: types = kGapRows; break;
  }
  // Statistics rows take the start of the page's last row.
  const QVDateTime after = d.rows_.empty() ? page.start : d.rows_.back().start;
  for (std::int32_t type : types) {
    REPORT_BINNED_LLIST& row = d.rows_.emplace_back();
    row.start = after;
    row.type = type;
    // Statistics rows own no cells: firstCell is the current end of the cell list.
    row.firstCell = d.cells_.size();
    ++page.rowCount;
  }
}

void ReportBuilder::Add(QVDateTime t, const BaseIntervalBins& in) {
  REPORT_BINNED_LLIST& row = d_.rows_.back();
  switch (in.state) {
    case BaseIntervalState::kBeforeData:
      row.noData = true;
      ClearRingSlot();
      break;
    case BaseIntervalState::kInData:
      row.noData = false;
      rowHadData_ = true;
      AddBaseInterval(row, t, in);
      break;
    case BaseIntervalState::kAfterData:
      // A row that had data before the data ran out keeps noData false.
      if (!rowHadData_) row.noData = true;
      endOfData_ = true;
      ClearRingSlot();
      break;
  }
  ++pageIntervals_;
  // The ring advances on every base interval, whatever its state, so ringIndex_ stays in step with
  // time.
  if (++ringIndex_ == perHour_) ringIndex_ = 0;
}

// A base interval without data holds nothing in the hour window.
void ReportBuilder::ClearRingSlot() {
  std::int32_t* ring = RingSlot();
  for (std::size_t i = 0; i < hourSums_.size(); ++i) {
    // Removes the old entries from the hour sums before clearing them.
    hourSums_[i] -= ring[i];
    ring[i] = 0;
  }
  // Forces every window to be retested once data returns.
  testedWindow_ = -1;
}

void ReportBuilder::AddBaseInterval(REPORT_BINNED_LLIST& row, QVDateTime t,
                                    const BaseIntervalBins& in) {
  ReportData& d = d_;
  PAGE_LLIST& page = d.pages_.back();
  COLUMN_LLIST* columns = d.columns_.data() + page.firstColumn;
  std::int32_t* cells = d.cells_.data() + row.firstCell;
  const std::size_t stride = d.columnsPerPage_;
  const bool volume = d.table_ == ReportTable::kVolume;
  const int sections = Sections();

  // This base interval's count per data column and section (zero in a quiet minute).
  std::fill(counts_.begin(), counts_.end(), 0);
  // Sums the counts of the bins starting in this base interval; a quiet minute leaves every count
  // at 0.
  for (std::size_t b = in.first; b < in.first + in.count; ++b) {
    const BINNED_DATA& bin = bins_[b];
    for (std::size_t k = 0; k < dataColumns_.size(); ++k) {
      std::int32_t* c = &counts_[k * kReportSections];
      const DataColumn& dc = dataColumns_[k];
      std::int32_t sum = 0;
      for (int lane = 0; lane < kLanes; ++lane) {
        const int slot = dc.slots[static_cast<std::size_t>(lane)];
        const std::int32_t n = slot == kNoSlot ? 0 : bin[slot];
        if (!volume) c[lane] += n;
        sum += n;
      }
      // A volume column puts all its lanes in section 0; other tables add each lane to its own
      // section and the sum to the total section.
      c[volume ? 0 : kTotalSection] += sum;
    }
  }

  // AM or PM volume follows this base interval's own hour, not the peak window's half-day.
  const bool am = t.Hour() < 12;
  PeakWindow window = PeakWindow::kNone;
  QVDateTime windowStart;
  // A full hour exists only once perHour_ base intervals have been walked on the page. For
  // example, with 60 per hour and a page from 08:00, the one at 08:59 is the 60th and gives a
  // window start of 08:00.
  if (pageIntervals_ + 1 >= perHour_) {
    windowStart = t - MinutesSpan(static_cast<std::int64_t>(perHour_ - 1) * kBaseIntervalMinutes);
    window = PeakWindowOf(windowStart);
  }
  // Windows whose sum is unchanged were already tested for this half-day.
  const bool testAll = window != PeakWindow::kNone && static_cast<int>(window) != testedWindow_;
  testedWindow_ = window == PeakWindow::kNone ? -1 : static_cast<int>(window);
  std::int32_t* ring = RingSlot();
  for (std::size_t k = 0; k < dataColumns_.size(); ++k) {
    const DataColumn& dc = dataColumns_[k];
    COLUMN_LLIST& column = columns[dc.index];
    for (int s = 0; s < sections; ++s) {
      const std::size_t i = k * kReportSections + static_cast<std::size_t>(s);
      const std::int32_t c = counts_[i];
      const std::int32_t old = ring[i];
      // An entry that was and stays 0 leaves the hour sum unchanged, so it is tested only when its
      // half-day has not been tested yet.
      if (c == 0 && old == 0 && !testAll) continue;
      ring[i] = c;
      const std::int32_t hour = hourSums_[i] += c - old;
      COLUMN_STATS& stats = column.stats[static_cast<std::size_t>(s)];
      // Only a strictly larger sum replaces the peak, so the earliest of equal windows is kept.
      if (window == PeakWindow::kAm && hour > stats.amPeakVolume) {
        stats.amPeakVolume = hour;
        stats.amPeakStart = windowStart;
      } else if (window == PeakWindow::kPm && hour > stats.pmPeakVolume) {
        stats.pmPeakVolume = hour;
        stats.pmPeakStart = windowStart;
      }
      // A zero count changes no cell, total or volume.
      if (c == 0) continue;
      // The cell is at section × columnsPerPage + the column's page index in this row's cells.
      cells[static_cast<std::size_t>(s) * stride + dc.index] += c;
      row.total[static_cast<std::size_t>(s)] += c;
      stats.totalVolume += c;
      COLUMN_STATS& pageStats = page.volumes[static_cast<std::size_t>(s)];
      pageStats.totalVolume += c;
      (am ? stats.amVolume : stats.pmVolume) += c;
      (am ? pageStats.amVolume : pageStats.pmVolume) += c;
      if (dc.truck) {
        // Truck class counts also go into the page's truck totals, split by AM and PM.
        page.truckVolume[static_cast<std::size_t>(s)] += c;
        (am ? page.truckAmVolume : page.truckPmVolume)[static_cast<std::size_t>(s)] += c;
      }
    }
  }
}

void ReportBuilder::RowSpeeds(REPORT_BINNED_LLIST& row) {
  const std::int32_t* cells = d_.cells_.data() + row.firstCell;
  for (int s = 0; s < kReportSections; ++s) {
    // Each section's speed statistics use its first speedColumns_ cells and the row's total.
    const std::span<const std::int32_t> counts(cells + static_cast<std::size_t>(s) * d_.columnsPerPage_,
                                               speedColumns_);
    const RowSpeedStatistics r =
        owb::RowSpeeds(study_.speedBins, metric_, counts, row.total[static_cast<std::size_t>(s)]);
    row.mean[static_cast<std::size_t>(s)] = r.mean;
    row.percentile85[static_cast<std::size_t>(s)] = r.percentile85;
  }
}

void ReportBuilder::PageStatistics() {
  ReportData& d = d_;
  // Only speed and gap tables have page statistics.
  if (d.table_ != ReportTable::kSpeeds && d.table_ != ReportTable::kGaps) return;
  std::vector<std::int32_t> counts;
  // Runs over every page at the end, from each data column's total volume per section.
  for (PAGE_LLIST& page : d.pages_) {
    for (int s = 0; s < kReportSections; ++s) {
      counts.clear();
      for (std::size_t i = 0; i < page.columnCount; ++i) {
        const COLUMN_LLIST& c = d.columns_[page.firstColumn + i];
        if (c.IsData()) counts.push_back(c.stats[static_cast<std::size_t>(s)].totalVolume);
      }
      const std::int64_t total = page.volumes[static_cast<std::size_t>(s)].totalVolume;
      if (d.table_ == ReportTable::kSpeeds) {
        page.speeds[static_cast<std::size_t>(s)] = PageSpeeds(study_.speedBins, metric_, counts, total);
      } else {
        page.meanGap[static_cast<std::size_t>(s)] = MeanGap(study_.gapBins, counts, total);
      }
    }
  }
}

}  // namespace owb
