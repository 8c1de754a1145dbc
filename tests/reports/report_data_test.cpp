// The standard report tables built from hand-made one-minute bins: pages, rows without data,
// export mode ending with the data, peak hours, statistics rows and the cell texts.

#include <gtest/gtest.h>

#include "reports/report_fixture.h"

namespace owb::test {
namespace {

// Lane bits are OR-ed together with kLaneTotal into a lane mask, so kLane1 | kLane2 picks both
// lanes; 0x3u further down is the same pair.
constexpr std::uint32_t kLane1 = 1u, kLane2 = 2u;

// The rows of the current page: the "Time" text, then every column's "Count".
std::vector<std::vector<std::string>> PageGrid(ReportData& t) {
  // One entry per grid row: the Time text first, then one Count text per column, left to right.
  std::vector<std::vector<std::string>> rows;
  ReportDataSet& cells = t.CellDataSet();
  // Cells come one row at a time. A cell in column 0 starts a new row with its Time text, and
  // every cell, that one included, adds its Count. GetValue returns an optional, which is
  // dereferenced because both names are always headings of these tables.
  for (cells.First(); !cells.Eof(); cells.Next()) {
    if (t.CurrentColumn() == 0) rows.push_back({*cells.GetValue("Time")});
    rows.back().push_back(*cells.GetValue("Count"));
  }
  return rows;
}

// The row whose "Time" text is `time` on the current page.
std::vector<std::string> GridRow(ReportData& t, const std::string& time) {
  // Only the current page is searched and the first matching row wins. With no match the result is
  // an empty vector, so a comparison against a full row fails.
  for (auto& row : PageGrid(t)) {
    if (row[0] == time) return row;
  }
  return {};
}

// Keeps the provider alive, because the ReportData reference that Build returns points into
// provider.Table() and is valid only while this object lives.
struct Built {
  ReportProvider provider;
  // axleMode defaults to false, so only the axle test passes it.
  ReportData& Build(ReportStudy& s, const RangeSelection& range, bool exportMode,
                    ReportTable table, bool axleMode = false) {
    // The options are assigned before BuildReportData so the build uses this call's export flag,
    // axle flag and the range's own interval.
    provider.options = {exportMode, range.interval, axleMode};
    provider.BuildReportData(s.study, range, FrozenContext());
    ReportData& t = provider.Table(table);
    // Puts the page cursor on the first page, so the later CellDataSet and Variable reads see page
    // 0.
    t.PageDataSet().First();
    return t;
  }
};

// Pages begin at the start of the range, not at midnight. A 48-hour range starting at 07:00 gives
// two day-long pages, and rows run from 07:00 round to 06:45.
TEST(ReportPages, ARangeStartingAt0700PagesFrom0700) {
  ReportStudy s;
  s.Vehicles(At(3, 7, 0), 1, 3);
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 7, 0), At(5, 7, 0), 15, {{kKindClass, kLane1 | kLaneTotal}}),
                          false, ReportTable::kClasses);
  // Two pages, one for each 24 hours of the range.
  ASSERT_EQ(t.Pages().size(), 2u);
  EXPECT_EQ(t.Pages()[0].start, At(3, 7, 0));
  EXPECT_EQ(t.Pages()[1].start, At(4, 7, 0));
  const auto grid = PageGrid(t);
  // The 96 comes from 24 * 60 / 15 quarter-hour rows.
  ASSERT_EQ(grid.size(), 96u + 4u);  // a day of quarter hours, then the statistics rows
  EXPECT_EQ(grid[0][0], "07:00 - 07:14");
  EXPECT_EQ(grid[95][0], "06:45 - 06:59");
  EXPECT_EQ(grid[96][0], "Totals");
  EXPECT_EQ(grid[97][0], "Percent of Total");
  EXPECT_EQ(grid[98][0], "Percent of AM");
  EXPECT_EQ(grid[99][0], "Percent of PM");
  // The study date joins the dates of both pages with " / ".
  EXPECT_EQ(t.Variable("StudyDate"), "Monday, 03/03/2025 / Tuesday, 03/04/2025");
}

// Rows that come before the first bin show "-" in every column. Rows that have bins but no
// vehicles show "0".
TEST(ReportPages, RowsBeforeTheFirstBinShowADashInBothModes) {
  ReportStudy s;
  s.Vehicles(At(3, 9, 15), 1, 5);
  s.RunUntil(At(3, 12, 0));
  s.Vehicles(At(3, 12, 0), 2, 4);
  const RangeSelection range =
      Range(At(3, 0, 0), At(4, 0, 0), 15, {{kKindVolume, kLane1 | kLane2 | kLaneTotal}});

  Built report;
  ReportData& r = report.Build(s, range, false, ReportTable::kVolume);
  auto grid = PageGrid(r);
  // A volume page ends with five statistics rows: Totals plus the AM and PM peak time and volume
  // rows from ReportPeaks. A class page has four.
  ASSERT_EQ(grid.size(), 96u + 5u);
  // Rows 0 to 36 are 00:00 to 09:00, because 09:15 is row 9 * 4 + 1 = 37.
  for (std::size_t i = 0; i < 37; ++i) {  // 00:00 .. 09:00
    EXPECT_EQ(grid[i], (std::vector<std::string>{grid[i][0], "-", "-", "-"})) << grid[i][0];
  }
  // The columns are lane 1, lane 2 and the total; the total is the sum of the two lanes.
  EXPECT_EQ(grid[37], (std::vector<std::string>{"09:15 - 09:29", "5", "0", "5"}));
  // RunUntil left bins with no vehicles in them, so this row shows 0 instead of "-".
  EXPECT_EQ(grid[38], (std::vector<std::string>{"09:30 - 09:44", "0", "0", "0"}));
  // Row 48 is 12 * 4. Lane 2's four vehicles give 0 + 4 = 4 in the total.
  EXPECT_EQ(grid[48], (std::vector<std::string>{"12:00 - 12:14", "0", "4", "4"}));
  // The data ends with the 12:00 minute: later rows have none.
  EXPECT_EQ(grid[49], (std::vector<std::string>{"12:15 - 12:29", "-", "-", "-"}));

  Built exported;
  ReportData& e = exported.Build(s, range, true, ReportTable::kVolume);
  grid = PageGrid(e);
  // Export keeps rows 0 to 48 only: it drops the statistics rows and stops after the 12:00 row,
  // where the data ended.
  ASSERT_EQ(grid.size(), 49u);  // no statistics rows, and nothing after the row the data ended in
  // Export row texts put the study date in front of the time range.
  EXPECT_EQ(grid[0], (std::vector<std::string>{"03/03/2025 00:00 - 00:14", "-", "-", "-"}));
  EXPECT_EQ(grid[48], (std::vector<std::string>{"03/03/2025 12:00 - 12:14", "0", "4", "4"}));
}

// This test sets the 12:00 case above against one where the data ends on the last minute of its
// row.
TEST(ReportPages, ExportModeEndsWithTheRowInWhichTheDataRanOut) {
  // The last bin's minute is the last of its row: the next row has no data and ends the export.
  ReportStudy s;
  s.Vehicles(At(3, 10, 0), 1, 2);
  s.RunUntil(At(3, 10, 14));
  s.Vehicles(At(3, 10, 14), 1, 1);
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 10, 0), At(4, 0, 0), 15, {{kKindVolume, kLane1}}), true,
                          ReportTable::kVolume);
  const auto grid = PageGrid(t);
  // Because 10:14 filled the 10:00 row to its end, export adds the following row, which shows "-",
  // and stops there.
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[0], (std::vector<std::string>{"03/03/2025 10:00 - 10:14", "3"}));
  EXPECT_EQ(grid[1], (std::vector<std::string>{"03/03/2025 10:15 - 10:29", "-"}));

  // A study without bins has run out at once.
  ReportStudy empty;
  Built e;
  ReportData& none = e.Build(empty, Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindVolume, kLane1}}),
                             true, ReportTable::kVolume);
  // With no bins at all, export still gives one row: the first 60-minute row of the range, shown
  // as "-".
  EXPECT_EQ(PageGrid(none), (std::vector<std::vector<std::string>>{{"03/03/2025 00:00 - 00:59", "-"}}));
}

// Peak windows are 60 minutes long. Both 07:15 - 08:14 and 09:15 - 10:14 hold 10 + 10 = 20, and
// the earlier window is the one reported.
TEST(ReportPeaks, TheFirstOfEqualWindowsIsThePeak) {
  ReportStudy s(1);
  s.Vehicles(At(3, 7, 15), 1, 10);
  s.RunUntil(At(3, 8, 14));
  s.Vehicles(At(3, 8, 14), 1, 10);
  s.RunUntil(At(3, 9, 15));
  s.Vehicles(At(3, 9, 15), 1, 10);  // 09:15 - 10:14 holds as many, later
  s.RunUntil(At(3, 10, 14));
  s.Vehicles(At(3, 10, 14), 1, 10);
  s.RunUntil(At(3, 23, 59));
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 0, 0), At(4, 0, 0), 15, {{kKindVolume, kLane1}}), false,
                          ReportTable::kVolume);
  EXPECT_EQ(GridRow(t, "AM Peak Time"), (std::vector<std::string>{"AM Peak Time", "07:15 - 08:14"}));
  EXPECT_EQ(GridRow(t, "AM Peak Volume"), (std::vector<std::string>{"AM Peak Volume", "20"}));
  // With no traffic after noon there is no PM peak: the time shows "N/A" and the volume "0".
  EXPECT_EQ(GridRow(t, "PM Peak Time"), (std::vector<std::string>{"PM Peak Time", "N/A"}));
  EXPECT_EQ(GridRow(t, "PM Peak Volume"), (std::vector<std::string>{"PM Peak Volume", "0"}));
  // Totals counts all four groups: 4 * 10 = 40.
  EXPECT_EQ(GridRow(t, "Totals"), (std::vector<std::string>{"Totals", "40"}));
}

// The windows from 11:15 and from 23:15 would each hold 5 + 5 = 10, but they start after 11:00 or
// 23:00, so neither takes part.
TEST(ReportPeaks, WindowsStartingAfter1100And2300BelongToNoHalfDay) {
  // Only the hours from 11:15 and from 23:15 hold both ends' vehicles; neither may be a peak.
  ReportStudy s(1);
  s.Vehicles(At(3, 11, 15), 1, 5);
  s.RunUntil(At(3, 12, 14));
  s.Vehicles(At(3, 12, 14), 1, 5);
  s.RunUntil(At(3, 23, 15));
  s.Vehicles(At(3, 23, 15), 1, 5);
  s.RunUntil(At(4, 0, 14));
  s.Vehicles(At(4, 0, 14), 1, 5);
  s.RunUntil(At(4, 6, 59));
  Built b;
  // This range runs from 07:00 to 07:00 the next day, so the 00:14 vehicle is on the same single
  // page.
  ReportData& t = b.Build(s, Range(At(3, 7, 0), At(4, 7, 0), 15, {{kKindVolume, kLane1}}), false,
                          ReportTable::kVolume);
  ASSERT_EQ(t.Pages().size(), 1u);
  // 10:16 - 11:15 is the earliest window that holds the 11:15 vehicle. Every earlier window holds
  // 0, so it is the first to reach 5.
  EXPECT_EQ(GridRow(t, "AM Peak Time")[1], "10:16 - 11:15");
  EXPECT_EQ(GridRow(t, "AM Peak Volume")[1], "5");
  // Windows from 11:01 to 11:59 are skipped. The first PM window, 12:00 - 12:59, holds the 12:14
  // vehicle. Later windows that reach 5, such as those holding 23:15, lose to it as later equals.
  EXPECT_EQ(GridRow(t, "PM Peak Time")[1], "12:00 - 12:59");
  EXPECT_EQ(GridRow(t, "PM Peak Volume")[1], "5");
}

// The four class columns come first and the total last. Class 2 gets 6 vehicles and class 3 gets
// 2.
TEST(ReportStatisticsRows, ShareRowsOfAClassPage) {
  ReportStudy s(1);
  s.Vehicles(At(3, 14, 0), 1, 6, /*cls=*/2);
  s.Vehicles(At(3, 14, 0), 1, 2, /*cls=*/3);
  s.RunUntil(At(3, 23, 59));
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindClass, kLane1}}), false,
                          ReportTable::kClasses);
  using Row = std::vector<std::string>;
  EXPECT_EQ(GridRow(t, "14:00 - 14:59"), (Row{"14:00 - 14:59", "0", "6", "2", "0", "8"}));
  EXPECT_EQ(GridRow(t, "Totals"), (Row{"Totals", "0", "6", "2", "0", "8"}));
  // Each share is the class count over the page total: 6 / 8 = 75.0 and 2 / 8 = 25.0. The total
  // column shows "100" with no decimal.
  EXPECT_EQ(GridRow(t, "Percent of Total"), (Row{"Percent of Total", "0.0", "75.0", "25.0", "0.0", "100"}));
  // No traffic before noon: every share of the morning is 0.0.
  EXPECT_EQ(GridRow(t, "Percent of AM"), (Row{"Percent of AM", "0.0", "0.0", "0.0", "0.0", "100"}));
  // All the traffic is at 14:00, so the PM shares equal the shares of the whole day.
  EXPECT_EQ(GridRow(t, "Percent of PM"), (Row{"Percent of PM", "0.0", "75.0", "25.0", "0.0", "100"}));
}

// The total column is the sum of lane 1 and lane 2 (3 + 4 = 7), not a third lane that is counted
// again.
TEST(ReportStatisticsRows, TheVolumeTotalColumnCountsEachVehicleOnce) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 3);
  s.Vehicles(At(3, 8, 0), 2, 4);
  s.RunUntil(At(3, 23, 59));
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 0, 0), At(4, 0, 0), 60,
                                   {{kKindVolume, kLane1 | kLane2 | kLaneTotal}}),
                          false, ReportTable::kVolume);
  using Row = std::vector<std::string>;
  EXPECT_EQ(GridRow(t, "08:00 - 08:59"), (Row{"08:00 - 08:59", "3", "4", "7"}));
  EXPECT_EQ(GridRow(t, "Totals"), (Row{"Totals", "3", "4", "7"}));
  // The peak is found separately in each column, and the total column's peak is 7.
  EXPECT_EQ(GridRow(t, "AM Peak Volume"), (Row{"AM Peak Volume", "3", "4", "7"}));
  // 07:01 - 08:00 is the earliest 60-minute window that holds the 08:00 minute.
  EXPECT_EQ(GridRow(t, "AM Peak Time"),
            (Row{"AM Peak Time", "07:01 - 08:00", "07:01 - 08:00", "07:01 - 08:00"}));
  // 3 is the total's index in a PageGrid row, where index 0 is the Time text.
  EXPECT_EQ(t.totalColumnPosition(), 3);
}

// Hours that have bins but no vehicles show 0 statistics instead of "-".
TEST(ReportStatisticsRows, SpeedRowsWithoutVehiclesShowZeroStatistics) {
  ReportStudy s(1);
  s.Vehicles(At(3, 8, 0), 1, 10, 2, /*speedBin=*/10);  // 55-59 mph
  s.RunUntil(At(3, 23, 59));
  RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindSpeed, kLane1}});
  range.columnMeanSpeed = true;
  range.column85thPercentile = true;
  Built b;
  ReportData& t = b.Build(s, range, false, ReportTable::kSpeeds);
  const auto busy = GridRow(t, "08:00 - 08:59");
  // Time, 15 speed bins, then the total, mean and 85th percentile columns.
  ASSERT_EQ(busy.size(), 1u + 15u + 3u);
  // Grid index 10 is the tenth speed bin, which is where speedBin 10 is put.
  EXPECT_EQ(busy[10], "10");
  EXPECT_EQ((std::vector<std::string>(busy.end() - 3, busy.end())),
            (std::vector<std::string>{"10", "57.5", "59.0"}));
  const auto quiet = GridRow(t, "09:00 - 09:59");
  EXPECT_EQ((std::vector<std::string>(quiet.end() - 3, quiet.end())),
            (std::vector<std::string>{"0", "0.0", "0.0"}));
  // The mean and 85th columns have no totals or shares.
  const auto totals = GridRow(t, "Totals");
  EXPECT_EQ((std::vector<std::string>(totals.end() - 3, totals.end())),
            (std::vector<std::string>{"10", "", ""}));
  // With the mean and 85th columns both shown, the column width is 36.0, against 40.0 in the next
  // test, which shows only the 85th.
  EXPECT_EQ(t.Variable("ColWidth"), "36.0");
  EXPECT_EQ(t.Variable("MeanSpeed"), "57.5 MPH");
  EXPECT_EQ(t.Variable("LowestSpeed"), "57.5 MPH");
  // All ten vehicles fall inside the 50-59 pace, so the pace covers 100.0%.
  EXPECT_EQ(t.Variable("TenMilePace"), "50 to 59 MPH");
  EXPECT_EQ(t.Variable("TenMilePacePercent"), "100.0%");
}

// The class entry has two lanes in its mask, so the class table gets two sections, 1 and 4, with
// one page per day in each. The volume entry gives section 0.
TEST(ReportDataSets, PagesWalkSectionBySectionAndTheVolumeTableOnce) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 3);
  s.RunUntil(At(4, 23, 59));
  const RangeSelection range = Range(At(3, 0, 0), At(5, 0, 0), 60,
                                     {{kKindClass, kLane2 | kLaneTotal}, {kKindVolume, kLane1}});
  Built b;
  // A single build fills every table of the provider. The test then reads classes, volume and
  // speeds from it.
  b.Build(s, range, false, ReportTable::kClasses);
  auto walk = [&](ReportData& t) {
    std::vector<std::pair<int, std::size_t>> visited;
    for (t.PageDataSet().First(); !t.PageDataSet().Eof(); t.PageDataSet().Next()) {
      visited.emplace_back(t.CurrentSection(), t.CurrentPage());
    }
    return visited;
  };
  using Visits = std::vector<std::pair<int, std::size_t>>;
  EXPECT_EQ(walk(b.provider.classes), (Visits{{1, 0}, {1, 1}, {4, 0}, {4, 1}}));
  EXPECT_EQ(walk(b.provider.volume), (Visits{{0, 0}, {0, 1}}));
  // No speed entry: no section, nothing to walk.
  EXPECT_EQ(walk(b.provider.speeds), Visits{});
  // A table that no range entry feeds still answers Variable lookups.
  EXPECT_EQ(b.provider.speeds.Variable("TotalColumn"), "256");

  // The section's own counts: lane 2 saw nothing, the total saw lane 1's cars.
  ReportData& t = b.provider.classes;
  t.PageDataSet().First();
  EXPECT_EQ(GridRow(t, "Totals")[2], "0");
  EXPECT_EQ(t.Variable("ReportTitle"), "Daily Southbound Classes Report");
  // Two Next calls step past both pages of section 1 and land on the first page of section 4.
  for (int i = 0; i < 2; ++i) t.PageDataSet().Next();
  EXPECT_EQ(GridRow(t, "Totals")[2], "3");
  EXPECT_EQ(t.Variable("ReportTitle"), "Daily Total Classes Report");
}

// In export mode with axle mode on, the volume table takes the axle entry on lane 1 instead of the
// vehicle entry on lane 2.
TEST(ReportDataSets, AxleModeCountsAxlesWithAnAxleVolumeEntry) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 3, 2, 10, 3, /*axles=*/5);
  s.RunUntil(At(3, 23, 59));
  const RangeSelection range =
      Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindVolume, kLane2}, {kKindAxleVolume, kLane1}});
  Built axles;
  ReportData& a = axles.Build(s, range, true, ReportTable::kVolume, true);
  EXPECT_EQ(a.kind(), kKindAxleVolume);
  // Three vehicles with 5 axles each give 3 * 5 = 15.
  EXPECT_EQ(GridRow(a, "03/03/2025 08:00 - 08:59"),
            (std::vector<std::string>{"03/03/2025 08:00 - 08:59", "15"}));
  EXPECT_EQ(a.Variable("ReportTitle"), "Axle Volume");
  EXPECT_EQ(a.Variable("Lane"), "Northbound\r\nVolume");

  Built vehicles;
  // The same range without axle mode and without export uses the lane 2 vehicle entry. Its title
  // is then the long daily form.
  ReportData& v = vehicles.Build(s, range, false, ReportTable::kVolume, false);
  EXPECT_EQ(v.kind(), kKindVolume);
  EXPECT_EQ(v.Variable("ReportTitle"), "Daily Vehicle Volume Report");
  EXPECT_EQ(v.Variable("Lane"), "Southbound\r\nVolume");
}

// Classes 2 and 3 are the only ones that get vehicles: class 2 gets 6 at 08:00, and class 3 gets 3
// at 08:00 and 1 at 13:00. The trucks are the class 3 vehicles.
TEST(ReportVariables, ClassTrucksAndLegend) {
  ReportStudy s(1);
  s.Vehicles(At(3, 8, 0), 1, 6, 2);
  s.Vehicles(At(3, 8, 0), 1, 3, 3);
  s.RunUntil(At(3, 13, 0));
  s.Vehicles(At(3, 13, 0), 1, 1, 3);
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindClass, kLane1}}), true,
                          ReportTable::kClasses);
  EXPECT_EQ(t.Variable("TrucksTotal"), "4");
  // 4 of the 10 vehicles is 40.0%. Before noon it is 3 of 9 (33.3%), after noon 1 of 1 (100.0%).
  EXPECT_EQ(t.Variable("TrucksPercent"), "40.0");
  EXPECT_EQ(t.Variable("TrucksPercentAM"), "33.3");
  EXPECT_EQ(t.Variable("TrucksPercentPM"), "100.0");
  EXPECT_EQ(t.Variable("ReportTitle"), "Northbound Classes");
  // Four classes in pairs of columns of two, two and the rest.
  EXPECT_EQ(t.Variable("LegendCol1"), "#1\r\n#2\r\n");
  EXPECT_EQ(t.Variable("LegendCol2"), "Motorcycles\r\nCars\r\n");
  EXPECT_EQ(t.Variable("LegendCol3"), "#3\r\n#4\r\n");
  EXPECT_EQ(t.Variable("LegendCol4"), "Trucks\r\nBuses\r\n");
  // Legend columns with no classes left are empty. A legend name that does not exist, such as
  // LegendCol7, gives nullopt.
  EXPECT_EQ(t.Variable("LegendCol5"), "");
  EXPECT_EQ(t.Variable("LegendCol7"), std::nullopt);
  // Headings of the class columns.
  ReportDataSet& cells = t.CellDataSet();
  cells.First();
  EXPECT_EQ(cells.GetValue("Classification"), "#1");
  EXPECT_EQ(cells.GetValue("StatsColumn"), "0");
  // Four Next calls move from the first class heading to the fifth cell, the Total column, which
  // is flagged as a statistics column.
  for (int i = 0; i < 4; ++i) cells.Next();
  EXPECT_EQ(cells.GetValue("Classification"), "Total");
  EXPECT_EQ(cells.GetValue("StatsColumn"), "1");
  EXPECT_EQ(cells.GetValue("Speed"), std::nullopt);  // not a heading of this table
}

TEST(ReportVariables, SpeedAndGapHeadingsAndTitles) {
  ReportStudy s(2, /*metric=*/true);
  s.study.useHeadway = 1;
  s.Vehicles(At(3, 8, 0), 2, 4, 2, 3);
  s.RunUntil(At(3, 23, 59));
  RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60,
                               {{kKindSpeed, kLane2}, {kKindGap, kLaneTotal}});
  range.column85thPercentile = true;
  Built b;
  ReportData& speeds = b.Build(s, range, false, ReportTable::kSpeeds);
  std::vector<std::string> headings = Column(speeds.CellDataSet(), "Speed");
  // Only the first row's worth of headings is kept: the 15 speed bins, Total at 15, then the 85th
  // column.
  headings.resize(speeds.Pages()[0].columnCount);
  EXPECT_EQ(headings.front(), "5-\r\n19");
  EXPECT_EQ(headings[15], "Total");
  EXPECT_EQ(headings[16], "85th \r\n%");
  EXPECT_EQ(speeds.Variable("ReportTitle"), "Daily Southbound Speeds (KPH)");
  // Metric units make the pace twenty km and add "(KPH)" to the daily title.
  EXPECT_EQ(speeds.Variable("TenMilePaceLabel"), "Twenty km Pace");
  EXPECT_EQ(speeds.Variable("PostedSpeed"), "100");
  EXPECT_EQ(speeds.Variable("ColWidth"), "40.0");
  EXPECT_EQ(speeds.Variable("Interval"), "60");
  EXPECT_EQ(speeds.Variable("NumDataRows"), "24");
  EXPECT_EQ(speeds.Variable("TotalColumn"), "16");

  ReportData& gaps = b.provider.gaps;
  gaps.PageDataSet().First();
  EXPECT_EQ(gaps.Variable("ReportTitle"), "Daily Total Gaps (Headway)");
  EXPECT_EQ(gaps.Variable("TotalMeanGap"), "3.5 seconds");  // gap bin 3 (2-4 s)
  // Gap reads the heading of the current cell, so the cell cursor is put on the first cell first.
  gaps.CellDataSet().First();
  EXPECT_EQ(gaps.Variable("Gap"), "0-\r\n1");

  Built e;
  // In export mode the gap and speed titles drop "Daily" and the unit.
  e.Build(s, range, true, ReportTable::kGaps);
  EXPECT_EQ(e.provider.gaps.Variable("ReportTitle"), "Total Gaps (Headway)");
  e.provider.speeds.PageDataSet().First();
  EXPECT_EQ(e.provider.speeds.Variable("ReportTitle"), "Southbound Speeds");
}

TEST(ReportVariables, CommonHeaderTexts) {
  ReportStudy s(1, /*metric=*/false);
  s.Vehicles(At(3, 8, 0), 1, 1);
  RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 15, {{kKindVolume, kLane1}});
  Built b;
  ReportData& t = b.Build(s, range, false, ReportTable::kVolume);
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"Location", "Main Street"},
      {"Comments", ""},
      {"CommentsLabel", ""},
      {"CompanyName", "Acme Traffic"},
      {"UnitID", "UNIT7"},
      {"UnitSerialNumber", "SN123"},
      {"FileName", "/data/site.owb"},
      {"ProgramName", "Orlenta Workbench v1.2.3.4"},
      {"PrintedDateTime", "04/01/2025 at 14:05"},
      {"SchemeName", "FHWA"},
      {"SchemeID", "1"},
      {"HeaderTitle", ""},
      {"StudyDate", "Monday, 03/03/2025"},
      {"NumDataRows", "96"},
      {"ReportTitle", "Daily Vehicle Volume Report"},
  };
  // Every name here is a header variable that each table answers. Comments and its label stay
  // empty until showComments is set.
  for (const Case& c : cases) EXPECT_EQ(t.Variable(c.name), c.value) << c.name;
  // Unknown names give nullopt rather than an empty string.
  EXPECT_EQ(t.Variable("NoSuchName"), std::nullopt);

  range.showComments = true;
  range.hideFilePath = true;
  s.study.settings.metric = 1;
  // The build reuses b, so t still points at the rebuilt volume table and now reads the new texts.
  b.Build(s, range, false, ReportTable::kVolume);
  EXPECT_EQ(t.Variable("Comments"), "Sunny");
  EXPECT_EQ(t.Variable("CommentsLabel"), "Comments:");
  // hideFilePath leaves only the file name.
  EXPECT_EQ(t.Variable("FileName"), "site.owb");
  // The metric setting swaps the day and month order of the printed date, while StudyDate keeps
  // its form.
  EXPECT_EQ(t.Variable("PrintedDateTime"), "01/04/2025 at 14:05");
  EXPECT_EQ(t.Variable("StudyDate"), "Monday, 03/03/2025");
}

TEST(ReportVariables, RowTextsOfStatisticsRows) {
  ReportStudy s(1);
  s.Vehicles(At(3, 8, 0), 1, 2);
  s.RunUntil(At(3, 23, 59));
  Built b;
  ReportData& t = b.Build(s, Range(At(3, 0, 0), At(4, 0, 0), 1, {{kKindGap, kLane1}}), false,
                          ReportTable::kGaps);
  ReportDataSet& cells = t.CellDataSet();
  cells.First();
  // With one-minute rows, the Time, FromTime and ToTime texts all show the same single minute.
  EXPECT_EQ(cells.GetValue("Time"), "00:00");  // one-minute rows carry no end
  EXPECT_EQ(cells.GetValue("FromTime"), "00:00");
  EXPECT_EQ(cells.GetValue("ToTime"), "00:00");
  EXPECT_EQ(cells.GetValue("StatsRow"), "0");
  while (!cells.Eof() && t.CurrentRow() < 1440) cells.Next();
  EXPECT_EQ(cells.GetValue("Time"), "Totals");
  EXPECT_EQ(cells.GetValue("StatsRow"), "1");
  // Statistics rows have no FromTime text.
  EXPECT_EQ(cells.GetValue("FromTime"), "");
  cells.Next();
  // Ten Next calls from the first cell of Totals reach Eof, so that row has ten cells and is the
  // last row of the table.
  for (int i = 0; i < 9; ++i) cells.Next();  // the gap table has one statistics row
  EXPECT_TRUE(cells.Eof());
}

}  // namespace
}  // namespace owb::test

namespace owb::test {
namespace {

// Building a single ReportData directly must give the same texts as the same table built by the
// provider alongside the others.
TEST(ReportDataSets, ATableBuiltAloneEqualsTheSameTableBuiltWithTheOthers) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 3, 2, 9);
  s.RunUntil(At(3, 9, 30));
  s.Vehicles(At(3, 9, 30), 2, 5, 3, 11);
  const RangeSelection range =
      Range(At(3, 0, 0), At(4, 12, 0), 15, {{kKindSpeed, 0x3u | kLaneTotal}, {kKindClass, 1u}});
  Built together;
  ReportData& t = together.Build(s, range, false, ReportTable::kSpeeds);
  ReportData alone(ReportTable::kSpeeds);
  // These options, export off, interval 15 and axle off, repeat what Built::Build sets, so that
  // both builds are made the same way.
  alone.Build(s.study, range, {false, 15, false}, MakeReportHeader(s.study, range, FrozenContext()));
  auto texts = [](ReportData& d) {
    std::vector<std::string> out;
    for (d.PageDataSet().First(); !d.PageDataSet().Eof(); d.PageDataSet().Next()) {
      // Each page adds its MeanSpeed text, then the Count text of every cell.
      out.push_back(*d.Variable("MeanSpeed"));
      for (const std::string& c : Column(d.CellDataSet(), "Count")) out.push_back(c);
    }
    return out;
  };
  const auto expected = texts(t);
  // Three sections of two pages (a day, then half a day), sixteen columns, statistics rows.
  EXPECT_EQ(expected.size(), 3u * ((1u + 16u * (96u + 4u)) + (1u + 16u * (48u + 4u))));
  EXPECT_EQ(texts(alone), expected);
}

}  // namespace
}  // namespace owb::test
