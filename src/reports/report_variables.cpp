// The texts a standard report shows: the cell variables of the cell data set, the column
// headings, each report's own variables and the variables every report shares.

#include <fmt/format.h>

#include "reports/report_data.h"
#include "reports/report_text.h"

namespace owb {
namespace {

constexpr const char* kCrLf = "\r\n";

// "hh:mm - hh:mm" of a peak hour (its start and its last minute), "N/A" without traffic.
std::string PeakTimeText(QVDateTime start, std::int32_t volume) {
  if (volume < 1) return "N/A";
  // A peak hour's last minute is its start plus 59 minutes: 07:15 prints as "07:15 - 08:14".
  return ReportTime(start) + " - " + ReportTime(IntervalLastMinute(start, 60));
}

// A bin name on two lines: broken after its first "-", or, when it has none, after its first
// blank.
std::string TwoLineHeading(const std::string& name) {
  // Example: "70-80" becomes "70-", a line break, then "80"; "Over 100" breaks after its blank. A
  // name with neither character is returned unchanged.
  std::size_t at = name.find('-');
  if (at == std::string::npos) at = name.find(' ');
  if (at == std::string::npos) return name;
  // The separator stays at the end of the first line because substr keeps at + 1 characters.
  return name.substr(0, at + 1) + kCrLf + name.substr(at + 1);
}

std::string WithUnit(std::string value, const std::string& unit) {
  value += ' ';
  value += unit;
  return value;
}

}  // namespace

std::string ReportData::SectionName(int section) const {
  // An out-of-range section gives an empty name instead of indexing past the five sections.
  if (section < 0 || section >= kReportSections) return std::string();
  return sectionNames_[static_cast<std::size_t>(section)];
}

// The groups are tried in this order, so a name answered by an earlier group is never seen by a
// later one. The last group ends in HeaderVariable, which returns nullopt for names no group
// knows.
std::optional<std::string> ReportData::Variable(std::string_view name) const {
  if (auto v = CellVariable(name)) return v;
  if (auto v = HeadingVariable(name)) return v;
  if (auto v = TableVariable(name)) return v;
  return CommonVariable(name);
}

std::optional<std::string> ReportData::CellVariable(std::string_view name) const {
  const REPORT_BINNED_LLIST* row = Row();
  const COLUMN_LLIST* column = Column();
  // A missing row also reads as "0", so a layout outside any row treats the cell as an interval
  // row.
  if (name == "StatsRow") return std::string(row != nullptr && row->type != kIntervalRow ? "1" : "0");
  if (name == "StatsColumn") {
    return std::string(column != nullptr && column->type != kDataColumn ? "1" : "0");
  }
  if (name == "Count") return Count();
  const bool time = name == "Time";
  const bool from = name == "FromTime";
  const bool to = name == "ToTime";
  // Any other name returns nullopt, so Variable goes on to the heading, table and common
  // variables.
  if (!time && !from && !to) return std::nullopt;
  if (row == nullptr) return std::string();
  // Statistics rows show their label ("Totals" and so on) only in Time; FromTime and ToTime stay
  // empty for them.
  if (row->type != kIntervalRow) return std::string(time ? RowTypeText(row->type) : "");
  if (to) return ReportTime(IntervalLastMinute(row->start, options_.interval));
  std::string head = ReportTime(row->start);
  // Exports prefix the date in the study's day/month order, so a row can be read apart from its
  // page.
  if (options_.exportMode) head = ReportDate(row->start, header_.metric) + " " + head;
  // Example: a 15-minute row at 08:00 gives FromTime "08:00" and Time "08:00 - 08:14"; ToTime
  // alone gives "08:14".
  return from ? head : IntervalText(std::move(head), row->start, options_.interval);
}

std::string ReportData::Count() const {
  const PAGE_LLIST* page = Page();
  const REPORT_BINNED_LLIST* row = Row();
  const COLUMN_LLIST* column = Column();
  // Without a current page, row and column there is no cell, so the text is empty.
  if (page == nullptr || row == nullptr || column == nullptr) return std::string();
  const int s = CellSection();
  const std::size_t si = static_cast<std::size_t>(s);
  const COLUMN_STATS& stats = column->stats[si];
  const COLUMN_STATS& pageStats = page->volumes[si];
  const bool total = column->type == kTotalColumn;
  const bool derived = column->type == kMeanColumn || column->type == kPercentile85Column;

  switch (row->type) {
    case kIntervalRow:
      // A row without data shows "-" in every column, the total column included.
      if (row->noData) return "-";
      if (total) return fmt::format("{}", row->total[si]);
      if (column->type == kMeanColumn) return OneDecimal(row->mean[si]);
      if (column->type == kPercentile85Column) return OneDecimal(row->percentile85[si]);
      // Data columns read their count from the cell store at the current section and column
      // position.
      return fmt::format("{}", Cell(*row, s, column_));
    case kTotalsRow:
      // Mean and 85th percentile columns have no totals or percentages, so they stay blank in
      // these rows.
      if (derived) return std::string();
      // The total column shows the page's total for the section; any other column shows its own
      // total.
      return fmt::format("{}", total ? pageStats.totalVolume : stats.totalVolume);
    case kPercentOfTotalRow:
    case kPercentOfAmRow:
    case kPercentOfPmRow: {
      if (derived) return std::string();
      // The total column always reads a plain "100", without a decimal.
      if (total) return "100";
      // Example: a column with 30 of a page's 120 vehicles gives "25.0". A page total of 0 gives
      // "0.0" through PercentText.
      if (row->type == kPercentOfTotalRow) return PercentText(stats.totalVolume, pageStats.totalVolume);
      if (row->type == kPercentOfAmRow) return PercentText(stats.amVolume, pageStats.amVolume);
      return PercentText(stats.pmVolume, pageStats.pmVolume);
    }
    // Peak rows read the column's own peak statistics, whatever the column's type.
    case kAmPeakTimeRow: return PeakTimeText(stats.amPeakStart, stats.amPeakVolume);
    case kAmPeakVolumeRow: return fmt::format("{}", stats.amPeakVolume);
    case kPmPeakTimeRow: return PeakTimeText(stats.pmPeakStart, stats.pmPeakVolume);
    case kPmPeakVolumeRow: return fmt::format("{}", stats.pmPeakVolume);
    default: return std::string();
  }
}

std::optional<std::string> ReportData::HeadingVariable(std::string_view name) const {
  const char* heading = nullptr;
  switch (table_) {
    case ReportTable::kVolume: heading = "Lane"; break;
    case ReportTable::kClasses: heading = "Classification"; break;
    case ReportTable::kSpeeds: heading = "Speed"; break;
    case ReportTable::kGaps: heading = "Gap"; break;
  }
  // Each table answers to exactly one heading name; other names fall through to the table
  // variables.
  if (name != heading) return std::nullopt;
  const COLUMN_LLIST* column = Column();
  if (column == nullptr) return std::string();
  switch (table_) {
    // Volume headings put the lane name on one line and "Volume" on the next.
    case ReportTable::kVolume: return column->name + kCrLf + "Volume";
    case ReportTable::kClasses:
      if (column->type == kTotalColumn) return std::string("Total");
      // Class columns are headed by their class number, as in "#5".
      return fmt::format("#{}", column->id);
    default:
      if (column->type == kTotalColumn) return std::string("Total");
      return TwoLineHeading(column->name);
  }
}

std::optional<std::string> ReportData::TableVariable(std::string_view name) const {
  if (name == "ColWidth") {
    // A speed table showing both the 85th percentile and the mean column gets narrower columns so
    // the extra ones fit.
    const bool narrow = table_ == ReportTable::kSpeeds && column85th_ && columnMean_;
    return std::string(narrow ? "36.0" : "40.0");
  }
  // Before any page is current, the figures below are read from a static empty page and come out
  // as zeros.
  static const PAGE_LLIST kNoPage;
  const PAGE_LLIST& page = Page() != nullptr ? *Page() : kNoPage;
  const std::size_t si = static_cast<std::size_t>(section_);
  const std::string lane = SectionName(section_);
  const bool report = !options_.exportMode;

  switch (table_) {
    case ReportTable::kVolume:
      if (name == "ReportTitle") {
        const char* what = kind_ == kKindAxleVolume ? "Axle Volume" : "Vehicle Volume";
        // Report mode gives titles such as "Daily Vehicle Volume Report"; export mode gives just
        // "Vehicle Volume".
        return report ? fmt::format("Daily {} Report", what) : std::string(what);
      }
      return std::nullopt;

    case ReportTable::kClasses: {
      if (name == "ReportTitle") {
        return report ? "Daily " + lane + " Classes Report" : lane + " Classes";
      }
      if (name == "TrucksTotal") return fmt::format("{}", page.truckVolume[si]);
      if (name == "TrucksPercent") return PercentText(page.truckVolume[si], page.volumes[si].totalVolume);
      if (name == "TrucksPercentAM") return PercentText(page.truckAmVolume[si], page.volumes[si].amVolume);
      if (name == "TrucksPercentPM") return PercentText(page.truckPmVolume[si], page.volumes[si].pmVolume);
      if (name.size() == 10 && name.substr(0, 9) == "LegendCol" && name[9] >= '1' && name[9] <= '6') {
        // Three pairs of columns: class numbers and names, a third of the classes in each.
        const int legend = name[9] - '1';
        const std::size_t count = classNames_.size();
        // The third rounds up. Example: 13 classes give 5 per pair, so pairs hold classes 1-5,
        // 6-10 and 11-13. Odd LegendCol numbers list "#n" and even ones list names, each line
        // ending in a line break.
        const std::size_t third = (count + 2) / 3;
        const std::size_t from = third * static_cast<std::size_t>(legend / 2);
        // The last pair runs to the end of the list, so no class is dropped when the count is not
        // a multiple of three.
        const std::size_t to = legend / 2 == 2 ? count : std::min(count, from + third);
        std::string text;
        for (std::size_t c = from; c < to; ++c) {
          text += legend % 2 == 0 ? fmt::format("#{}", c + 1) : classNames_[c];
          text += kCrLf;
        }
        return text;
      }
      return std::nullopt;
    }

    case ReportTable::kSpeeds: {
      const SpeedStatistics& st = page.speeds[si];
      const std::string& unit = header_.unitText;
      if (name == "PostedSpeed") {
        // Example: 100 km/h in a non-metric study prints as 62.
        return fmt::format("{}", PostedSpeedInUnit(header_.postedSpeedKmh, header_.metric));
      }
      if (name == "ReportTitle") {
        return report ? "Daily " + lane + " Speeds (" + unit + ")" : lane + " Speeds";
      }
      if (name == "LowestSpeed") return WithUnit(GeneralNumber(st.lowest), unit);
      if (name == "HighestSpeed") return WithUnit(GeneralNumber(st.highest), unit);
      // Each named figure prints with one decimal and the unit, as in "52.3 MPH".
      const struct {
        const char* name;
        double value;
      } kFigures[] = {{"StandardDeviation", st.standardDeviation}, {"MeanSpeed", st.mean},
                      {"MedianSpeed", st.median},     {"ModalSpeed", st.modal},
                      {"85Percentile", st.percentile85}, {"15Percentile", st.percentile15},
                      {"90Percentile", st.percentile90}, {"95Percentile", st.percentile95}};
      for (const auto& f : kFigures) {
        if (name == f.name) return WithUnit(OneDecimal(f.value), unit);
      }
      if (name == "TenMilePaceLabel") {
        return std::string(header_.metric ? "Twenty km Pace" : "Ten Mile Pace");
      }
      if (name == "TenMilePace") {
        // The band covers 10 whole mph or 20 whole km/h, counting both ends. Example: a pace start
        // of 45 in a non-metric study gives "45 to 54 MPH".
        const std::int32_t end = st.paceStart + (header_.metric ? 19 : 9);
        return WithUnit(fmt::format("{} to {}", st.paceStart, end), unit);
      }
      if (name == "TenMilePacePercent") {
        const std::int32_t total = page.volumes[si].totalVolume;
        // A page without vehicles shows "N/A" instead of dividing by zero.
        if (total == 0) return std::string("N/A");
        // Example: a pace count of 60 out of 200 vehicles gives "30.0%".
        return OneDecimal(static_cast<double>(st.paceCount) / total * 100.0) + "%";
      }
      return std::nullopt;
    }

    case ReportTable::kGaps:
      if (name == "ReportTitle") {
        const char* what = header_.headway ? " Gaps (Headway)" : " Gaps";
        return report ? "Daily " + lane + what : lane + what;
      }
      if (name == "TotalMeanGap") return OneDecimal(page.meanGap[si]) + " seconds";
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> ReportData::CommonVariable(std::string_view name) const {
  if (name == "NumDataRows") {
    // Example: a 15-minute interval gives 96 rows. An interval of 0 gives 0 rather than dividing
    // by zero.
    return fmt::format("{}", options_.interval > 0 ? 1440 / options_.interval : 0);
  }
  if (name == "TotalColumn") {
    // Before any page is current, the total column position is reported as kMaxReportColumns.
    return fmt::format("{}", Page() != nullptr ? totalColumn_ : kMaxReportColumns);
  }
  if (name == "Interval") return fmt::format("{}", options_.interval);
  if (name == "HeaderTitle") return std::string();
  if (name == "StudyDate") {
    const PAGE_LLIST* page = Page();
    if (page == nullptr || page->rowCount == 0) return std::string("???");
    const QVDateTime first = rows_[page->firstRow].start;
    std::string text = std::string(first.DayName()) + ", " + ReportDate(first, header_.metric);
    QVDateTime lastMinute = first;
    // The last interval row's last minute decides whether the page runs into the next day;
    // statistics rows are skipped.
    for (const REPORT_BINNED_LLIST& row : Rows(*page)) {
      if (row.type == kIntervalRow) lastMinute = IntervalLastMinute(row.start, options_.interval);
    }
    // Example: a page whose rows start at noon and run a full day reads "Monday, first date /
    // Tuesday, second date".
    if (lastMinute.StartOfDay() != first.StartOfDay()) {
      text += " / ";
      text += std::string(lastMinute.DayName()) + ", " + ReportDate(lastMinute, header_.metric);
    }
    return text;
  }
  // Anything not answered above goes to the header's shared variables, which return nullopt for
  // unknown names.
  return HeaderVariable(header_, name);
}

}  // namespace owb
