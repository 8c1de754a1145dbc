// The table layout on its own: bands for tables wider than the page, groups that stay in one
// band, statistics rows kept together across a page break; and the charts' value scale.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "render/charts.h"
#include "render/page_text.h"
#include "render/print_table.h"

namespace owb::test {
namespace {

// Column c joins group (c - 1) / groupSize, so with groupSize 7 columns 1-7 are group 0 and 8-14
// group 1. The cell in row r, column c holds r * 1000 + c, so row 2, column 5 reads 2005 and every
// figure is unique.
PrintTable NumberedTable(int columns, int rows, int groupSize = 1) {
  PrintTable t;
  std::vector<HeadingCell> heading{{QStringLiteral("Time"), 1}};
  for (int c = 1; c <= columns; ++c) {
    heading.push_back({QStringLiteral("col%1").arg(c), 1});
    t.groups.push_back((c - 1) / groupSize);
  }
  t.heading.push_back(heading);
  for (int r = 0; r < rows; ++r) {
    PrintTableRow& row = t.rows.emplace_back();
    row.cells.push_back(QStringLiteral("row%1").arg(r));
    for (int c = 1; c <= columns; ++c) row.cells.push_back(QString::number(r * 1000 + c));
  }
  return t;
}

PageFlow LandscapeFlow() {
  PageFlow flow(PaperSize::kLetter, PageFooter{});
  // A landscape Letter page is opened before any table flows onto it.
  flow.StartPage(PageHeading{QStringLiteral("Title"), QStringLiteral("Day"), {}, {}, {}},
                 QPageLayout::Landscape, PageTag{});
  return flow;
}

TEST(PrintTable, ATableWiderThanThePageSplitsIntoBandsWithTheLabelsRepeated) {
  PageFlow flow = LandscapeFlow();
  const PrintTable table = NumberedTable(90, 3);
  // Precondition: even at 0.82 of its natural width the table would overrun the page, so the
  // layout has to split it into bands.
  ASSERT_GT(MeasureTable(table).Width(), flow.width() / 0.82);
  FlowTable(flow, table);
  const std::vector<ReportPage> pages = flow.TakePages();
  QStringList texts;
  for (const ReportPage& p : pages) texts << PageTexts(p);
  // Every heading and every figure once; the row labels once per band.
  for (int c = 1; c <= 90; ++c) {
    EXPECT_EQ(texts.count(QStringLiteral("col%1").arg(c)), 1) << c;
    // Row 2's figures 2001 to 2090 each appear once, so no column is repeated or lost between
    // bands.
    EXPECT_EQ(texts.count(QString::number(2000 + c)), 1) << c;
  }
  // The first row label is printed once per band, so its count is the number of bands.
  const auto bands = texts.count(QStringLiteral("row0"));
  EXPECT_GE(bands, 2);
  EXPECT_EQ(texts.count(QStringLiteral("Time")), bands);
  for (const ReportPage& p : pages) {
    for (const PageItem& item : p.items) {
      if (const auto* t = std::get_if<TextItem>(&item)) {
        // Every text ends inside the right margin, with 0.01 allowed for rounding.
        EXPECT_LE(t->rect.right(), p.size.width() - kPageMargin + 0.01) << t->text.toStdString();
      }
    }
  }
}

TEST(PrintTable, ASlightlyTooWideTableSetsItsTypeSmallerInstead) {
  PageFlow flow = LandscapeFlow();
  PrintTable table = NumberedTable(28, 2);
  const double natural = MeasureTable(table).Width();
  ASSERT_GT(natural, flow.width());
  // Too wide at full size but fitting at 85%, so the table is expected to shrink its type rather
  // than split.
  ASSERT_LT(natural * 0.85, flow.width());
  FlowTable(flow, table);
  const std::vector<ReportPage> pages = flow.TakePages();
  const QStringList texts = PageTexts(pages.front());
  // A single band, so the row label appears once.
  EXPECT_EQ(texts.count(QStringLiteral("row0")), 1);
  for (const PageItem& item : pages.front().items) {
    if (const auto* t = std::get_if<TextItem>(&item); t != nullptr && t->text == QLatin1String("col28")) {
      EXPECT_LT(t->scale, 1.0);
    }
  }
}

TEST(PrintTable, ColumnsOfAGroupStayInOneBand) {
  PageFlow flow = LandscapeFlow();
  // 84 columns in groups of 7 make 12 groups.
  FlowTable(flow, NumberedTable(84, 2, /*groupSize=*/7));
  const std::vector<ReportPage> pages = flow.TakePages();
  // The vertical position of each heading tells its band.
  std::map<QString, double> headingY;
  for (const ReportPage& p : pages) {
    for (const PageItem& item : p.items) {
      if (const auto* t = std::get_if<TextItem>(&item); t != nullptr && t->text.startsWith(QLatin1String("col"))) {
        // Adding 10000 per page index gives headings on different pages distinct values, so a band
        // is told by its page and top together.
        headingY[t->text] = t->rect.top() + 10000.0 * static_cast<double>(&p - pages.data());
      }
    }
  }
  std::set<double> bands;
  // Every column of a group must share the position of the group's first column.
  for (int g = 0; g < 12; ++g) {
    const double y = headingY[QStringLiteral("col%1").arg(g * 7 + 1)];
    bands.insert(y);
    for (int c = g * 7 + 1; c <= g * 7 + 7; ++c) EXPECT_EQ(headingY[QStringLiteral("col%1").arg(c)], y) << c;
  }
  EXPECT_GE(bands.size(), 2u);
}

TEST(PrintTable, StatisticsRowsMoveTogetherToTheNextPage) {
  PageFlow flow(PaperSize::kLetter, PageFooter{});
  flow.StartPage(PageHeading{QStringLiteral("Title"), QStringLiteral("Day"), {}, {}, {}},
                 QPageLayout::Portrait, PageTag{});
  // As many interval rows as fill the first page and all but one line of the second.
  const TableGeometry one = MeasureTable(NumberedTable(3, 1));
  // Rows per page: the fresh page height less the heading height, divided by the row height of a
  // one-row table.
  const int perPage = static_cast<int>((flow.FreshHeight() - one.HeadingHeight()) / one.rowHeight);
  ASSERT_GT(perPage, 20);
  // 2 * perPage - 1 rows fill page 1 and leave room for one row on page 2, too little for the four
  // summary rows. They are expected to move together to a third page.
  const int rows = 2 * perPage - 1;
  PrintTable table = NumberedTable(3, rows);
  for (const char* name : {"Totals", "Percent of Total", "Percent of AM", "Percent of PM"}) {
    PrintTableRow& row = table.rows.emplace_back();
    // Totals gets the totals style and the three percentage rows the statistics style.
    row.style = std::string_view(name) == "Totals" ? RowStyle::kTotals : RowStyle::kStatistics;
    row.cells = {QString::fromLatin1(name), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  }
  // Marked before flowing, so the layout knows which rows must stay together.
  KeepStatisticsTogether(table);
  FlowTable(flow, table);
  const std::vector<ReportPage> pages = flow.TakePages();
  std::map<QString, std::size_t> pageOf;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // A text counts on the last page it appears on, so headings repeated on each page map to the
    // last one.
    for (const QString& t : PageTexts(pages[i])) pageOf[t] = i;
  }
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pageOf["row0"], 0u);
  EXPECT_EQ(pageOf[QStringLiteral("row%1").arg(perPage - 1)], 0u);
  EXPECT_EQ(pageOf[QStringLiteral("row%1").arg(perPage)], 1u);
  EXPECT_EQ(pageOf[QStringLiteral("row%1").arg(rows - 1)], 1u);
  for (const char* name : {"Totals", "Percent of Total", "Percent of AM", "Percent of PM"}) {
    EXPECT_EQ(pageOf[QString::fromLatin1(name)], 2u) << name;
  }
  EXPECT_TRUE(PageHasText(pages[2], "Time"));  // under the repeated heading
}

TEST(Charts, TheValueAxisEndsOnARoundNumber) {
  const struct {
    double largest;
    double top;
    double step;
  } cases[] = {{0, 4, 1}, {1, 1, 1}, {3, 3, 1}, {7, 8, 2}, {10, 10, 5}, {41, 60, 20}, {595, 600, 200}, {1448, 1500, 500}, {3325, 4000, 1000}};
  for (const auto& c : cases) {
    const ChartScale s = ScaleFor(c.largest);
    EXPECT_EQ(s.top, c.top) << c.largest;
    EXPECT_EQ(s.step, c.step) << c.largest;
  }
}

TEST(Charts, StackedBarsStandInProportionToTheirValues) {
  BarChart chart;
  chart.caption = QStringLiteral("Vehicles per hour");
  chart.categories = {QStringLiteral("07"), QStringLiteral("08")};
  // Two series stack in each category. SB's 0 at 08 is expected to draw no bar.
  chart.series = {{QStringLiteral("NB"), Qt::blue, {10, 30}}, {QStringLiteral("SB"), Qt::red, {10, 0}}};
  std::vector<PageItem> items;
  // The chart is drawn into a 200 by 120 rectangle, and its items are appended to items.
  DrawBarChart(items, QRectF(0, 0, 200, 120), chart);
  std::vector<QRectF> bars;
  for (const PageItem& item : items) {
    // Only boxes wider than 10 are taken as bars, leaving narrower boxes out.
    if (const auto* b = std::get_if<BoxItem>(&item); b != nullptr && b->rect.width() > 10) bars.push_back(b->rect);
  }
  ASSERT_EQ(bars.size(), 3u);  // no bar for a zero
  EXPECT_NEAR(bars[0].height(), bars[1].height(), 1e-9);           // 10 and 10 at 07
  EXPECT_NEAR(bars[2].height(), bars[0].height() * 3, 1e-9);       // 30 at 08
  EXPECT_NEAR(bars[1].bottom(), bars[0].top(), 1e-9);              // stacked
  EXPECT_NEAR(bars[0].bottom(), bars[2].bottom(), 1e-9);           // on one base line
}

}  // namespace
}  // namespace owb::test
