/*
 * Lays out the standard reports page by page. Each record of the page data set has its cell data
 * set walked into a PrintTable. A page is then started with a heading from that record's variables
 * and an orientation chosen from the table's measured width. The table flows first, followed by
 * the block for the report kind: the hourly bar chart for volume, the truck figures and class
 * legend for classes, the speed statistics and histogram for speeds, or the mean gap. ReportData's
 * current page, row and section follow the data sets' cursors, so they are read while those sets
 * sit on the records concerned.
 */
#include "render/standard_reports.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "core/code_page.h"
#include "render/charts.h"
#include "render/print_table.h"
#include "reports/report_tables.h"

namespace owb {
namespace {

constexpr double kBlockGap = 8.0;
// A chart beside the volume table needs at least this width; else it goes under the table.
constexpr double kSideChartWidth = 150.0;
constexpr double kChartHeight = 170.0;
// The speed histogram beside the day's speed statistics.
constexpr double kHistogramHeight = 96.0;
// Speed, class and volume columns are at least ColWidth (pixels at 96 per inch) wide.
constexpr double kPointsPerColWidth = 0.75;

// A value that is absent reads as an empty string, because ReportText turns an empty optional into
// an empty QString.
QString Var(const ReportDataSet& set, std::string_view name) { return ReportText(set.GetValue(name)); }

// The cell variable holding each data column's heading text for this kind of table.
const char* HeadingName(ReportTable table) {
  switch (table) {
    case ReportTable::kVolume: return "Lane";
    case ReportTable::kClasses: return "Classification";
    case ReportTable::kSpeeds: return "Speed";
    case ReportTable::kGaps: return "Gap";
  }
  // Reached only for a value outside the four tables listed.
  return "";
}

PageHeading HeadingOf(const ReportData& t, const ReportDataSet& pages) {
  PageHeading h;
  h.title = Var(pages, "ReportTitle");
  h.subtitle = Var(pages, "StudyDate");
  h.fields.emplace_back(QStringLiteral("Location:"), Var(pages, "Location"));
  h.fields.emplace_back(QStringLiteral("Unit:"), Var(pages, "UnitTypeVersion"));
  h.fields.emplace_back(QStringLiteral("Serial number:"), Var(pages, "UnitSerialNumber"));
  h.fields.emplace_back(QStringLiteral("Unit ID:"), Var(pages, "UnitID"));
  QString scheme = Var(pages, "SchemeName");
  const QString schemeId = Var(pages, "SchemeID");
  // The scheme ID is added only when it is present and not "0": a scheme "Main" with ID 7 shows as
  // "Main (ID 7)".
  if (!schemeId.isEmpty() && schemeId != QLatin1String("0")) scheme += QStringLiteral(" (ID %1)").arg(schemeId);
  h.fields.emplace_back(QStringLiteral("Scheme:"), scheme);
  h.fields.emplace_back(QStringLiteral("Interval:"), Var(pages, "Interval") + QStringLiteral(" minutes"));
  // Only the gap report gets this extra field, which gives the unit of its counts.
  if (t.table() == ReportTable::kGaps) {
    h.fields.emplace_back(QStringLiteral("Gaps in:"), QStringLiteral("seconds"));
  }
  h.commentsLabel = Var(pages, "CommentsLabel");
  h.comments = Var(pages, "Comments");
  return h;
}

// The current page's table as the cell data set walks it: row by row, column by column.
PrintTable TableOfPage(ReportData& t, ReportDataSet& cells) {
  // The table starts with one heading row; it gets "Time" and then one cell for each column of the
  // first data row.
  PrintTable table;
  std::vector<HeadingCell> heading{{QStringLiteral("Time"), 1}};
  const char* headingName = HeadingName(t.table());
  bool firstRow = true;
  // No real row index equals this start value, so the first record always opens a row.
  std::size_t lastRow = static_cast<std::size_t>(-1);
  for (cells.First(); !cells.Eof(); cells.Next()) {
    // A row begins whenever the data's current row changes; the records that follow add their
    // counts to it, one cell per column.
    if (t.CurrentRow() != lastRow) {
      // firstRow turns false when the second row opens, so heading cells are collected only while
      // the first row's records pass.
      if (!table.rows.empty()) firstRow = false;
      lastRow = t.CurrentRow();
      PrintTableRow& row = table.rows.emplace_back();
      const QString label = Var(cells, "Time");
      if (Var(cells, "StatsRow") == QLatin1String("1")) {
        // A statistics row labelled "Totals" gets the totals style; any other statistics row gets
        // the statistics style.
        row.style = label == QLatin1String("Totals") ? RowStyle::kTotals : RowStyle::kStatistics;
      }
      row.cells.push_back(label);
    }
    if (firstRow) heading.push_back({Var(cells, headingName), 1});
    table.rows.back().cells.push_back(Var(cells, "Count"));
  }
  table.heading.push_back(std::move(heading));
  // ColWidth is in pixels at 96 per inch, and 0.75 turns it into points: a ColWidth of 40 gives
  // columns at least 30 points wide.
  table.minDataWidth = Var(cells, "ColWidth").toDouble() * kPointsPerColWidth;
  // The volume table leaves the room beside it to its chart.
  table.fillWidth = t.table() != ReportTable::kVolume;
  KeepStatisticsTogether(table);
  return table;
}

QPageLayout::Orientation OrientationFor(const PrintTable& table, PaperSize paper,
                                        double besideWidth = 0.0) {
  // Portrait when the table, plus any width reserved beside it, fits the portrait body; otherwise
  // landscape.
  const double width = MeasureTable(table).Width() + besideWidth;
  return width <= BodyWidth(paper, QPageLayout::Portrait) ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// --- volume -------------------------------------------------------------------------------

// The day's volume per hour from the page start, lane on lane (or the total alone when no lane
// is shown).
BarChart HourlyVolumeChart(const ReportData& t) {
  // The chart covers the page record the report data currently stands on.
  const PAGE_LLIST& page = t.Pages()[t.CurrentPage()];
  const auto columns = t.Columns(page);
  BarChart chart;
  chart.caption = t.kind() == kKindAxleVolume ? QStringLiteral("Axles per hour")
                                              : QStringLiteral("Vehicles per hour");
  // Twenty-four slots, each labelled with the two-digit hour it starts at, counted from the page
  // start rather than from midnight.
  for (int h = 0; h < 24; ++h) {
    QVDateTime hour = page.start;
    hour.AddMinutes(h * 60);
    chart.categories.push_back(QString::number(hour.Hour()).rightJustified(2, QLatin1Char('0')));
  }
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // Charted columns are the data columns whose id is at most kTotalSection; when no column
    // qualifies, every data column is charted instead.
    if (columns[c].IsData() && columns[c].id <= kTotalSection) shown.push_back(c);
  }
  if (shown.empty()) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].IsData()) shown.push_back(c);
    }
  }
  for (std::size_t c : shown) {
    ChartSeries s;
    s.name = ReportText(columns[c].name);
    s.color = LaneColor(columns[c].id);
    s.values.assign(24, 0.0);
    for (const REPORT_BINNED_LLIST& row : t.Rows(page)) {
      // Only interval rows with data that start at or after the page start count; other row types
      // and no-data rows are skipped.
      if (row.type != kIntervalRow || row.noData || row.start < page.start) continue;
      // The slot is the whole hours elapsed since the page start: a row starting 90 minutes in
      // lands in slot 1, and four 15-minute rows add up in one slot.
      const std::uint64_t hour = (row.start.value() - page.start.value()) / QVDateTime::kHour;
      // Rows 24 hours or more past the start fall outside the chart and are dropped.
      if (hour < 24) s.values[hour] += t.Cell(row, 0, c);
    }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

void LayOutVolumePage(PageFlow& flow, ReportData& t, PrintTable& table) {
  const double tableWidth = MeasureTable(table).Width();
  // The room left beside the table after two gaps: a 540-point body and a 300-point table leave
  // 224 points, enough for the chart at its 150-point minimum.
  const double beside = flow.width() - tableWidth - 2 * kBlockGap;
  const BarChart chart = HourlyVolumeChart(t);
  if (beside >= kSideChartWidth) {
    const double top = flow.y();
    // The chart is drawn at the current y before the table flows from that same y, so the two
    // start level; its height is cut to the room left on the page.
    DrawBarChart(flow.page().items,
                 QRectF(flow.left() + tableWidth + 2 * kBlockGap, top, beside,
                        std::min(kChartHeight, flow.Remaining())),
                 chart);
    FlowTable(flow, table);
    return;
  }
  // Too narrow to fit beside: the chart goes under the table at 0.8 of the full chart height, 136
  // points, on a new page if this one lacks room.
  FlowTable(flow, table);
  flow.Advance(kBlockGap);
  flow.EnsureRoom(kChartHeight * 0.8);
  DrawBarChart(flow.page().items, QRectF(flow.left(), flow.y(), flow.width(), kChartHeight * 0.8), chart);
  flow.Advance(kChartHeight * 0.8);
}

// --- label and value blocks ---------------------------------------------------------------

struct Figure {
  QString label;
  QString value;
};

// Figures in columns of label and value under a caption; returns the block's height.
double DrawFigures(PageFlow& flow, const QRectF& area, const QString& caption,
                   const std::vector<Figure>& figures, int columns) {
  // The line height matches FiguresHeight's, so the room a caller reserves is the room drawn.
  const double line = LineHeight(FontRole::kValue) + 1.5;
  double y = area.top();
  if (!caption.isEmpty()) {
    flow.AddText(QRectF(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                 FontRole::kLabel, caption);
    // The caption takes one line, a 1-point drop to the rule, then 2 points below it: line + 3 in
    // all, as FiguresHeight counts.
    y += line + 1.0;
    flow.Add(LineItem{QLineF(area.left(), y, area.right(), y), 0.4, report_colors::kRule});
    y += 2.0;
  }
  // Figures per column rounded up: 13 figures in 2 columns give 7, and figures fill the first
  // column before the second.
  const std::size_t perColumn = (figures.size() + static_cast<std::size_t>(columns) - 1) /
                                static_cast<std::size_t>(std::max(1, columns));
  const double columnWidth = area.width() / columns;
  double labelWidth = 0.0;
  for (const Figure& f : figures) labelWidth = std::max(labelWidth, TextWidth(FontRole::kValue, f.label));
  // The label part is the widest label plus 4, but never more than 60% of a column, so values keep
  // room.
  labelWidth = std::min(labelWidth + 4.0, columnWidth * 0.6);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    // Figure i goes to column i / perColumn and row i % perColumn: with 7 per column, figure 7
    // heads the second column.
    const double x = area.left() + columnWidth * static_cast<double>(i / perColumn);
    const double fy = y + line * static_cast<double>(i % perColumn);
    flow.AddText(QRectF(x, fy, labelWidth, line), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kValue,
                 ElideText(FontRole::kValue, figures[i].label, labelWidth - 2.0));
    // Labels use the value face and values the bold label face; the value text is cut to the
    // column width minus the label part and 8 points.
    const double valueWidth = columnWidth - labelWidth - 8.0;
    flow.AddText(QRectF(x + labelWidth, fy, valueWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                 FontRole::kLabel, ElideText(FontRole::kLabel, figures[i].value, valueWidth));
  }
  // The caption part plus one line for each row of the fullest column.
  return y - area.top() + line * static_cast<double>(perColumn);
}

// The same height as DrawFigures would return, worked out without drawing so callers can reserve
// room first; columns must be at least 1.
double FiguresHeight(bool caption, std::size_t count, int columns) {
  const double line = LineHeight(FontRole::kValue) + 1.5;
  const std::size_t perColumn = (count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
  return (caption ? line + 3.0 : 0.0) + line * static_cast<double>(perColumn);
}

// --- classes --------------------------------------------------------------------------------

QStringList Lines(const QString& text) {
  // Trailing empty lines are dropped: "A\nB\n" gives two lines, and an empty text gives none.
  QStringList lines = text.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

void LayOutClassExtras(PageFlow& flow, const ReportDataSet& pages) {
  const std::vector<Figure> trucks = {
      {QStringLiteral("Trucks:"), Var(pages, "TrucksTotal")},
      {QStringLiteral("Percent of total:"), Var(pages, "TrucksPercent") + QLatin1Char('%')},
      {QStringLiteral("Percent of AM:"), Var(pages, "TrucksPercentAM") + QLatin1Char('%')},
      {QStringLiteral("Percent of PM:"), Var(pages, "TrucksPercentPM") + QLatin1Char('%')},
  };
  // The six legend variables alternate: columns 1, 3 and 5 hold class numbers, columns 2, 4 and 6
  // the names next to them.
  std::vector<QStringList> legend;
  for (const char* name : {"LegendCol1", "LegendCol2", "LegendCol3", "LegendCol4", "LegendCol5", "LegendCol6"}) {
    legend.push_back(Lines(Var(pages, name)));
  }
  std::size_t legendLines = 0;
  for (const QStringList& l : legend) legendLines = std::max(legendLines, static_cast<std::size_t>(l.size()));

  const double line = LineHeight(FontRole::kValue) + 1.5;
  // The block is as tall as the taller of the truck figures and the legend, which has a caption
  // line, 3 points and its longest column.
  const double height = std::max(FiguresHeight(true, trucks.size(), 1), line + 3.0 + line * static_cast<double>(legendLines));
  flow.Advance(kBlockGap);
  flow.EnsureRoom(height);
  const double top = flow.y();
  // The truck figures take at most 130 points or 30% of the width; the legend gets the rest after
  // two gaps.
  const double trucksWidth = std::min(130.0, flow.width() * 0.3);
  DrawFigures(flow, QRectF(flow.left(), top, trucksWidth, height), QStringLiteral("Trucks"), trucks, 1);

  // The legend: three pairs of class number and name.
  const double lx = flow.left() + trucksWidth + 2 * kBlockGap;
  const double lw = flow.width() - trucksWidth - 2 * kBlockGap;
  flow.AddText(QRectF(lx, top, lw, line), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kLabel,
               QStringLiteral("Class legend"));
  flow.Add(LineItem{QLineF(lx, top + line + 1.0, lx + lw, top + line + 1.0), 0.4, report_colors::kRule});
  // Each pair as wide as its longest name needs, the room left over shared out alike.
  double numberWidth = 0.0;
  // One number width serves all three pairs: the widest number in any pair, plus 5 points.
  for (std::size_t p = 0; p < 3; ++p) {
    for (const QString& n : legend[p * 2]) numberWidth = std::max(numberWidth, TextWidth(FontRole::kLabel, n));
  }
  numberWidth += 5.0;
  // Long class names are set a size smaller rather than cut short, where that is enough.
  std::array<double, 3> pairWidths{};
  double needed = 0.0;
  FontRole nameRole = FontRole::kValue;
  // Names are first measured in the value face, then in the smaller footer face; when even that
  // does not fit, the footer face stays and the pairs shrink.
  for (FontRole role : {FontRole::kValue, FontRole::kFooter}) {
    nameRole = role;
    needed = 0.0;
    for (std::size_t p = 0; p < 3; ++p) {
      double names = 0.0;
      for (const QString& n : legend[p * 2 + 1]) names = std::max(names, TextWidth(role, n));
      pairWidths[p] = numberWidth + names + 10.0;
      needed += pairWidths[p];
    }
    if (needed <= lw) break;
  }
  // Spare room is shared equally among the pairs, or every pair is scaled down: 450 points needed
  // in 360 leaves each at 0.8 of its width.
  for (double& w : pairWidths) w = needed <= lw ? w + (lw - needed) / 3.0 : w * lw / needed;
  double px = lx;
  for (std::size_t p = 0; p < 3; ++p) {
    // Rows follow the number column; a name is drawn only where that row has one, cut to fit its
    // pair.
    for (int i = 0; i < legend[p * 2].size(); ++i) {
      const double y = top + line + 3.0 + line * i;
      flow.AddText(QRectF(px, y, numberWidth, line), Qt::AlignLeft | Qt::AlignVCenter, FontRole::kLabel,
                   legend[p * 2][i]);
      if (i < legend[p * 2 + 1].size()) {
        const double nameWidth = pairWidths[p] - numberWidth - 6.0;
        flow.AddText(QRectF(px + numberWidth, y, nameWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     nameRole, ElideText(nameRole, legend[p * 2 + 1][i], nameWidth));
      }
    }
    px += pairWidths[p];
  }
  // The flow moves past the whole reserved block, whichever side was taller.
  flow.Advance(height);
}

// --- speeds ---------------------------------------------------------------------------------

// The whole numbers a bin label starts and ends with ("41-50" -> 41, 50; "76+" -> 76, none).
std::pair<std::optional<int>, std::optional<int>> LabelLimits(const QString& label) {
  // The label is split at '-'; the low limit drops a '+', and a high limit is read only when there
  // are exactly two parts.
  std::pair<std::optional<int>, std::optional<int>> limits;
  const QStringList parts = label.split(QLatin1Char('-'));
  bool ok = false;
  const int low = parts.value(0).trimmed().remove(QLatin1Char('+')).toInt(&ok);
  if (ok) limits.first = low;
  if (parts.size() == 2) {
    const int high = parts[1].trimmed().toInt(&ok);
    if (ok) limits.second = high;
  }
  return limits;
}

BarChart SpeedHistogram(const ReportData& t) {
  const PAGE_LLIST& page = t.Pages()[t.CurrentPage()];
  const int section = t.CurrentSection();
  // The statistics come from the lane section currently being laid out.
  const SpeedStatistics& st = page.speeds[static_cast<std::size_t>(section)];
  // The pace spans 10 speed units in miles or 20 in km: a pace starting at 41 mph ends at 50.
  const int paceEnd = st.paceStart + (t.metric() ? 19 : 9);
  BarChart chart;
  chart.caption = QStringLiteral("Vehicles per speed bin (%1)").arg(ReportText(t.unitText()));
  chart.highlightLabel = t.metric() ? QStringLiteral("Twenty km pace") : QStringLiteral("Ten mile pace");
  chart.highlightColor = QColor(0x1D, 0x3F, 0x5E);
  ChartSeries s;
  s.name = QStringLiteral("Vehicles");
  s.color = QColor(0x7F, 0xA7, 0xCC);
  const std::size_t si = static_cast<std::size_t>(section);
  for (const COLUMN_LLIST& c : t.Columns(page)) {
    if (!c.IsData()) continue;
    const QString label = ReportText(c.name);
    chart.categories.push_back(label);
    // Each bar is the data column's total volume for this section.
    s.values.push_back(c.stats[si].totalVolume);
    const auto [low, high] = LabelLimits(label);
    // A bin is highlighted only when there is a pace and both of its limits lie inside it: with a
    // 41-50 pace, "41-50" is lit, "46-55" is not, and "76+" never is.
    chart.highlight.push_back(st.paceCount > 0 && low && high && *low >= st.paceStart && *high <= paceEnd);
  }
  chart.series.push_back(std::move(s));
  return chart;
}

void LayOutSpeedExtras(PageFlow& flow, const ReportData& t, const ReportDataSet& pages) {
  const QString unit = ReportText(t.unitText());
  const std::vector<Figure> figures = {
      {QStringLiteral("Lowest speed:"), Var(pages, "LowestSpeed")},
      {QStringLiteral("Highest speed:"), Var(pages, "HighestSpeed")},
      {QStringLiteral("Mean speed:"), Var(pages, "MeanSpeed")},
      {QStringLiteral("Median speed:"), Var(pages, "MedianSpeed")},
      {QStringLiteral("Modal speed:"), Var(pages, "ModalSpeed")},
      {QStringLiteral("Standard deviation:"), Var(pages, "StandardDeviation")},
      {QStringLiteral("Posted speed:"), Var(pages, "PostedSpeed") + QLatin1Char(' ') + unit},
      {QStringLiteral("15th percentile:"), Var(pages, "15Percentile")},
      {QStringLiteral("85th percentile:"), Var(pages, "85Percentile")},
      {QStringLiteral("90th percentile:"), Var(pages, "90Percentile")},
      {QStringLiteral("95th percentile:"), Var(pages, "95Percentile")},
      {Var(pages, "TenMilePaceLabel") + QLatin1Char(':'), Var(pages, "TenMilePace")},
      {QStringLiteral("In pace:"), Var(pages, "TenMilePacePercent")},
  };
  // Thirteen figures in two columns make 7 rows; the figures take at most 330 points or half the
  // width, and the histogram gets the rest.
  const double figuresWidth = std::min(330.0, flow.width() * 0.5);
  // The histogram keeps at least its own height even when the figures need less.
  const double height = std::max(FiguresHeight(true, figures.size(), 2), kHistogramHeight);
  flow.Advance(kBlockGap);
  flow.EnsureRoom(height);
  const double top = flow.y();
  DrawFigures(flow, QRectF(flow.left(), top, figuresWidth, height), QStringLiteral("Speed statistics"),
              figures, 2);
  const double cx = flow.left() + figuresWidth + 2 * kBlockGap;
  // The histogram runs from after the gap to the right edge of the body.
  DrawBarChart(flow.page().items, QRectF(cx, top, flow.left() + flow.width() - cx, height), SpeedHistogram(t));
  flow.Advance(height);
}

// --- gaps -----------------------------------------------------------------------------------

void LayOutGapExtras(PageFlow& flow, const ReportDataSet& pages) {
  const std::vector<Figure> figures = {{QStringLiteral("Mean gap:"), Var(pages, "TotalMeanGap")}};
  const double height = FiguresHeight(false, figures.size(), 1);
  flow.Advance(kBlockGap);
  flow.EnsureRoom(height);
  // A single uncaptioned figure, at most 240 points wide.
  DrawFigures(flow, QRectF(flow.left(), flow.y(), std::min(240.0, flow.width()), height), QString(), figures, 1);
  flow.Advance(height);
}

}  // namespace

QString ReportText(const std::optional<std::string>& text) {
  if (!text) return QString();
  // Report text is in code page 1252; after conversion, carriage returns are removed so CR LF
  // breaks become the LF that Lines and TextWidth split on.
  QString s = QString::fromStdString(Cp1252ToUtf8(*text));
  s.remove(QLatin1Char('\r'));
  return s;
}

PageFooter FooterOf(const ReportHeader& header) {
  PageFooter f;
  f.company = ReportText(HeaderVariable(header, "CompanyName"));
  f.program = ReportText(HeaderVariable(header, "ProgramName"));
  f.fileName = ReportText(HeaderVariable(header, "FileName"));
  // "Printed " is added even when the variable is absent, leaving just that word.
  f.printed = QStringLiteral("Printed ") + ReportText(HeaderVariable(header, "PrintedDateTime"));
  return f;
}

void LayOutStandardReport(PageFlow& flow, ReportData& t) {
  ReportDataSet& pages = t.PageDataSet();
  ReportDataSet& cells = t.CellDataSet();
  // One pass for each page record: its table, page tag and heading all come from the data as
  // positioned on that record.
  for (pages.First(); !pages.Eof(); pages.Next()) {
    // The table is built before the page starts, because the page's orientation depends on the
    // table's width.
    PrintTable table = TableOfPage(t, cells);
    const bool volume = t.table() == ReportTable::kVolume;
    PageTag tag;
    tag.kind = t.kind();
    // Volume pages show every lane at once, so they carry no section.
    tag.section = volume ? -1 : t.CurrentSection();
    tag.start = t.Pages()[t.CurrentPage()].start;
    // Orientation comes from the table alone; a volume chart that cannot fit beside the table goes
    // under it instead.
    flow.StartPage(HeadingOf(t, pages), OrientationFor(table, flow.paper()), tag);
    switch (t.table()) {
      case ReportTable::kVolume: LayOutVolumePage(flow, t, table); break;
      case ReportTable::kClasses:
        FlowTable(flow, table);
        LayOutClassExtras(flow, pages);
        break;
      case ReportTable::kSpeeds:
        FlowTable(flow, table);
        LayOutSpeedExtras(flow, t, pages);
        break;
      case ReportTable::kGaps:
        FlowTable(flow, table);
        LayOutGapExtras(flow, pages);
        break;
    }
  }
}

}  // namespace owb
