// What the data overview, the additional details and the timestamp views show of a study.

#include "app/data_views.h"

#include <gtest/gtest.h>

#include "settings/bin_defaults.h"
#include "study/layout_presets.h"

namespace owb {
namespace {

// With two columns, 13 classes need 7 rows: classes 1 to 7 fill the left pair of cells and 8 to 13
// the right, so the last row's right pair is empty. The third argument picks the source: with 1 it
// reads lane 1's slots (201), with 2 the study-wide class slots (101).
TEST(ClassSummary, ThirteenClassesFillSevenRowsLeftThenRight) {
  COUNTER_DATA totals;
  for (int c = 1; c <= 13; ++c) {
    totals[totals_slot::Class(c)] = 100 + c;
    totals[totals_slot::LaneClass(1, c)] = 200 + c;
  }
  const SummaryGrid grid = ClassSummary(totals, 13, 2);
  ASSERT_EQ(grid.cells.size(), 7u);
  EXPECT_EQ(grid.cells[0], (std::array<std::string, 4>{"Class 1", "101", "Class 8", "108"}));
  EXPECT_EQ(grid.cells[5], (std::array<std::string, 4>{"Class 6", "106", "Class 13", "113"}));
  EXPECT_EQ(grid.cells[6], (std::array<std::string, 4>{"Class 7", "107", "", ""}));
  // One lane: lane 1's counts.
  EXPECT_EQ(ClassSummary(totals, 13, 1).cells[0][1], "201");
  // Four classes need only two rows, and zero classes give no rows at all.
  EXPECT_EQ(ClassSummary(totals, 4, 2).cells.size(), 2u);
  EXPECT_TRUE(ClassSummary(totals, 0, 2).cells.empty());
}

TEST(SpeedSummary, BinsAreLabelledWithTheirUnit) {
  SpeedBins bins;
  SetDefaultSpeedBins(bins);
  COUNTER_DATA totals;
  totals[totals_slot::Speed(1)] = 7;
  totals[totals_slot::LaneSpeed(1, 9)] = 3;
  const SummaryGrid mph = SpeedSummary(totals, bins, false, 2);
  ASSERT_EQ(mph.cells.size(), 8u);  // 15 bins
  // Row 0 holds bin 1 on the left and bin 9 (1 plus 8 rows) on the right, and bins 9 to 15 fill
  // only rows 0 to 6, so row 7's right pair stays empty.
  EXPECT_EQ(mph.cells[0][0], "5-14 MPH");
  EXPECT_EQ(mph.cells[0][1], "7");
  EXPECT_EQ(mph.cells[0][2], "50-54 MPH");
  EXPECT_EQ(mph.cells[7][2], "");
  // The metric flag changes the unit in the label, and with one lane the value comes from lane 1's
  // slot for bin 9, which holds 3.
  EXPECT_EQ(SpeedSummary(totals, bins, true, 1).cells[0][2], "90-99 KPH");
  EXPECT_EQ(SpeedSummary(totals, bins, true, 1).cells[0][3], "3");
}

// A posted speed of 100 shows as 62 when the study is not metric and unchanged when it is; zero
// shows as empty text rather than 0.
TEST(Overview, PostedSpeedShowsInTheStudysUnit) {
  EXPECT_EQ(PostedSpeedText(100, false), "62");
  EXPECT_EQ(PostedSpeedText(100, true), "100");
  EXPECT_EQ(PostedSpeedText(0, true), "");
}

class OverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    study.layout = LayoutPresetByEntry(4)->Build(2);  // one lane over a hose pair
    // A spacing of 183 is what the hose setup text shows as 72in.
    study.layout.SetAllSpacings(true, 183);
    study.layout.lanes[0].name = "Northbound";
    study.processing.postedSpeed = 100;
    // The hose slots give hose A 950 kept of 1000 decoded, and the lane slots give lane 1 240
    // vehicles from 500 axles.
    study.totals[totals_slot::HitsKept(0)] = 950;
    study.totals[totals_slot::HitsDecoded(0)] = 1000;
    study.totals[totals_slot::HitsDecoded(1)] = 950;
    study.totals[totals_slot::LaneVehicles(1)] = 240;
    study.totals[totals_slot::LaneVehicleAxles(1)] = 500;
    study.totals[totals_slot::kUsedHits] = 900;
    study.totals[totals_slot::kUnusedHits] = 100;
    SetDefaultMeters(meters);
  }
  DeviceData study;
  MeterSettings meters;
};

TEST_F(OverviewTest, OneLaneShowsItsHosesAndLaneButNoTotal) {
  const OverviewView v = BuildOverview(study, &meters);
  EXPECT_EQ(v.identity[5].caption, "Hose Setup:");
  EXPECT_EQ(v.identity[5].value, "Two hoses, 72in, single lane");
  EXPECT_TRUE(v.hoses[0].visible && v.hoses[1].visible);
  EXPECT_FALSE(v.hoses[2].visible || v.hoses[3].visible);
  EXPECT_EQ(v.hoses[0].caption, "Hose A Counts:");
  EXPECT_EQ(v.hoses[0].value, "950");
  // The count shown is the kept hits, and the decoded count moves into the hint.
  EXPECT_EQ(v.hoses[0].hint, "Before filtering: 1000 hits.");
  EXPECT_EQ(v.lanes[0].caption, "Northbound Vehicles:");
  EXPECT_EQ(v.lanes[0].value, "240");
  EXPECT_EQ(v.lanes[0].hint, "500 axles used");
  EXPECT_FALSE(v.lanes[1].visible);
  EXPECT_FALSE(v.total.visible);
  EXPECT_EQ(v.postedSpeed, "62");
  EXPECT_FALSE(v.countOnly);
}

// From the fixture's totals, Data Quality reads 90.0% and Channel Quality 95.0%; the default meter
// settings put the first in the Bad band (maroon with white text) and the second in Excellent
// (lime).
TEST_F(OverviewTest, MetersShowTheirLevelsTextAndColours) {
  const OverviewView v = BuildOverview(study, &meters);
  EXPECT_TRUE(v.metersShown);
  EXPECT_EQ(v.meters[0].caption, "Data Quality:");
  EXPECT_EQ(v.meters[0].display.text, "Bad (90.0%)");
  EXPECT_EQ(v.meters[0].display.color, kColorMaroon);
  EXPECT_EQ(v.meters[0].display.fontColor, kColorWhite);
  EXPECT_EQ(v.meters[2].caption, "Channel Quality:");
  EXPECT_EQ(v.meters[2].display.text, "Excellent (95.0%)");
  EXPECT_EQ(v.meters[2].display.color, kColorLime);
  // Turning every meter off, or passing no meter settings at all, hides the meter block.
  for (QualityMeter& m : meters.meters) m.show = 0;
  EXPECT_FALSE(BuildOverview(study, &meters).metersShown);
  EXPECT_FALSE(BuildOverview(study, nullptr).metersShown);
}

TEST_F(OverviewTest, CountOnlyLayoutsHideSummariesAndExplainRedundantHoses) {
  // A zero spacing makes the layout count-only: the lane loses its axle hint, and the meters and
  // class summary are dropped.
  study.layout.SetAllSpacings(true, 0);  // pair without a spacing: count only
  OverviewView v = BuildOverview(study, &meters);
  EXPECT_TRUE(v.countOnly);
  // Two hoses in one lane without a spacing are flagged as redundant, but counting hit pairs
  // clears that note.
  EXPECT_TRUE(v.redundantNote);
  EXPECT_EQ(v.lanes[0].hint, "");
  EXPECT_FALSE(v.metersShown);
  EXPECT_TRUE(v.classSummary.cells.empty());
  study.processing.countHitPairs = 1;
  EXPECT_FALSE(BuildOverview(study, &meters).redundantNote);
  study.layout = LayoutPresetByEntry(2)->Build(2);  // one hose per lane: nothing redundant
  study.processing.countHitPairs = 0;
  v = BuildOverview(study, &meters);
  EXPECT_FALSE(v.redundantNote);
  // With one hose per lane the total row appears, and in a count-only layout it carries no hint.
  EXPECT_TRUE(v.total.visible);
  EXPECT_EQ(v.total.hint, "");
}

// Rows add up across channels and lanes: hits 1000 + 990 = 1990, clusters 400 + 10 = 410, plus 3
// added gives 413, filtered hits 1990 - (980 + 975) = 35, filtered B hits 990 - 975 = 15, axles
// 900 + 12 = 912.
TEST(Details, RowsAddUpTheTotals) {
  COUNTER_DATA t;
  t[totals_slot::HitsDecoded(0)] = 1000;
  t[totals_slot::HitsDecoded(1)] = 990;
  t[totals_slot::HitsKept(0)] = 980;
  t[totals_slot::HitsKept(1)] = 975;
  t[totals_slot::LaneClusters(1)] = 400;
  t[totals_slot::LaneClusters(2)] = 10;
  t[totals_slot::LaneClustersAdded(1)] = 3;
  t[totals_slot::LaneReclusterings(1)] = 2;
  t[totals_slot::kVehicleAxles] = 900;
  t[totals_slot::kUnusedAxles] = 12;
  const std::vector<ViewRow> rows = BuildDetails(t);
  ASSERT_EQ(rows.size(), 12u);
  auto value = [&](const char* caption) {
    for (const ViewRow& r : rows) {
      if (r.caption == caption) return r.value;
    }
    return std::string("missing");
  };
  EXPECT_EQ(value("Total:"), "1990");
  EXPECT_EQ(value("Clusters:"), "410");
  EXPECT_EQ(value("After Reclustering:"), "413");
  // The reclustering count is carried by the hint of the seventh row, not by a row of its own.
  EXPECT_EQ(rows[6].hint, "Number of times reclustering occurred: 2");
  EXPECT_EQ(value("Total Hits Filtered:"), "35");
  EXPECT_EQ(value("Filtered B Hits:"), "15");
  EXPECT_EQ(value("Total Axles:"), "912");
  EXPECT_EQ(value("Unused Axles:"), "12");
}

TEST(TimestampTexts, TickBytesSecondsAndHitHints) {
  TICK_TIME t;
  const std::uint8_t bytes[6] = {0x0C, 0x0B, 0x0A, 0, 0, 0};
  t.SetFromTickBytes(bytes, 6, 32768.0);
  EXPECT_EQ(TickBytesText(t), "0C-0B-0A-00-00-00");
  // Seconds drop trailing zeros, so 3.0 shows as 3, and 0.123456 is rounded to 0.12346.
  EXPECT_EQ(SecondsText(20.25), "20.25");
  EXPECT_EQ(SecondsText(3.0), "3");
  EXPECT_EQ(SecondsText(0.123456), "0.12346");
  // Hint seconds carry three decimals and drop a leading zero, so 0.5 becomes .500 and 12.3456
  // becomes 12.346.
  EXPECT_EQ(HintSecondsText(0.5), ".500");
  EXPECT_EQ(HintSecondsText(12.3456), "12.346");
  // Hint lines are joined by CRLF; the amplitude line is added when the second argument is 8 and
  // left out when it is 5.
  EXPECT_EQ(HitHint(t, 5, 9), "Timestamp: 20.086\r\nBytes: 0C-0B-0A-00-00-00");
  EXPECT_EQ(HitHint(t, 8, 9), "Timestamp: 20.086\r\nBytes: 0C-0B-0A-00-00-00\r\nAmplitude: 9");
}

// Fourteen groups with counts k % 3 + 1 give group 12 (k = 11) three axles; only the first 12 are
// listed, so no Group #13 line appears.
TEST(TimestampTexts, ClusterHintListsTheFirstTwelveGroups) {
  CLUSTER_DATA c;
  c.speed = 88.7;
  c.length = 1500;
  c.hitsA = 30;
  c.hitsB = 29;
  c.groups = 14;
  std::vector<std::int32_t> groups(14);
  for (std::size_t k = 0; k < groups.size(); ++k) groups[k] = static_cast<std::int32_t>(k % 3 + 1);
  // In metric units the speed 88.7 is cut to 88 and the length stays 1500; in English units they
  // become 55 and 590.
  const std::string metric = ClusterHint(c, groups, true);
  EXPECT_EQ(metric.rfind("CLUSTER INFO\r\nSpeed: 88\r\nTotal Length: 1500\r\nA hits: 30\r\nB hits: 29\r\nNum Axle Groups: 14\r\n"
            "First 12 Groups, Axle Counts:\r\nGroup #1 1 axles.\r\n", 0),
            0u);
  EXPECT_NE(metric.find("Group #12 3 axles.\r\n"), std::string::npos);
  EXPECT_EQ(metric.find("Group #13"), std::string::npos);
  const std::string english = ClusterHint(c, groups, false);
  EXPECT_NE(english.find("Speed: 55\r\nTotal Length: 590\r\n"), std::string::npos) << english;
  // With no groups the list heading is left out too.
  c.groups = 0;
  EXPECT_EQ(ClusterHint(c, {}, true).find("First 12"), std::string::npos);
}

// Spacings are listed one per axle pair; with no spacings and no rule, the hint ends after the
// axle count with no trailing CRLF.
TEST(TimestampTexts, VehicleHintTellsSpacingsAndTheRule) {
  VEHICLE_DATA v;
  v.vehicleClass = 5;
  v.speed = 61.9;
  v.axleCount = 3;
  const std::int16_t spacings[] = {420, 130};
  EXPECT_EQ(VehicleHint(v, spacings, "if Num Axles is 3 then Classify as 5"),
            "Class: 5\r\nSpeed: 61\r\nNum Axles: 3\r\n 1-2 Spacing: 420\r\n 2-3 Spacing: 130\r\n"
            "Rule: if Num Axles is 3 then Classify as 5");
  EXPECT_EQ(VehicleHint(v, {}, ""), "Class: 5\r\nSpeed: 61\r\nNum Axles: 3");
}

// Level 0 spreads a day over 1000 pixels, 86400 ms per pixel; level 7 spreads 2 seconds over 600
// pixels, 2000 / 600 cut to 3; a zero width gives 0.
TEST(GraphZoom, LevelsPixelsAndScrollBar) {
  ASSERT_EQ(ZoomLevels().size(), 8u);
  EXPECT_STREQ(ZoomLevels()[0].caption, "1 Day");
  EXPECT_STREQ(ZoomLevels()[7].caption, "2 Sec");
  EXPECT_EQ(TimePerPixelMs(0, 1000), 86400);
  EXPECT_EQ(TimePerPixelMs(7, 600), 3);
  EXPECT_EQ(TimePerPixelMs(3, 0), 0);
  EXPECT_FALSE(TimeScrollOf(0).visible);
  const TimeScroll minute = TimeScrollOf(3);
  EXPECT_TRUE(minute.visible);
  EXPECT_EQ(minute.maximum, 863400);
  EXPECT_EQ(minute.page, 600);
  EXPECT_EQ(minute.step, 300);
}

}  // namespace
}  // namespace owb
