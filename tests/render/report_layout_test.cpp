// The printed reports laid out from hand-made one-minute bins: which pages come in which order,
// days that run onto more pages, what each page says, the weekly cross tables, and that every
// text fits its box and every box lies inside the page's margins.

#include <gtest/gtest.h>

#include <filesystem>

#include "render/page_text.h"
#include "render/print_reports.h"
#include "render/print_table.h"
#include "reports/page_estimate.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Lane mask: bits 0x1 and 0x2 pick the first two lanes and kLaneTotal adds the total; for the
// classes kind it yields sections 0, 1 and 4, in the order the first test expects.
constexpr std::uint32_t kLanes12T = 0x3u | kLaneTotal;

// Two lanes over Monday 3 and Tuesday 4 March 2025: a vehicle at midnight, then ten
// northbound and five southbound at 08:00 on Monday, seven northbound at 08:00 on Tuesday.
struct TwoDays {
  // The expected tables below read the second to fourth arguments of Vehicles as the lane, the
  // vehicle count and the class: lane 1 gets 1 + 10 class-2 vehicles on Monday and 7 class-3
  // vehicles on Tuesday.
  ReportStudy s;
  TwoDays() {
    s.Vehicles(At(3, 0, 0), 1, 1, 2, 5, 3);
    s.RunUntil(At(3, 8, 0));
    s.Vehicles(At(3, 8, 0), 1, 10, 2, 10, 3);
    s.Vehicles(At(3, 8, 0), 2, 5, 3, 12, 4);
    s.RunUntil(At(4, 8, 0));
    s.Vehicles(At(4, 8, 0), 1, 7, 3, 11, 5);
    // Running to 23:59 ends the study inside TwoDayRange, whose end is Wednesday 00:00.
    s.RunUntil(At(4, 23, 59));
  }
};

// FrozenContext fixes the print stamp and creator that the page texts are compared against
// ("Printed 04/01/2025 at 14:05").
ReportDocument Compose(const DeviceData& study, const RangeSelection& range) {
  ReportProvider provider;
  PrintSetup setup;
  setup.context = FrozenContext();
  return ComposeReports(provider, study, range, setup);
}

// Monday 00:00 up to Wednesday 00:00, so two day pages per section; interval is in minutes and
// each entry pairs a kind with a lane mask.
RangeSelection TwoDayRange(int interval, std::vector<SelectionEntry> entries) {
  return Range(At(3, 0, 0), At(5, 0, 0), interval, std::move(entries));
}

// Flattens every page's tag to (kind, section) so the whole page order can be compared as one
// vector.
std::vector<std::pair<std::int32_t, int>> KindsAndSections(const ReportDocument& doc) {
  std::vector<std::pair<std::int32_t, int>> out;
  for (const ReportPage& p : doc.pages) out.emplace_back(p.tag.kind, p.tag.section);
  return out;
}

TEST(ReportLayout, ReportsComeInOrderOneDayPerPageSectionBySection) {
  TwoDays d;
  const ReportDocument doc = Compose(
      d.s.study, TwoDayRange(60, {{kKindWeeklyVolume, 0}, {kKindGap, 1}, {kKindSpeed, kLaneTotal},
                                  {kKindClass, kLanes12T}, {kKindVolume, kLanes12T}}));
  using P = std::pair<std::int32_t, int>;
  // Pages follow the kind numbers (1, 4, 8, 128, then 256), not the order of the entries; volume
  // has no section (-1), and within each section Monday comes before Tuesday.
  const std::vector<P> expected = {
      {1, -1},   {1, -1},                                    // volume, Monday and Tuesday
      {4, 0},    {4, 0},   {4, 1}, {4, 1}, {4, 4}, {4, 4},    // classes per lane, then the total
      {8, 4},    {8, 4},                                      // speeds of the total
      {128, 0},  {128, 0}};                                   // gaps of lane 1
  const auto pages = KindsAndSections(doc);
  // Strictly greater, because the weekly tables take a number of pages this test does not fix.
  ASSERT_GT(pages.size(), expected.size());
  // Only the prefix is compared; the cast is needed for iterator arithmetic on the size.
  EXPECT_EQ(std::vector<P>(pages.begin(), pages.begin() + static_cast<long>(expected.size())), expected);
  // Then the week, on as many pages as its tables need.
  for (std::size_t i = expected.size(); i < pages.size(); ++i) EXPECT_EQ(pages[i], P(256, -1));
  // Pairs of pages: each even index is Monday and the odd one after it is Tuesday, e.g. pages 4
  // and 5 are lane 2's classes.
  for (std::size_t i = 0; i + 1 < expected.size(); i += 2) {
    EXPECT_EQ(doc.pages[i].tag.start, At(3, 0, 0)) << i;
    EXPECT_EQ(doc.pages[i + 1].tag.start, At(4, 0, 0)) << i;
  }
  // The document title comes from the first report printed, here volume; with only the week chosen
  // it becomes "Weekly Volumes".
  EXPECT_EQ(doc.title, "Daily Vehicle Volume Report");
  EXPECT_EQ(doc.creator, "Orlenta Workbench v1.2.3.4");

  // Each page carries its report's title, the day, the study's fields and the foot.
  const ReportPage& tuesdayClasses = doc.pages[5];
  // pages[5] is the sixth expected entry, lane 2 (section 1) classes on Tuesday, hence
  // "Southbound" and the month/day/year date.
  for (const char* text : {"Daily Southbound Classes Report", "Tuesday, 03/04/2025", "Main Street",
                           "SN123", "UNIT7", "FHWA (ID 1)", "60 minutes", "Acme Traffic",
                           "Orlenta Workbench v1.2.3.4", "/data/site.owb", "Printed 04/01/2025 at 14:05",
                           }) {
    EXPECT_TRUE(PageHasText(tuesdayClasses, text)) << text;
  }
  // Page numbers count from one over the whole document, weekly pages included, so index 5 prints
  // "Page 6".
  EXPECT_TRUE(PageHasText(tuesdayClasses, QStringLiteral("Page 6 of %1").arg(doc.PageCount())));
  // The comments block appears only when range.showComments is set, which this range leaves off.
  EXPECT_FALSE(PageHasText(tuesdayClasses, "Comments:"));  // not chosen
  // Only the weekly volumes: nothing else is prepared.
  const ReportDocument weekly = Compose(d.s.study, TwoDayRange(60, {{kKindWeeklyVolume, 0}}));
  ASSERT_GE(weekly.pages.size(), 1u);
  for (const ReportPage& p : weekly.pages) EXPECT_EQ(p.tag.kind, kKindWeeklyVolume);
  EXPECT_EQ(weekly.title, "Weekly Volumes");
}

TEST(ReportLayout, TablesShowTheDataSetTextsAndTheirStatistics) {
  TwoDays d;
  RangeSelection range = TwoDayRange(60, {{kKindVolume, kLanes12T}, {kKindClass, 1},
                                          {kKindSpeed, 1}, {kKindGap, 1}});
  range.showComments = true;
  range.columnMeanSpeed = true;
  const ReportDocument doc = Compose(d.s.study, range);
  // Two days each of volume, lane 1 classes, lane 1 speeds and lane 1 gaps: volume at 0-1, classes
  // 2-3, speeds 4-5, gaps 6-7.
  ASSERT_EQ(doc.pages.size(), 8u);

  const ReportPage& volume = doc.pages[0];
  EXPECT_EQ(LineStartingWith(volume, "Time").mid(0, 4),
            (QStringList{"Time", "Northbound\nVolume", "Southbound\nVolume", "Total\nVolume"}));
  // The midnight vehicle: 1 northbound, 0 southbound, total 1.
  EXPECT_EQ(LineStartingWith(volume, "00:00 - 00:59").mid(0, 4), (QStringList{"00:00 - 00:59", "1", "0", "1"}));
  EXPECT_EQ(LineStartingWith(volume, "08:00 - 08:59").mid(0, 4), (QStringList{"08:00 - 08:59", "10", "5", "15"}));
  // Column sums over the day: 1 + 10 = 11 northbound, 5 southbound, 16 in all.
  EXPECT_EQ(LineStartingWith(volume, "Totals").mid(0, 4), (QStringList{"Totals", "11", "5", "16"}));
  EXPECT_EQ(LineStartingWith(volume, "AM Peak Volume").mid(0, 4), (QStringList{"AM Peak Volume", "10", "5", "15"}));
  // No vehicle falls after noon on Monday, so the PM peak has no time.
  EXPECT_EQ(LineStartingWith(volume, "PM Peak Time").mid(0, 2), (QStringList{"PM Peak Time", "N/A"}));
  EXPECT_TRUE(PageHasText(volume, "Comments:"));
  EXPECT_TRUE(PageHasText(volume, "Sunny"));
  EXPECT_TRUE(PageHasText(volume, "Vehicles per hour"));

  const ReportPage& classes = doc.pages[2];
  EXPECT_EQ(LineStartingWith(classes, "Time"), (QStringList{"Time", "#1", "#2", "#3", "#4", "Total"}));
  // Lane 1 on Monday: both class-2 calls, 1 + 10 = 11, land in column #2.
  EXPECT_EQ(LineStartingWith(classes, "Totals"), (QStringList{"Totals", "0", "11", "0", "0", "11"}));
  // Class shares carry one decimal while the total column prints a bare 100.
  EXPECT_EQ(LineStartingWith(classes, "Percent of AM"),
            (QStringList{"Percent of AM", "0.0", "100.0", "0.0", "0.0", "100"}));
  // Trucks (class 3) on Tuesday: all seven vehicles of the day.
  const ReportPage& tuesdayClasses = doc.pages[3];
  // Tuesday's seven lane 1 vehicles are all class 3, so trucks make up 100.0% of the day.
  EXPECT_EQ(LineStartingWith(tuesdayClasses, "Trucks:").mid(0, 2), (QStringList{"Trucks:", "7"}));
  EXPECT_EQ(LineStartingWith(tuesdayClasses, "Percent of total:").mid(0, 2),
            (QStringList{"Percent of total:", "100.0%"}));
  for (const char* legend : {"Class legend", "#1", "Motorcycles", "#4", "Buses"}) {
    EXPECT_TRUE(PageHasText(classes, legend)) << legend;
  }

  const ReportPage& speeds = doc.pages[4];
  const QStringList heading = LineStartingWith(speeds, "Time");
  // With columnMeanSpeed set, Mean is added after the Total column as the last heading cell.
  EXPECT_EQ(heading.mid(heading.size() - 2), (QStringList{"Total", "Mean"}));
  for (const char* text : {"Speed statistics", "Mean speed:", "85th percentile:", "Ten Mile Pace:",
                           "Posted speed:", "62 MPH", "Vehicles per speed bin (MPH)"}) {
    EXPECT_TRUE(PageHasText(speeds, text)) << text;
  }
  const ReportPage& gaps = doc.pages[6];
  EXPECT_EQ(LineStartingWith(gaps, "Totals").front(), "Totals");
  EXPECT_TRUE(PageHasText(gaps, "Mean gap:"));
  EXPECT_EQ(gaps.tag.kind, kKindGap);
}

TEST(ReportLayout, ADayThatNeedsMorePagesRepeatsTheHeadingAndKeepsTheStatisticsTogether) {
  TwoDays d;
  // At 15 minutes a day has 96 interval rows, more than one page holds.
  const ReportDocument doc = Compose(d.s.study, TwoDayRange(15, {{kKindVolume, kLanes12T}}));
  ASSERT_GT(doc.pages.size(), 2u);
  QStringList rows;
  std::vector<std::size_t> statisticsPages;
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const ReportPage& page = doc.pages[i];
    // Only Monday's pages are checked; the first of them is page 0, since volume is the only kind.
    if (page.tag.start != At(3, 0, 0)) continue;
    EXPECT_EQ(page.tag.continued, i > 0) << i;
    EXPECT_TRUE(PageHasText(page, i > 0 ? "Monday, 03/03/2025 (continued)" : "Monday, 03/03/2025")) << i;
    EXPECT_TRUE(PageHasText(page, "Time")) << "the heading on page " << i;
    for (const QStringList& line : PageLines(page)) {
      // Interval rows are the 13-character "HH:MM - HH:MM" cells; this leaves out the heading and
      // statistics lines.
      if (line.front().contains(QLatin1String(" - ")) && line.front().size() == 13) rows << line.front();
      if (line.front() == "Totals" || line.front().startsWith(QLatin1String("AM Peak")) ||
          line.front().startsWith(QLatin1String("PM Peak"))) {
        statisticsPages.push_back(i);
      }
    }
  }
  // 24 × 4 = 96, and exactly 96 means no row is repeated or lost at a page break.
  ASSERT_EQ(rows.size(), 96);  // every quarter hour of the day once
  EXPECT_EQ(rows.front(), "00:00 - 00:14");
  EXPECT_EQ(rows.back(), "23:45 - 23:59");
  // Five statistics lines in all: Totals plus the lines starting "AM Peak" or "PM Peak".
  ASSERT_EQ(statisticsPages.size(), 5u);
  // Indices are pushed in page order, so equal first and last means every statistics line is on
  // one page.
  EXPECT_EQ(statisticsPages.front(), statisticsPages.back());
}

TEST(ReportLayout, PagesTurnToLandscapeWhenTheColumnsDoNotFitAcross) {
  TwoDays d;
  RangeSelection range = TwoDayRange(60, {{kKindVolume, kLanes12T}, {kKindClass, 1}, {kKindSpeed, 1}});
  range.columnMeanSpeed = true;
  range.column85thPercentile = true;
  const ReportDocument doc = Compose(d.s.study, range);
  ASSERT_EQ(doc.pages.size(), 6u);
  EXPECT_EQ(doc.pages[0].orientation, QPageLayout::Portrait);   // three lanes
  EXPECT_EQ(doc.pages[2].orientation, QPageLayout::Portrait);   // four classes
  // 15 speed bins plus total, mean and 85th-percentile columns are too wide for a portrait page.
  EXPECT_EQ(doc.pages[4].orientation, QPageLayout::Landscape);  // 15 bins, total, mean, 85th
  EXPECT_GT(doc.pages[4].size.width(), doc.pages[4].size.height());
  EXPECT_EQ(doc.PageLayoutOf(4).orientation(), QPageLayout::Landscape);
  EXPECT_EQ(doc.PageLayoutOf(0).pageSize().id(), QPageSize::Letter);
}

// Everything drawn lies inside the margins, and no text is wider (or taller) than its box.
void ExpectNothingClipped(const ReportDocument& doc) {
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const ReportPage& page = doc.pages[i];
    // The margin rectangle is widened by 0.01 on each side so floating rounding at the exact
    // margin does not fail.
    const QRectF inside(kPageMargin - 0.01, kPageMargin - 0.01, page.size.width() - 2 * kPageMargin + 0.02,
                        page.size.height() - 2 * kPageMargin + 0.02);
    for (const PageItem& item : page.items) {
      if (const auto* t = std::get_if<TextItem>(&item)) {
        EXPECT_TRUE(inside.contains(t->rect)) << "page " << i << ": " << t->text.toStdString();
        // Text height is checked as one line height per line, counting a newline as a line break.
        const int lines = static_cast<int>(t->text.count('\n')) + 1;
        // A 0.05 slack absorbs rounding between the measured text and its box.
        EXPECT_LE(TextWidth(t->role, t->text, t->scale), t->rect.width() + 0.05)
            << "page " << i << ": " << t->text.toStdString();
        EXPECT_LE(LineHeight(t->role, t->scale) * lines, t->rect.height() + 0.05)
            << "page " << i << ": " << t->text.toStdString();
      } else if (const auto* l = std::get_if<LineItem>(&item)) {
        EXPECT_TRUE(inside.contains(l->line.p1()) && inside.contains(l->line.p2())) << "page " << i;
      } else if (const auto* b = std::get_if<BoxItem>(&item)) {
        EXPECT_TRUE(inside.contains(b->rect)) << "page " << i;
      }
    }
  }
}

TEST(ReportLayout, NothingIsCutOffOrDrawnIntoTheMargins) {
  TwoDays d;
  d.s.study.settings.location = std::string(127, 'W');  // the widest letters, as long as allowed
  d.s.study.settings.comments = std::string(127, 'M');
  // A 200-character path tests the foot, which prints the file path.
  d.s.study.filePath = "/data/" + std::string(200, 'x') + ".owb";
  RangeSelection range = TwoDayRange(15, {{kKindVolume, kLanes12T}, {kKindClass, kLanes12T},
                                          {kKindSpeed, kLanes12T}, {kKindGap, kLanes12T},
                                          {kKindWeeklyVolume, 0}});
  range.showComments = true;
  range.columnMeanSpeed = true;
  range.column85thPercentile = true;
  const ReportDocument doc = Compose(d.s.study, range);
  // Every kind and lane at 15 minutes over two days, so long tables break across many pages.
  ASSERT_GT(doc.pages.size(), 20u);
  ExpectNothingClipped(doc);
}

TEST(ReportLayout, TheWeekCrossTableAddsUpDaysAndLanes) {
  TwoDays d;
  RangeSelection range = TwoDayRange(60, {{kKindWeeklyVolume, 0}});
  range.adtCalculation = kAdtHourly;
  range.showAadt = true;
  range.aadtCorrectionFactor = 0.5;
  const ReportDocument doc = Compose(d.s.study, range);
  ASSERT_GE(doc.pages.size(), 1u);
  const ReportPage& week = doc.pages[0];
  EXPECT_TRUE(PageHasText(week, "Weekly Volumes"));
  EXPECT_TRUE(PageHasText(week, "Week of 03/03/2025"));
  EXPECT_EQ(LineStartingWith(week, "Start").mid(0, 3), (QStringList{"Start", "03/03\nMonday", "03/04\nTuesday"}));
  EXPECT_EQ(LineStartingWith(week, "Time").mid(0, 7), (QStringList{"Time", "NB", "SB", "Total", "NB", "SB", "Total"}));
  // Monday, Tuesday, then five days outside the range; the grand total last.
  const QStringList eight = LineStartingWith(week, "08:00");
  // One time cell, three cells (NB, SB, Total) for each of the seven weekdays, then the grand
  // total: 1 + 21 + 1 = 23.
  ASSERT_EQ(eight.size(), 1 + 7 * 3 + 1);
  // Monday 10 + 5 = 15; Tuesday 7 northbound and none southbound.
  EXPECT_EQ(eight.mid(0, 7), (QStringList{"08:00", "10", "5", "15", "7", "0", "7"}));
  // The third day, outside the range, prints dashes rather than zeros.
  EXPECT_EQ(eight.mid(7, 3), (QStringList{"-", "-", "-"}));
  // Grand total of the 08:00 row: 15 + 7 = 22.
  EXPECT_EQ(eight.back(), "22");
  const QStringList total = LineStartingWith(week, "Total");
  EXPECT_EQ(total.mid(0, 7), (QStringList{"Total", "11", "5", "16", "7", "0", "7"}));
  // The week's total: 16 on Monday plus 7 on Tuesday = 23.
  EXPECT_EQ(total.back(), "23");

  // The average day, and the days' figures.
  bool average = false, stats = false;
  for (const ReportPage& page : doc.pages) {
    average |= PageHasText(page, "Average day of the week") && PageHasText(page, "Daily Average");
    const QStringList lane = LineStartingWith(page, "Lane Total");
    if (!lane.isEmpty()) {
      stats = true;
      // Per day and lane: Monday NB 11, SB 5, Tuesday NB 7, SB 0.
      EXPECT_EQ(lane.mid(0, 5), (QStringList{"Lane Total", "11", "5", "7", "0"}));
      // A lane with no vehicles in the morning shows "-" as its AM count, even though its lane
      // total prints 0.
      EXPECT_EQ(LineStartingWith(page, "AM Count").mid(0, 5), (QStringList{"AM Count", "10", "5", "7", "-"}));
    }
  }
  EXPECT_TRUE(average);
  EXPECT_TRUE(stats);
  // 23 vehicles over two days: ADT 11, AADT half of it rounded.
  EXPECT_TRUE(PageHasText(doc.pages.back(), "ADT: 11"));
  EXPECT_TRUE(PageHasText(doc.pages.back(), "AADT: 6"));
}

// Prompt that records every question's title and text and refuses it; Choose keeps the default.
class AnswerNo : public UserPrompt {
 public:
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind, PromptButtons,
                   PromptAnswer) override {
    titles.emplace_back(title);
    texts.emplace_back(text);
    return PromptAnswer::No;
  }
  int Choose(std::string_view, std::string_view, const std::array<std::string, 3>&, int defaultChoice) override {
    return defaultChoice;
  }
  std::vector<std::string> titles;
  std::vector<std::string> texts;
};

TEST(ReportPrint, AsksBeforeALargePrintAndSaysWhenNothingIsChosen) {
  TwoDays d;
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  ReportProvider provider;
  PrintSetup setup;
  setup.context = FrozenContext();

  DefaultAnswerPrompt ok;
  // A vehicle list makes no printed report, so nothing is selected and the user is told once.
  const RangeSelection none = TwoDayRange(60, {{kKindVehicleList, 1}});
  EXPECT_EQ(PrintReportsToPdf(provider, d.s.study, none, setup, ok, pdf, nullptr), kPrintNothingSelected);
  ASSERT_EQ(ok.asked.size(), 1u);
  EXPECT_EQ(ok.asked[0].title, kNoReportsTitle);
  EXPECT_EQ(ok.asked[0].text, kNoReportsText);

  // A month of every class section at 15 minutes is far above twenty pages.
  const RangeSelection month = Range(At(3, 0, 0), At(31, 0, 0), 15, {{kKindClass, 0}});
  AnswerNo no;
  // Refusing the large-print question cancels before any file is written.
  EXPECT_EQ(PrintReportsToPdf(provider, d.s.study, month, setup, no, pdf, nullptr), kPrintCancelled);
  ASSERT_EQ(no.titles.size(), 1u);
  EXPECT_EQ(no.titles[0], kLargeReportTitle);
  // The question's text is built from the same page estimate the print uses.
  EXPECT_EQ(no.texts[0], LargeReportText(EstimateReportPages(month, 3)));
  EXPECT_FALSE(std::filesystem::exists(pdf));

  // A small print asks nothing; an empty period has no page.
  DefaultAnswerPrompt quiet;
  // Start equals end, so the period has no page: no question is asked and no file is made.
  EXPECT_EQ(PrintReportsToPdf(provider, d.s.study, Range(At(3, 0, 0), At(3, 0, 0), 60, {{kKindVolume, 1}}),
                              setup, quiet, pdf, nullptr),
            kPrintNoPages);
  EXPECT_TRUE(quiet.asked.empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // A kind without lanes prints every lane and the total, the sections the estimate counts.
  EXPECT_EQ(ComposeReports(provider, d.s.study, TwoDayRange(60, {{kKindClass, 0}}), setup).PageCount(),
            ComposeReports(provider, d.s.study, TwoDayRange(60, {{kKindClass, AllLanesOf(d.s.study)}}), setup)
                .PageCount());
  // A mask of 0 stands for every lane and the total, so it makes more pages than lane 1 alone.
  EXPECT_GT(ComposeReports(provider, d.s.study, TwoDayRange(60, {{kKindClass, 0}}), setup).PageCount(),
            ComposeReports(provider, d.s.study, TwoDayRange(60, {{kKindClass, 1}}), setup).PageCount());
  std::string error;
  // A folder that does not exist fails the write, and the error text names the path.
  EXPECT_EQ(PrintReportsToPdf(provider, d.s.study, TwoDayRange(60, {{kKindVolume, 1}}), setup, quiet,
                              dir.File("no such folder/out.pdf"), &error),
            kPrintCannotWrite);
  EXPECT_NE(error.find("no such folder"), std::string::npos);
  EXPECT_EQ(PrintReportsToPdf(provider, d.s.study, TwoDayRange(60, {{kKindVolume, 1}}), setup, quiet, pdf,
                              nullptr),
            kPrintDone);
  // A written PDF is more than 1000 bytes.
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST(ReportPrint, PagesPaintTheSameOnAnImageAsInTheLayout) {
  TwoDays d;
  const ReportDocument doc = Compose(d.s.study, TwoDayRange(60, {{kKindVolume, kLanes12T}}));
  ASSERT_EQ(doc.PageCount(), 2);
  // At 72 dots per inch a dot is a point, so a Letter page is 612 × 792 dots.
  const QImage image = RenderPageImage(doc, 0, 72.0);
  ASSERT_EQ(image.size(), QSize(612, 792));
  // Ink inside the margins, none in them.
  auto inkIn = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // A pixel counts as ink when its gray level is below 200.
      for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    }
    return n;
  };
  // The half-inch margin is 36 dots, leaving a 540 × 720 body that must hold ink.
  EXPECT_GT(inkIn(QRect(36, 36, 540, 720)), 2000);
  // Each edge strip is 30 dots, leaving 6 dots of slack before the 36-dot margin.
  EXPECT_EQ(inkIn(QRect(0, 0, 612, 30)), 0);
  EXPECT_EQ(inkIn(QRect(0, 762, 612, 30)), 0);
  EXPECT_EQ(inkIn(QRect(0, 0, 30, 792)), 0);
  EXPECT_EQ(inkIn(QRect(582, 0, 30, 792)), 0);
  // Index 2 is past this two-page document, so no image is made.
  EXPECT_TRUE(RenderPageImage(doc, 2, 72.0).isNull());
}

}  // namespace
}  // namespace owb::test
