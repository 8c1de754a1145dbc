// The custom report table from hand-made one-minute bins: padding, record flags, days and
// weeks, weekly averages, ADT and AADT, lane abbreviations, the column table and the data sets.

#include <gtest/gtest.h>

#include <stdexcept>

#include "reports/custom_data_sets.h"
#include "reports/report_fixture.h"

namespace owb::test {
namespace {

// Holds one ReportProvider and rebuilds its custom table on each Build. Build always returns a
// reference to the same provider.custom object, so a reference taken from an earlier Build shows
// the newest table after a rebuild; AdtOverTheRangeLength relies on this when it keeps reading t
// after calling c.Build again.
struct Custom {
  ReportProvider provider;
  AllReportData& Build(ReportStudy& s, RangeSelection range, bool matrix = false,
                       bool plainOnly = false) {
    provider.BuildCustomData(s.study, range, matrix, plainOnly, FrozenContext());
    return provider.custom;
  }
};

// Builds a range with a single weekly-volume entry. weekStart sets the first day of the padded
// week; these tests use 0 for the range's own weekday, 1 for Sunday and 2 for Monday.
RangeSelection Weekly(QVDateTime start, QVDateTime end, int interval, int weekStart = 0) {
  RangeSelection r = Range(start, end, interval, {{kKindWeeklyVolume, 0}});
  r.weekStart = weekStart;
  return r;
}

// The range runs from Wednesday 07:00 to Thursday midnight and the week starts on Sunday, so the
// table begins three days earlier at day 2 and covers a whole week.
TEST(CustomTable, PaddingRunsFromTheWeekStartBeforeTheRangeToTheWeeksEnd) {
  ReportStudy s;
  s.Vehicles(At(5, 7, 0), 1, 2);  // Wednesday
  s.RunUntil(At(5, 23, 59));
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(5, 7, 0), At(6, 0, 0), 60, /*Sunday*/ 1), false, true);
  // 7 days times 24 hourly records is 168, although the range itself holds only the 17 hours from
  // 07:00 to midnight.
  ASSERT_EQ(t.Intervals().size(), 7u * 24u);
  EXPECT_EQ(t.Intervals().front().start, At(2, 0, 0));
  EXPECT_TRUE(t.Intervals().front().noData);
  ASSERT_EQ(t.Days().size(), 7u);
  ASSERT_EQ(t.Weeks().size(), 1u);
  EXPECT_TRUE(t.Days()[0].padding);
  EXPECT_FALSE(t.Days()[3].padding);
  EXPECT_FALSE(t.Days()[3].fullDay);  // its hours before 07:00 lie outside the range
  // Days[4] is Thursday, which lies after the range's end, so it is padding like Sunday.
  EXPECT_TRUE(t.Days()[4].padding);
  // Exports skip the padding: the plain records are the range's.
  ASSERT_TRUE(t.FirstPlainInterval().has_value());
  EXPECT_EQ(t.Intervals()[*t.FirstPlainInterval()].start, At(5, 7, 0));
  EXPECT_EQ(t.Intervals()[*t.LastPlainInterval()].start, At(5, 23, 0));
  // Count takes a record, a section and a column. Section 0 is the first lane, totalSection() is
  // the sum over all lanes, and column 0 is volume, so the two lane-1 vehicles show up in both
  // sections.
  EXPECT_EQ(t.Count(*t.FirstPlainInterval(), 0, 0), 2u);
  EXPECT_EQ(t.Count(*t.FirstPlainInterval(), t.totalSection(), 0), 2u);

  // "First day of data" starts the week on the range's own weekday.
  AllReportData& own = c.Build(s, Weekly(At(5, 7, 0), At(6, 0, 0), 60, 0));
  // With weekStart 0 the week starts at Wednesday midnight, the range's own weekday, and still
  // runs for 7 full days.
  EXPECT_EQ(own.Intervals().front().start, At(5, 0, 0));
  EXPECT_EQ(own.Intervals().size(), 7u * 24u);
  EXPECT_EQ(own.FirstPlainInterval(), 0u);  // without plain-only every record counts
}

// The data runs from the 00:07 minute to the 10:04 minute of day 3. The range starts at 23:00 on
// day 2 with 15-minute records, so the records around both ends test the noData and partial flags.
TEST(CustomTable, RecordFlagsAtTheEdgesOfTheData) {
  ReportStudy s(1);
  s.Vehicles(At(3, 0, 7), 1, 1);
  s.RunUntil(At(3, 10, 4));
  s.Vehicles(At(3, 10, 4), 1, 3);  // the data ends with the 10:04 minute
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(2, 23, 0), At(3, 12, 0), 15, 0), false, true);
  // Finds a record by a linear search. It throws when no record matches, so a wrong start time
  // fails the test instead of returning a reference to nothing.
  auto record = [&](QVDateTime at) -> const IntervalNode& {
    for (const IntervalNode& r : t.Intervals()) {
      if (r.start == at) return r;
    }
    throw std::runtime_error("no record");
  };
  // Wholly before the first bin: no data, partial.
  EXPECT_TRUE(record(At(2, 23, 45)).noData);
  EXPECT_TRUE(record(At(2, 23, 45)).partial);
  // The data begins inside it: partial only.
  EXPECT_FALSE(record(At(3, 0, 0)).noData);
  EXPECT_TRUE(record(At(3, 0, 0)).partial);
  // 00:15 to 00:29 lies wholly inside the data, so it is neither partial nor without data.
  EXPECT_FALSE(record(At(3, 0, 15)).partial);
  // The data ends inside it: its counts stay and it is still exported.
  const IntervalNode& last = record(At(3, 10, 0));
  EXPECT_FALSE(last.noData);
  EXPECT_TRUE(last.partial);
  // 10:15 starts after the last data minute. It has no data, but it is not partial either.
  EXPECT_TRUE(record(At(3, 10, 15)).noData);
  EXPECT_FALSE(record(At(3, 10, 15)).partial);
  // The exported span is the records from 00:00 to 10:00; the 23:45 and 10:15 records are left out
  // because they hold no data.
  EXPECT_EQ(t.Intervals()[*t.LastPlainInterval()].start, At(3, 10, 0));
  EXPECT_EQ(t.Intervals()[*t.FirstPlainInterval()].start, At(3, 0, 0));
}

// There are 5000 vehicles on day 3 in lane 1 and 5001 on day 4 in lane 2, so the total is 10001.
// Over the two-day range the hourly ADT comes to 5000, and multiplying by the correction factor
// 1.1 gives an AADT of 5500.
TEST(CustomTable, AdtOverTheRangeLength) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 5000);
  s.RunUntil(At(4, 8, 0));
  s.Vehicles(At(4, 8, 0), 2, 5001);
  RangeSelection range = Weekly(At(3, 0, 0), At(5, 0, 0), 60);
  range.adtCalculation = kAdtHourly;
  range.showAadt = true;
  range.aadtCorrectionFactor = 1.1;
  Custom c;
  AllReportData& t = c.Build(s, range);
  EXPECT_EQ(t.Overall().totalVolume, 10001);
  EXPECT_EQ(t.Overall().adt, 5000);
  EXPECT_EQ(t.Overall().aadt, 5500);
  EXPECT_EQ(t.Variable("ADTIncludingLabel"), "ADT: 5000");
  EXPECT_EQ(t.Variable("AADTIncludingLabel"), "AADT: 5500");
  EXPECT_EQ(t.Variable("ReportTitle"), "Weekly Volumes");
  EXPECT_EQ(t.Variable("Location"), "Main Street");

  // Turning off showAadt empties only the AADT label. The ADT and its label stay.
  range.showAadt = false;
  c.Build(s, range);
  EXPECT_EQ(t.Variable("ADTIncludingLabel"), "ADT: 5000");
  EXPECT_EQ(t.Variable("AADTIncludingLabel"), "");

  // With kAdtNone the ADT is 0 and its label is empty.
  range.adtCalculation = kAdtNone;
  c.Build(s, range);
  EXPECT_EQ(t.Overall().adt, 0);
  EXPECT_EQ(t.Variable("ADTIncludingLabel"), "");
}

TEST(CustomTable, AdtOfWholeDaysOnly) {
  // Data from 09:00 on Monday to noon on Tuesday: no day of the range is whole.
  ReportStudy s;
  // The first study has no whole day, so whole-day ADT is 0 and both labels are empty even though
  // showAadt is set.
  s.Vehicles(At(3, 9, 0), 1, 100);
  s.RunUntil(At(4, 11, 59));
  s.Vehicles(At(4, 11, 59), 1, 100);
  RangeSelection range = Weekly(At(3, 0, 0), At(5, 0, 0), 60);
  range.adtCalculation = kAdtWholeDays;
  range.showAadt = true;
  Custom c;
  AllReportData& t = c.Build(s, range);
  EXPECT_EQ(t.Overall().adt, 0);
  EXPECT_EQ(t.Variable("ADTIncludingLabel"), "");
  EXPECT_EQ(t.Variable("AADTIncludingLabel"), "");

  // Data around both days: Monday 1000 and Tuesday 1001 vehicles.
  ReportStudy whole;
  // Bins at 23:00 the day before and at 01:00 after the range make the data cover both Monday and
  // Tuesday completely.
  whole.Bin(At(2, 23, 0));
  whole.RunUntil(At(3, 8, 0));
  whole.Vehicles(At(3, 8, 0), 1, 1000);
  whole.RunUntil(At(4, 8, 0));
  whole.Vehicles(At(4, 8, 0), 2, 1001);
  whole.RunUntil(At(5, 1, 0));
  whole.Bin(At(5, 1, 0));
  AllReportData& w = c.Build(whole, range);
  EXPECT_TRUE(w.Days()[0].fullDay);  // the week starts on Monday itself
  EXPECT_TRUE(w.Days()[1].fullDay);
  EXPECT_EQ(w.Overall().adt, 1001);  // 1000.5 rounded
  EXPECT_EQ(w.Overall().aadt, 1001);
  // weekdays is indexed by weekday, with Monday at 2 and Tuesday at 3. Each weekday averages its
  // own whole days: Monday holds the 1000 lane-1 vehicles and Tuesday the 1001 lane-2 vehicles.
  EXPECT_EQ(w.Overall().weekdays[2].fullDays, 1);
  EXPECT_EQ(w.Overall().weekdays[2].average, 1000);
  EXPECT_EQ(w.Overall().weekdays[3].average, 1001);
}

TEST(CustomTable, DailyPeaksAndWeeklyAverages) {
  // Monday has 3 lane-1 and 1 lane-2 vehicles at 08:00 and 9 lane-1 vehicles at 11:30. Tuesday has
  // 4 and 2 vehicles at 08:00. Bins at both ends make both days whole.
  ReportStudy s;
  s.Bin(At(3, 0, 0));
  s.RunUntil(At(3, 8, 0));
  s.Vehicles(At(3, 8, 0), 1, 3);
  s.Vehicles(At(3, 8, 0), 2, 1);
  s.RunUntil(At(3, 11, 30));
  s.Vehicles(At(3, 11, 30), 1, 9);  // only the windows from 10:31 to 11:00 hold it in the morning
  s.RunUntil(At(4, 8, 0));
  s.Vehicles(At(4, 8, 0), 1, 4);
  s.Vehicles(At(4, 8, 0), 2, 2);
  s.RunUntil(At(4, 23, 59));
  s.Bin(At(4, 23, 59));
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(3, 0, 0), At(5, 0, 0), 60, /*Monday*/ 2));
  ASSERT_EQ(t.Weeks().size(), 1u);
  const DailyStats& monday = t.Days()[0].stats[0];
  EXPECT_EQ(monday.amPeakVolume, 9);
  // The lane-1 morning peak of 9 starts at 10:31, the earliest hour window that holds 11:30. The
  // windows 07:01 to 08:00 hold only the 3 vehicles at 08:00.
  EXPECT_EQ(monday.amPeakStart, At(3, 10, 31));
  // The morning volume is 3 + 9 = 12. There are no vehicles after noon, so the afternoon peak is
  // 0.
  EXPECT_EQ(monday.amVolume, 12);
  EXPECT_EQ(monday.dayVolume, 12);
  EXPECT_EQ(monday.pmPeakVolume, 0);
  // On Tuesday the peak of 4 first occurs in the window 07:01 to 08:00. Among equal windows the
  // earliest start is kept.
  EXPECT_EQ(t.Days()[1].stats[0].amPeakStart, At(4, 7, 1));

  // Averages per time of day over the days with data, rounded per lane; the total adds the
  // lanes' averages: (3 + 4) / 2 -> 4 and (1 + 2) / 2 -> 2 make 6, not (4 + 6) / 2 = 5.
  const WeekNode& week = t.Weeks()[0];
  // Weekly averages have one slot per hour of the day, so firstAverage + 8 is the 08:00 slot, and
  // it is averaged over the 2 days that have data.
  ASSERT_EQ(week.averageCount, 24u);
  const std::size_t eight = week.firstAverage + 8;
  EXPECT_EQ(t.WeeklyAverages()[eight].days, 2);
  EXPECT_EQ(t.AverageCount(eight, 0, 0), 4u);
  EXPECT_EQ(t.AverageCount(eight, 1, 0), 2u);
  EXPECT_EQ(t.AverageCount(eight, 2, 0), 6u);
  EXPECT_EQ(week.stats[2].amPeakVolume, 6);
  // The week's total morning peak comes from the hourly averages, so it is dated at the slot
  // start, 08:00, and is worth 6.
  EXPECT_EQ(week.stats[2].amPeakTime, At(3, 8, 0));
  EXPECT_EQ(week.stats[0].dayVolume, 4 + 5);  // 11:00 averages 9 / 2 -> 5
  // volume[2] is the week's total over all lanes: 3 + 1 + 9 + 4 + 2 = 19.
  EXPECT_EQ(week.volume[2], 19);
}

TEST(CustomTable, LaneNamesAndAbbreviations) {
  using Names = std::vector<std::string>;
  // Equal abbreviations next to each other get the lane's position in the list as a suffix,
  // ignoring case: WB, ES2, ES3. When the equal ones are not neighbours, as with Main Street, Oak
  // and Mill Street, they stay unnumbered.
  EXPECT_EQ(LaneAbbreviations({"Northbound"}), Names{"NB"});
  EXPECT_EQ(LaneAbbreviations({"Main Street", "Mill Street"}), (Names{"MS1", "MS2"}));
  EXPECT_EQ(LaneAbbreviations({"westbound", "east side", "East Side"}), (Names{"WB", "ES2", "ES3"}));
  EXPECT_EQ(LaneAbbreviations({"Main Street", "Oak", "Mill Street"}), (Names{"MS", "O", "MS"}));
  EXPECT_EQ(LaneAbbreviations({""}), Names{""});

  // Study lane names are trimmed before use. The section after the last lane is always named
  // Total.
  ReportStudy s(2, false, {"  Northbound ", "Southbound"});
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 60));
  EXPECT_EQ(t.SectionName(0), "Northbound");
  EXPECT_EQ(t.SectionAbbreviation(0), "NB");
  EXPECT_EQ(t.SectionAbbreviation(1), "SB");
  EXPECT_EQ(t.SectionName(2), "Total");
}

TEST(CustomTable, ColumnTableAndLookup) {
  ReportStudy s(1);
  ClassificationScheme twelve;
  twelve.SetClassCount(12);
  s.study.AttachScheme(&twelve, "Twelve");
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 60));
  const auto& cols = t.ColumnTable();
  // There are 2 leading columns (volume and axle hits), then one per class of the 12-class scheme,
  // then 15 speed bins. Class columns start at position 2 and speed columns at 14.
  ASSERT_EQ(cols.size(), 2u + 12u + 15u);
  EXPECT_EQ(cols[0].name, "Volume");
  EXPECT_EQ(cols[1].name, "Hits");
  EXPECT_EQ(cols[2].name, "Class #01");
  EXPECT_EQ(cols[11].name, "Class #10");
  EXPECT_EQ(cols[14].name, "5-14");
  EXPECT_EQ(cols[14].type, kCustomSpeed);
  struct Case {
    std::int32_t type;
    int k;
    int position;
  } cases[] = {{kCustomVolume, 0, 0}, {kCustomAxles, 0, 1},  {kCustomClass, 0, 2},
               {kCustomClass, 11, 13}, {kCustomClass, 12, -1}, {kCustomSpeed, 0, 14},
               {kCustomSpeed, 14, 28}, {kCustomGap, 0, -1},   {7, 0, -1}};
  // ColumnPosition takes a zero-based index within its kind. It returns -1 for a class index past
  // the scheme's count, for gap columns and for an unknown type such as 7.
  for (const Case& k : cases) EXPECT_EQ(t.ColumnPosition(k.type, k.k), k.position) << k.type << " " << k.k;
}

TEST(CustomTable, CountsAndMatricesOfEachLane) {
  ReportStudy s;
  // Lane 1 gets 3 class-2 vehicles with speed 10 and 2 axles. Lane 2 gets 1 class-3 vehicle with
  // speed 4 and 5 axles.
  s.Vehicles(At(3, 8, 0), 1, 3, /*cls=*/2, /*speed=*/10, 3, /*axles=*/2);
  s.Vehicles(At(3, 8, 0), 2, 1, /*cls=*/3, /*speed=*/4, 3, /*axles=*/5);
  s.RunUntil(At(3, 23, 59));
  Custom c;
  AllReportData& t = c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 60), true, true);
  const std::size_t eight = 8;  // the table starts at Monday midnight
  EXPECT_EQ(t.FirstPlainInterval(), eight);
  ASSERT_EQ(t.Intervals()[eight].start, At(3, 8, 0));
  EXPECT_EQ(t.Count(eight, 0, 0), 3u);
  // Column 1 counts axle hits: lane 1 has 3 × 2 = 6, lane 2 has 5, and the total is 11.
  EXPECT_EQ(t.Count(eight, 0, 1), 6u);
  EXPECT_EQ(t.Count(eight, 1, 1), 5u);
  EXPECT_EQ(t.Count(eight, 2, 1), 11u);
  // The class index is zero-based, so index 1 is class 2 and holds the three lane-1 vehicles.
  EXPECT_EQ(t.Count(eight, 0, t.ColumnPosition(kCustomClass, 1)), 3u);
  EXPECT_EQ(t.Count(eight, 2, t.ColumnPosition(kCustomClass, 2)), 1u);
  EXPECT_EQ(t.Count(eight, 2, t.ColumnPosition(kCustomSpeed, 9)), 3u);
  // This study has two lanes, so section 2 is the total and section 3 holds nothing.
  EXPECT_EQ(t.Count(eight, 3, 0), 0u);  // no such section
  // The matrix is addressed by lane number from 1 and laid out as speed-bin index times class
  // count plus class index, so 15 × 4 cells here. Cell 9 * 4 + 1 holds the three lane-1 vehicles.
  ASSERT_EQ(t.Matrix(eight, 1).size(), 15u * 4u);
  EXPECT_EQ(t.Matrix(eight, 1)[9 * 4 + 1], 3u);
  EXPECT_EQ(t.Matrix(eight, 2)[3 * 4 + 2], 1u);
  EXPECT_TRUE(t.Matrix(eight, 3).empty());

  AllReportData& plain = c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 60));
  // Built without the matrix flag, the table keeps no matrices.
  EXPECT_TRUE(plain.Matrix(8, 1).empty());
}

class CustomDataSets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bins at midnight and at 23:59 make Monday a whole day. The only vehicles are 3 in lane 1 and
    // 1 in lane 2 at 08:00.
    s.Bin(At(3, 0, 0));
    s.RunUntil(At(3, 8, 0));
    s.Vehicles(At(3, 8, 0), 1, 3);
    s.Vehicles(At(3, 8, 0), 2, 1);
    s.RunUntil(At(3, 23, 59));
    s.Bin(At(3, 23, 59));
    // Monday, one whole day, hourly; the week from Sunday.
    t = &c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 60, 1));
  }
  // Dereferences the result without a check. DataSet returns nullptr for an unknown name, so a
  // misspelt name crashes the test.
  CustomDataSet& Set(const char* name) { return *t->DataSet(name); }

  ReportStudy s;
  Custom c;
  // Points into c.provider.custom. Building again through c changes what t shows.
  AllReportData* t = nullptr;
};

TEST_F(CustomDataSets, FieldListsFollowTheStudy) {
  using Names = std::vector<std::string>;
  // The study has two lanes, so there is a title and count pair for each lane after the seven
  // common fields.
  EXPECT_EQ(Set("Volume Data").FieldNames(),
            (Names{"Lane", "LaneAbbr", "DayOfWeek", "Date", "Time", "FromTime", "Count",
                   "Volume1Title", "Volume1Count", "Volume2Title", "Volume2Count"}));
  const Names& classes = Set("Classification Data").FieldNames();
  // 6 common fields plus a title and count for each of the study's 4 classes give 14; Class4Title
  // is the last title. Speed Data likewise has 6 fields plus a pair for each of its 15 bins.
  ASSERT_EQ(classes.size(), 6u + 8u);
  EXPECT_EQ(classes[0], "Classification");
  EXPECT_EQ(classes[12], "Class4Title");
  EXPECT_EQ(Set("Speed Data").FieldNames().size(), 6u + 30u);
  EXPECT_EQ(Set("Hose Hit Data").FieldNames()[7], "Hits1Title");
  EXPECT_EQ(Set("Volume Stats").FieldNames(),
            (Names{"Lane", "LaneAbbr", "DayOfWeek", "Date", "StatTitle", "StatValue"}));
  EXPECT_EQ(Set("Week (Master DataSet)").FieldNames(), (Names{"Week", "Date"}));
  EXPECT_EQ(t->DataSet("No Such Data"), nullptr);
  EXPECT_EQ(t->DataSets().size(), 10u);
}

TEST_F(CustomDataSets, VolumeDataShowsEveryLaneOfARecord) {
  CustomDataSet& v = Set("Volume Data");
  v.First();
  // The week's first record is Sunday's padding.
  EXPECT_EQ(v.GetValue("Date"), "03/02/2025");
  EXPECT_EQ(v.GetValue("Count"), "0");
  std::vector<std::string> monday8;
  for (; !v.Eof(); v.Next()) {
    if (v.GetValue("Date") == "03/03/2025" && v.GetValue("FromTime") == "08:00") {
      monday8.push_back(*v.GetValue("LaneAbbr") + "=" + *v.GetValue("Count"));
    }
  }
  EXPECT_EQ(monday8, (std::vector<std::string>{"NB=3", "SB=1"}));
  // With no master chosen, every lane of every record is listed: 7 × 24 × 2 = 336 rows.
  EXPECT_EQ(Column(v, "Lane").size(), 7u * 24u * 2u);

  // Within the "Lanes" master the lane is the master's.
  CustomDataSet& lanes = Set("Lanes (Master DataSet)");
  EXPECT_EQ(Column(lanes, "Lane"), (std::vector<std::string>{"Northbound", "Southbound", "Total"}));
  // Moving the Lanes master to its second record, Southbound, limits Volume Data to that lane's
  // 168 records.
  lanes.First();
  lanes.Next();
  EXPECT_EQ(Column(v, "Lane").size(), 7u * 24u);
  v.First();
  EXPECT_EQ(v.GetValue("Lane"), "Southbound");
}

TEST_F(CustomDataSets, MastersChooseTheRecords) {
  CustomDataSet& v = Set("Volume Data");
  CustomDataSet& dates = Set("Date (Master DataSet)");
  // The date master's first record is Sunday's padding, so Next moves it to Monday. Volume Data
  // then lists only Monday's 24 hours for each of the two lanes.
  dates.First();
  dates.Next();
  EXPECT_EQ(dates.GetValue("Date"), "03/03/2025");
  EXPECT_EQ(dates.GetValue("DayOfWeek"), "03/03\nMonday");
  v.First();
  EXPECT_EQ(v.GetValue("Time"), "00:00 - 00:59");
  // The peak fields repeat the day's figures, with the peak starting at 07:01. There is no
  // afternoon data, so PMPeakTime shows "-".
  EXPECT_EQ(v.GetValue("AMPeakTime"), "07:01");
  EXPECT_EQ(v.GetValue("AMPeakCount"), "3");
  EXPECT_EQ(v.GetValue("PMPeakTime"), "-");
  EXPECT_EQ(Column(v, "Count").size(), 24u * 2u);

  CustomDataSet& weekdays = Set("Day Of Week (Master DataSet)");
  EXPECT_EQ(Column(weekdays, "DayOfWeek").front(), "Sunday");
  weekdays.First();
  // The third weekday record is Tuesday, which is only padding, so its counts read "0".
  for (int i = 0; i < 2; ++i) weekdays.Next();  // Tuesday: padding only
  const auto counts = Column(v, "Count");
  EXPECT_EQ(counts.size(), 24u * 2u);
  EXPECT_EQ(counts.front(), "0");

  // In a week, records without data show "-".
  CustomDataSet& weeks = Set("Week (Master DataSet)");
  weeks.First();
  EXPECT_EQ(weeks.GetValue("Week"), "03/02/2025");
  v.First();
  // Under the week master, the padding records show "-" instead of "0".
  EXPECT_EQ(v.GetValue("Count"), "-");
  EXPECT_EQ(Column(v, "Count").size(), 7u * 24u * 2u);
  weeks.Next();
  EXPECT_TRUE(weeks.Eof());
  EXPECT_EQ(weeks.GetValue("Date"), "???");

  // ResetIterationMode lifts the master selection, so the first record goes back to showing "0".
  t->ResetIterationMode();
  v.First();
  EXPECT_EQ(v.GetValue("Count"), "0");
}

TEST_F(CustomDataSets, WeeklyStatisticsOfTheWeek) {
  Set("Week (Master DataSet)").First();
  CustomDataSet& stats = Set("Volume Stats");
  std::vector<std::string> monday, average, sunday;
  for (stats.First(); !stats.Eof(); stats.Next()) {
    const std::string row = *stats.GetValue("LaneAbbr") + " " + *stats.GetValue("StatTitle") + " " +
                            *stats.GetValue("StatValue");
    const std::string date = *stats.GetValue("Date");
    if (date == "03/03/2025") monday.push_back(row);
    if (date == "03/02/2025") sunday.push_back(row);
    if (date == "Daily Average") average.push_back(row);
  }
  using Rows = std::vector<std::string>;
  // There are six statistics per lane. The day total over all lanes (3 + 1) appears only in the
  // last lane's row; the first lane's is empty.
  EXPECT_EQ(monday, (Rows{"NB Lane Total 3", "NB Day Total ", "NB AM Peak 07:01", "NB AM Count 3",
                          "NB PM Peak -", "NB PM Count -", "SB Lane Total 1", "SB Day Total 4",
                          "SB AM Peak 07:01", "SB AM Count 1", "SB PM Peak -", "SB PM Count -"}));
  EXPECT_EQ(sunday[0], "NB Lane Total -");
  // With six rows per lane, index 7 is the second lane's day total.
  EXPECT_EQ(sunday[7], "SB Day Total -");
  // The average rows come from the hourly averages, so the peak is dated at the 08:00 slot rather
  // than 07:01.
  EXPECT_EQ(average, (Rows{"NB Lane Total 3", "NB Day Total ", "NB AM Peak 08:00", "NB AM Count 3",
                           "NB PM Peak -", "NB PM Count -", "SB Lane Total 1", "SB Day Total 4",
                           "SB AM Peak 08:00", "SB AM Count 1", "SB PM Peak -", "SB PM Count -"}));

  CustomDataSet& averages = Set("Weekly Average Data");
  averages.First();
  EXPECT_EQ(averages.GetValue("DayOfWeek"), "Daily Average");
  EXPECT_EQ(Column(averages, "Count").size(), 24u * 2u);
}

TEST_F(CustomDataSets, TimesCarryTheDateForExports) {
  // With 15-minute records and weekStart 0 the table starts at Monday 00:00. The Time and FromTime
  // texts carry the date, but ToTime does not.
  AllReportData& plain = c.Build(s, Weekly(At(3, 0, 0), At(4, 0, 0), 15, 0), false, true);
  CustomDataSet& v = *plain.DataSet("Classification Data");
  v.First();
  EXPECT_EQ(v.GetValue("Time"), "03/03/2025 00:00 - 00:14");
  EXPECT_EQ(v.GetValue("FromTime"), "03/03/2025 00:00");
  EXPECT_EQ(v.GetValue("ToTime"), "00:14");
  EXPECT_EQ(v.GetValue("Classification"), "Total");
  EXPECT_EQ(v.GetValue("Class2Title"), "Class #02");
  // The study has 4 classes, so there is no Class5Title field.
  EXPECT_EQ(v.GetValue("Class5Title"), std::nullopt);

  ReportStudy one(1, /*metric=*/true);
  one.Vehicles(At(3, 8, 0), 1, 2);
  AllReportData& single = c.Build(one, Weekly(At(3, 0, 0), At(4, 0, 0), 60));
  CustomDataSet& volume = *single.DataSet("Volume Data");
  volume.First();
  // For this single-lane study DayOfWeek uses the short weekday name, and the weekly average's
  // Date reads "Average" instead of "Daily Average".
  EXPECT_EQ(volume.GetValue("DayOfWeek"), "03/03\nMon");
  EXPECT_EQ(volume.GetValue("Date"), "03/03/2025");
  CustomDataSet& averages = *single.DataSet("Weekly Average Data");
  averages.First();
  EXPECT_EQ(averages.GetValue("Date"), "Average");
  EXPECT_EQ(Column(*single.DataSet("Lanes (Master DataSet)"), "Lane"),
            std::vector<std::string>{"Northbound"});
}

}  // namespace
}  // namespace owb::test
