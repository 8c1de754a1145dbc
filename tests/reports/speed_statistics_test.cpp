// Speed statistics from binned counts, the mean gap, the page estimate and the number texts.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reports/page_estimate.h"
#include "reports/report_text.h"
#include "reports/speed_statistics.h"
#include "settings/bin_defaults.h"

namespace owb {
namespace {

// Builds speed bins with the program's defaults; the counts below rely on that layout, where index
// 8 is 50-54 mph, 9 is 55-59 and 10 is 60-64, and in metric index 5 is 60-69 km/h and 6 is 70-79.
SpeedBins DefaultBins() {
  SpeedBins b;
  SetDefaultSpeedBins(b);
  return b;
}

// 2 vehicles at 50-54 mph, 6 at 55-59, 2 at 60-64.
std::vector<std::int32_t> Distribution() {
  // One count per default speed bin, indexed from 0.
  std::vector<std::int32_t> c(15, 0);
  c[8] = 2;
  c[9] = 6;
  c[10] = 2;
  return c;
}

TEST(SpeedStatistics, PageFiguresOfAKnownDistribution) {
  const SpeedBins bins = DefaultBins();
  const auto counts = Distribution();
  // The total of 10 is passed on its own, beside the counts; false selects mph.
  const SpeedStatistics p = PageSpeeds(bins, false, counts, 10);
  // Bin midpoints weighted by their counts: (2 x 52.5 + 6 x 57.5 + 2 x 62.5) / 10 = 575 / 10 =
  // 57.5.
  EXPECT_DOUBLE_EQ(p.mean, 57.5);
  // Lowest and highest are the midpoints of the first and last occupied bins, and the modal speed
  // is the midpoint of the fullest bin.
  EXPECT_DOUBLE_EQ(p.lowest, 52.5);
  EXPECT_DOUBLE_EQ(p.highest, 62.5);
  EXPECT_DOUBLE_EQ(p.modal, 57.5);
  // The fifth of ten vehicles is the third of the six in 55-59, placed as in the loop below with a
  // step of 5/6: 55 - 5/12 + 3 x 5/6 ≈ 57.08.
  EXPECT_NEAR(p.median, 55.0 - 5.0 / 12.0 + 5.0 / 6.0 * 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(p.percentile15, 52.5);
  EXPECT_DOUBLE_EQ(p.percentile85, 60.0);
  // 61.25 is where the ninth vehicle sits when placed as in the loop below: the first of the two
  // in 60-64, at 60 - 1.25 + 2.5.
  EXPECT_DOUBLE_EQ(p.percentile90, 61.25);
  EXPECT_DOUBLE_EQ(p.percentile95, 62.5);
  // The first of the two pairs holding eight vehicles: 50-54 and 55-59.
  EXPECT_EQ(p.paceStart, 50);
  EXPECT_EQ(p.paceCount, 8);

  // The spread of the vehicles placed evenly inside their bins, summed one by one.
  double squares = 0.0;
  // Each bin's n vehicles are spread evenly over its 5-mph width at low - step/2 + step x k. For
  // example, the six in 55-59 start at 55 + 5/12 ≈ 55.42.
  const double lows[] = {50.0, 55.0, 60.0};
  const int ns[] = {2, 6, 2};
  for (int b = 0; b < 3; ++b) {
    const double step = 5.0 / ns[b];
    for (int k = 1; k <= ns[b]; ++k) squares += std::pow(lows[b] - step / 2 + step * k - 57.5, 2);
  }
  // The sum of squares is divided by all 10 vehicles, not by 9.
  EXPECT_NEAR(p.standardDeviation, std::sqrt(squares / 10.0), 1e-9);

  // The row figures are a smaller set, and they must agree with the page figures on the same
  // counts.
  const RowSpeedStatistics r = RowSpeeds(bins, false, counts, 10);
  EXPECT_DOUBLE_EQ(r.mean, 57.5);
  EXPECT_DOUBLE_EQ(r.percentile85, 60.0);
}

TEST(SpeedStatistics, NoVehiclesGiveZeroes) {
  const SpeedBins bins = DefaultBins();
  const std::vector<std::int32_t> none(15, 0);
  // A zero total must give zeroes everywhere instead of dividing by zero.
  const SpeedStatistics p = PageSpeeds(bins, true, none, 0);
  EXPECT_EQ(p.mean, 0.0);
  EXPECT_EQ(p.modal, 0.0);
  EXPECT_EQ(p.standardDeviation, 0.0);
  EXPECT_EQ(p.lowest, 0.0);
  EXPECT_EQ(p.paceCount, 0);
  const RowSpeedStatistics r = RowSpeeds(bins, true, none, 0);
  EXPECT_EQ(r.mean, 0.0);
  EXPECT_EQ(r.percentile85, 0.0);
  GapBins gaps;
  SetDefaultGapBins(gaps);
  // The mean gap also comes out 0 when there are no vehicles.
  EXPECT_EQ(MeanGap(gaps, none, 0), 0.0);
}

TEST(SpeedStatistics, MetricPaceIsTwentyKilometres) {
  const SpeedBins bins = DefaultBins();
  std::vector<std::int32_t> c(15, 0);
  c[5] = 3;  // 60-69 km/h
  c[6] = 4;  // 70-79 km/h
  // The metric pace spans two 10-km/h bins, 60-69 and 70-79, which hold 3 + 4 = 7 vehicles.
  const SpeedStatistics p = PageSpeeds(bins, true, c, 7);
  EXPECT_EQ(p.paceStart, 60);
  EXPECT_EQ(p.paceCount, 7);
}

TEST(SpeedStatistics, MeanGapTruncatesEachBinsShare) {
  GapBins gaps;
  SetDefaultGapBins(gaps);
  std::vector<std::int32_t> c(9, 0);
  c[0] = 2;  // 0-1 s: midpoint 1
  c[2] = 3;  // 2-4 s: midpoint 3.5, 3 x 3.5 = 10.5 counts as 10
  // Each bin adds count x midpoint truncated to a whole number, 2 + 10 = 12, and the sum is
  // divided by the total of 5, giving 2.4.
  EXPECT_DOUBLE_EQ(MeanGap(gaps, c, 5), 12.0 / 5.0);
}

TEST(PageEstimate, EntriesAddUpTruncatedStepByStep) {
  RangeSelection r;
  r.start = QVDateTime::FromParts(2025, 3, 1);
  r.end = QVDateTime::FromParts(2025, 4, 1);  // 31 days
  // At 31 days and four rows an hour, this range makes 31 x 24 x 4 = 2976 rows.
  r.interval = 15;
  // Lanes 1-4 plus the total lane give the five sections used below.
  r.entries = {{kKindClass, 0xFu | kLaneTotal}};
  // 2976 rows: ((2976 + 17) / 52 + 0.99) x 5 sections.
  EXPECT_EQ(EstimateReportPages(r, 3), 292);
  // This estimate lies above the threshold at which the large-report warning is shown.
  EXPECT_GT(EstimateReportPages(r, 3), kLargeReportPages);

  struct Case {
    std::int32_t kind;
    std::uint32_t mask;
    std::int32_t pages;
  } cases[] = {
      {kKindSpeed, 1u, 56},              // (2976 + 11) / 54 + 0.99
      {kKindGap, 0u, 56 * 3},            // no lanes given: the default of three sections
      {kKindVolume, 0xFu | kLaneTotal, 58},  // volume pages are not multiplied by sections
      {kKindWeeklyVolume, 1u, 0},
  };
  for (const Case& c : cases) {
    r.entries = {{c.kind, c.mask}};
    EXPECT_EQ(EstimateReportPages(r, 3), c.pages) << c.kind;
  }
  r.entries = {{kKindVolume, 1u}, {kKindSpeed, 1u}};
  // Each entry's pages are estimated apart and then summed.
  EXPECT_EQ(EstimateReportPages(r, 3), 58 + 56);

  std::swap(r.start, r.end);
  // A reversed range gives no pages.
  EXPECT_EQ(EstimateReportPages(r, 3), 0);
  // The page count is written into the warning, whose lines are separated by CRLF.
  EXPECT_EQ(LargeReportText(292),
            "WARNING:\r\nDue to the report(s) selected, the date/time range, and the interval used "
            "your report may be rather large.\r\n\r\nApproximate length: 292 PAGES\r\n\r\nIt may "
            "take a considerable amount of time to generate these reports.  Are you sure you would "
            "like to continue?");
}

TEST(ReportText, NumberFormats) {
  // 0.25 rounds up to 0.3, and a small negative value prints without a minus sign.
  EXPECT_EQ(OneDecimal(0.25), "0.3");
  EXPECT_EQ(OneDecimal(57.04), "57.0");
  EXPECT_EQ(OneDecimal(-0.04), "0.0");
  EXPECT_EQ(OneDecimal(100.0), "100.0");
  EXPECT_EQ(PercentText(3, 0.5), "0.0");
  EXPECT_EQ(PercentText(1, 3), "33.3");
  EXPECT_EQ(GeneralNumber(7.5), "7.5");
  // General numbers drop a trailing .0.
  EXPECT_EQ(GeneralNumber(10.0), "10");
  EXPECT_EQ(GeneralNumber(0.0), "0");
}

}  // namespace
}  // namespace owb
