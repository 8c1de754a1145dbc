/*
 * Lays out the weekly volume report. For each record of the week master data set it builds three
 * tables from the custom data sets: the week's counts by day and lane, the average day, and each
 * day's statistics. It starts a page oriented by the first table and flows them in that order,
 * putting a caption over each of the last two. The tables are built by counting records, with a
 * record's lane given by its position modulo the lane count, so each set must give one record per
 * lane, lanes in order. After the last week, the ADT and AADT label lines close the report.
 */
#include "render/weekly_report.h"

#include <QHash>
#include <algorithm>

#include "render/print_table.h"
#include "render/standard_reports.h"
#include "reports/custom_data_sets.h"

namespace owb {
namespace {

constexpr double kWeekBlockGap = 10.0;
constexpr double kMinColumn = 24.0;

QString WeekVar(const ReportDataSet& set, std::string_view name) { return ReportText(set.GetValue(name)); }

// Sums of counts that may be "-" (no data): "-" when nothing was a number.
class Sum {
 public:
  // Text that is not a whole number, such as "-" or an empty cell, is skipped: "12", "-" and "5"
  // sum to "17".
  void Add(const QString& text) {
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (!ok) return;
    total_ += v;
    any_ = true;
  }
  // "-" only when nothing added was a number; a sum of real zeros still prints "0".
  QString Text() const { return any_ ? QString::number(total_) : QStringLiteral("-"); }

 private:
  long long total_ = 0;
  bool any_ = false;
};

// Rows keyed by their start time, in the order the data set first gives them.
class RowKeys {
 public:
  // The first sight of a key appends it and gives its new index; later sights give the same index:
  // "00:00", "01:00", "00:00" give 0, 1, 0.
  std::size_t Of(const QString& key) {
    auto it = index_.constFind(key);
    if (it != index_.constEnd()) return *it;
    const std::size_t i = keys_.size();
    index_.insert(key, i);
    keys_.push_back(key);
    return i;
  }
  const std::vector<QString>& keys() const { return keys_; }

 private:
  QHash<QString, std::size_t> index_;
  std::vector<QString> keys_;
};

PageHeading WeekHeading(const AllReportData& t, const ReportDataSet& weeks) {
  PageHeading h;
  h.title = ReportText(t.Variable("ReportTitle"));
  h.subtitle = QStringLiteral("Week of ") + WeekVar(weeks, "Week");
  h.fields.emplace_back(QStringLiteral("Location:"), ReportText(t.Variable("Location")));
  h.fields.emplace_back(QStringLiteral("Unit:"), ReportText(t.Variable("UnitTypeVersion")));
  h.fields.emplace_back(QStringLiteral("Serial number:"), ReportText(t.Variable("UnitSerialNumber")));
  h.fields.emplace_back(QStringLiteral("Unit ID:"), ReportText(t.Variable("UnitID")));
  // The interval comes from the report data itself rather than from a text variable.
  h.fields.emplace_back(QStringLiteral("Interval:"), QStringLiteral("%1 minutes").arg(t.interval()));
  h.commentsLabel = ReportText(t.Variable("CommentsLabel"));
  h.comments = ReportText(t.Variable("Comments"));
  return h;
}

// The week's counts: rows by start time, columns by day and lane, with each day's total over
// the lanes, a grand total per row and a total row under them.
PrintTable WeekCrossTable(const AllReportData& t, CustomDataSet& volumes) {
  const int lanes = t.laneCount();
  RowKeys rows;
  std::vector<QString> days;
  std::vector<QString> abbreviations(static_cast<std::size_t>(lanes));
  // [row][day * lanes + lane]
  std::vector<std::vector<QString>> counts;
  QString lastDay;
  // Every record gives its lanes in order, lane 1 first.
  std::size_t position = 0;
  // position counts records across the whole set, so lanes cycle with it: with 2 lanes, records 0,
  // 1, 2, 3 are lanes 0, 1, 0, 1.
  for (volumes.First(); !volumes.Eof(); volumes.Next(), ++position) {
    const QString day = WeekVar(volumes, "DayOfWeek");
    // A new day group opens whenever DayOfWeek differs from the previous record's, so days are
    // expected to arrive in one unbroken run each.
    if (days.empty() || day != lastDay) {
      days.push_back(day);
      lastDay = day;
    }
    const std::size_t lane = position % static_cast<std::size_t>(lanes);
    const std::size_t r = rows.Of(WeekVar(volumes, "FromTime"));
    // A row's cells grow only as far as the values actually given; cells never filled stay empty
    // and are later skipped by Sum.
    if (r >= counts.size()) counts.resize(r + 1);
    abbreviations[lane] = WeekVar(volumes, "LaneAbbr");
    // The cell is day times lanes plus lane: with 2 lanes, lane 1 of the third day is cell 5.
    const std::size_t at = (days.size() - 1) * static_cast<std::size_t>(lanes) + lane;
    if (counts[r].size() <= at) counts[r].resize(at + 1);
    counts[r][at] = WeekVar(volumes, "Count");
  }

  // With one lane, a day total would only repeat that lane, so it is left out.
  const bool dayTotals = lanes > 1;
  const std::size_t perDay = static_cast<std::size_t>(lanes) + (dayTotals ? 1 : 0);
  PrintTable table;
  table.minDataWidth = kMinColumn;
  std::vector<HeadingCell> top{{QStringLiteral("Start"), 1}};
  std::vector<HeadingCell> second{{QStringLiteral("Time"), 1}};
  for (std::size_t d = 0; d < days.size(); ++d) {
    top.push_back({days[d], static_cast<int>(perDay)});
    for (const QString& a : abbreviations) second.push_back({a, 1});
    if (dayTotals) second.push_back({QStringLiteral("Total"), 1});
    // Each column records the day it belongs to, and the grand total column gets the group after
    // the last day.
    for (std::size_t i = 0; i < perDay; ++i) table.groups.push_back(static_cast<int>(d));
  }
  top.push_back({QStringLiteral("Grand\nTotal"), 1});
  second.push_back({QString(), 1});
  table.groups.push_back(static_cast<int>(days.size()));
  table.heading = {top, second};
  table.fillWidth = true;

  // Data columns after the time label: 7 days of 3 lanes plus their totals give 7 × 4 + 1 = 29.
  const std::size_t columns = days.size() * perDay + 1;
  std::vector<Sum> columnSums(columns);
  for (std::size_t r = 0; r < rows.keys().size(); ++r) {
    PrintTableRow& row = table.rows.emplace_back();
    row.cells.push_back(rows.keys()[r]);
    Sum grand;
    for (std::size_t d = 0; d < days.size(); ++d) {
      Sum day;
      for (std::size_t l = 0; l < static_cast<std::size_t>(lanes); ++l) {
        const std::size_t at = d * static_cast<std::size_t>(lanes) + l;
        const QString text = at < counts[r].size() ? counts[r][at] : QString();
        row.cells.push_back(text);
        day.Add(text);
      }
      if (dayTotals) row.cells.push_back(day.Text());
      // The day's total text feeds the grand total; a day with no numbers adds "-", which Sum
      // skips.
      grand.Add(day.Text());
    }
    row.cells.push_back(grand.Text());
    // Column sums skip cell 0, the time label, so sum c matches cell c + 1.
    for (std::size_t c = 0; c < columns; ++c) columnSums[c].Add(row.cells[c + 1]);
  }
  PrintTableRow& totals = table.rows.emplace_back();
  totals.style = RowStyle::kTotals;
  totals.cells.push_back(QStringLiteral("Total"));
  for (const Sum& s : columnSums) totals.cells.push_back(s.Text());
  return table;
}

// The week's average day: rows by start time, a column per lane and their total.
PrintTable AverageDayTable(const AllReportData& t, CustomDataSet& averages) {
  const int lanes = t.laneCount();
  const bool total = lanes > 1;
  RowKeys rows;
  std::vector<std::vector<QString>> counts;
  std::vector<QString> abbreviations(static_cast<std::size_t>(lanes));
  QString dayLabel;
  std::size_t position = 0;
  for (averages.First(); !averages.Eof(); averages.Next(), ++position) {
    // The heading shows the DayOfWeek of the last record read.
    dayLabel = WeekVar(averages, "DayOfWeek");
    const std::size_t lane = position % static_cast<std::size_t>(lanes);
    const std::size_t r = rows.Of(WeekVar(averages, "FromTime"));
    // New rows are sized to the lane count up front, so every lane cell exists even when no record
    // fills it.
    if (r >= counts.size()) counts.resize(r + 1, std::vector<QString>(static_cast<std::size_t>(lanes)));
    abbreviations[lane] = WeekVar(averages, "LaneAbbr");
    counts[r][lane] = WeekVar(averages, "Count");
  }
  PrintTable table;
  table.minDataWidth = kMinColumn;
  std::vector<HeadingCell> second{{QStringLiteral("Time"), 1}};
  for (const QString& a : abbreviations) second.push_back({a, 1});
  if (total) second.push_back({QStringLiteral("Total"), 1});
  // The upper heading row spans the day label over every lane column and the total column.
  table.heading = {{{QStringLiteral("Start"), 1}, {dayLabel, static_cast<int>(second.size() - 1)}}, second};
  std::vector<Sum> columnSums(second.size() - 1);
  for (std::size_t r = 0; r < rows.keys().size(); ++r) {
    PrintTableRow& row = table.rows.emplace_back();
    row.cells.push_back(rows.keys()[r]);
    Sum lanesSum;
    for (const QString& c : counts[r]) {
      row.cells.push_back(c);
      lanesSum.Add(c);
    }
    if (total) row.cells.push_back(lanesSum.Text());
    for (std::size_t c = 0; c < columnSums.size(); ++c) columnSums[c].Add(row.cells[c + 1]);
  }
  PrintTableRow& totals = table.rows.emplace_back();
  totals.style = RowStyle::kTotals;
  totals.cells.push_back(QStringLiteral("Total"));
  for (const Sum& s : columnSums) totals.cells.push_back(s.Text());
  return table;
}

// Each day's (and the average day's) lane total, day total and peak hours, lane by lane.
PrintTable VolumeStatsTable(const AllReportData& t, CustomDataSet& stats) {
  const int lanes = t.laneCount();
  std::vector<QString> days;
  std::vector<QString> abbreviations(static_cast<std::size_t>(lanes));
  RowKeys titles;
  // [title][day * lanes + lane]
  std::vector<std::vector<QString>> values;
  std::size_t position = 0;  // rows come day by day, lane by lane, six statistics each
  for (stats.First(); !stats.Eof(); stats.Next(), ++position) {
    // Records come in blocks of six for each lane of each day: with 2 lanes, record 13 is day 13 /
    // 12 = 1 and lane 13 / 6 % 2 = 0.
    const std::size_t day = position / (6 * static_cast<std::size_t>(lanes));
    const std::size_t lane = position / 6 % static_cast<std::size_t>(lanes);
    // A day's label is taken from the first record of its block.
    if (days.size() <= day) days.push_back(WeekVar(stats, "DayOfWeek"));
    abbreviations[lane] = WeekVar(stats, "LaneAbbr");
    // Rows follow the statistic titles in the order they first appear; the row titled "Day Total"
    // gets the totals style.
    const std::size_t r = titles.Of(WeekVar(stats, "StatTitle"));
    if (r >= values.size()) values.resize(r + 1);
    const std::size_t at = day * static_cast<std::size_t>(lanes) + lane;
    if (values[r].size() <= at) values[r].resize(at + 1);
    values[r][at] = WeekVar(stats, "StatValue");
  }
  PrintTable table;
  table.minDataWidth = kMinColumn;
  std::vector<HeadingCell> top{{QString(), 1}};
  std::vector<HeadingCell> second{{QString(), 1}};
  for (std::size_t d = 0; d < days.size(); ++d) {
    top.push_back({days[d], lanes});
    for (const QString& a : abbreviations) second.push_back({a, 1});
    for (int l = 0; l < lanes; ++l) table.groups.push_back(static_cast<int>(d));
  }
  table.heading = {top, second};
  const std::size_t columns = days.size() * static_cast<std::size_t>(lanes);
  for (std::size_t r = 0; r < titles.keys().size(); ++r) {
    PrintTableRow& row = table.rows.emplace_back();
    row.cells.push_back(titles.keys()[r]);
    if (titles.keys()[r] == QLatin1String("Day Total")) row.style = RowStyle::kTotals;
    for (std::size_t c = 0; c < columns; ++c) row.cells.push_back(c < values[r].size() ? values[r][c] : QString());
  }
  return table;
}

QPageLayout::Orientation WeekOrientation(const PrintTable& table, PaperSize paper) {
  // The same rule as the daily reports: portrait when the table fits across the portrait body.
  return MeasureTable(table).Width() <= BodyWidth(paper, QPageLayout::Portrait) ? QPageLayout::Portrait
                                                                                : QPageLayout::Landscape;
}

// A caption over a table stays with it: with the whole table when that fits on a page, else
// with its first rows.
void Caption(PageFlow& flow, const QString& text, const PrintTable& table) {
  const double line = LineHeight(FontRole::kLabel) + 2.0;
  const TableGeometry g = MeasureTable(table);
  // whole is the full table; start is its heading and up to three rows.
  const double whole = g.HeadingHeight() + g.rowHeight * static_cast<double>(table.rows.size());
  const double start = g.HeadingHeight() + g.rowHeight * std::min<double>(3.0, static_cast<double>(table.rows.size()));
  // When caption and table fit together on a fresh page, room for both is reserved, so a page
  // break lands before the caption; otherwise only the caption and the first three rows must fit.
  flow.EnsureRoom(line + (line + whole <= flow.FreshHeight() ? whole : start));
  flow.AddText(QRectF(flow.left(), flow.y(), flow.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               FontRole::kLabel, text);
  flow.Advance(line);
}


}  // namespace

void LayOutWeeklyReport(PageFlow& flow, AllReportData& t) {
  CustomDataSet* weeks = t.DataSet("Week (Master DataSet)");
  CustomDataSet* volumes = t.DataSet("Volume Data");
  CustomDataSet* averages = t.DataSet("Weekly Average Data");
  CustomDataSet* stats = t.DataSet("Volume Stats");
  // Without all four data sets, or with no lane, nothing is laid out; the tables take a position
  // modulo the lane count.
  if (weeks == nullptr || volumes == nullptr || averages == nullptr || stats == nullptr) return;
  if (t.laneCount() < 1) return;
  bool any = false;
  // Each week record rebuilds its tables from the detail sets as they stand on that record, and
  // gets a page of its own.
  for (weeks->First(); !weeks->Eof(); weeks->Next()) {
    const PrintTable cross = WeekCrossTable(t, *volumes);
    const PrintTable average = AverageDayTable(t, *averages);
    const PrintTable daily = VolumeStatsTable(t, *stats);
    PageTag tag;
    tag.kind = kKindWeeklyVolume;
    // The tag's start is the week the report data's cursor is on.
    tag.start = t.Weeks()[t.cursor().week].start;
    flow.StartPage(WeekHeading(t, *weeks), WeekOrientation(cross, flow.paper()), tag);
    FlowTable(flow, cross);
    flow.Advance(kWeekBlockGap);
    Caption(flow, QStringLiteral("Average day of the week"), average);
    FlowTable(flow, average);
    flow.Advance(kWeekBlockGap);
    Caption(flow, QStringLiteral("Daily volumes and peak hours"), daily);
    FlowTable(flow, daily);
    any = true;
  }
  t.ResetIterationMode();
  // The summary follows only when at least one week was laid out.
  if (!any) return;

  // The summary of the whole report.
  const QString adt = ReportText(t.Variable("ADTIncludingLabel"));
  const QString aadt = ReportText(t.Variable("AADTIncludingLabel"));
  // With both labels empty, no summary is added.
  if (adt.isEmpty() && aadt.isEmpty()) return;
  const double line = LineHeight(FontRole::kSubtitle) + 3.0;
  flow.Advance(kWeekBlockGap);
  // Room for both lines is reserved together, so the summary is not split across pages; an empty
  // label is skipped and its line is not used.
  flow.EnsureRoom(line * 2);
  for (const QString& label : {adt, aadt}) {
    if (label.isEmpty()) continue;
    flow.AddText(QRectF(flow.left(), flow.y(), flow.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                 FontRole::kSubtitle, label);
    flow.Advance(line);
  }
}

}  // namespace owb
