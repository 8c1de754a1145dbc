// The TMG records on hand-made one-minute bins and vehicle lists: where a day's volume line
// starts and ends, the classification and speed records, the individual vehicle records with
// their speed and spacing conversions, and what the writer does without a lane or data.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "exports/tmg_export.h"
#include "crlf_lines.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = line.find('|', from);
    fields.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return fields;
    from = bar + 1;
  }
}

ExportFields StationFields() {
  ExportFields f;
  f.stationNumber = "STATION1";
  f.stateFipsCode = 6;
  f.functionalClass = "1R";
  f.directionCodes = {1, 5, 3, 7};
  f.tmgLanes = {1, 2, 3, 4};
  f.restrictions = 0;
  return f;
}

// One TMG export run into a fresh folder.
struct TmgRun {
  TempDir dir;
  Exports exports;
  ExportFields fields = StationFields();

  TmgRun() { exports.context = FrozenContext(); }

  int Export(const DeviceData& study, RangeSelection range,
             const std::vector<FilenameNode>& nodes) {
    FilenameSelection files;
    files.SetDirectory(dir.path());
    for (const FilenameNode& n : nodes) files.Append(n.name, n.kind, n.section);
    range.exportType = kExportTmg;
    return exports.Export(study, files, "", range, fields);
  }
  std::vector<std::string> File(const std::string& name) {
    return CrlfLines(ReadWholeFile(dir.File(name)));
  }
};

// The volume field k (0-based) of a volume line.
const std::string& VolumeField(const std::vector<std::string>& fields, std::size_t k) {
  return fields.at(12 + k);
}

// A study whose data begins at 07:10 and runs to midnight: the 07:00 interval holds a part of
// its quarter hour and is left out, whether the range starts at midnight or at 07:10, so the
// line begins with 29 empty fields and 07:15 (the 30th interval) holds the first volume.
TEST(TmgVolume, APartFirstIntervalIsDroppedAndTheDayIsPaddedFromMidnight) {
  struct Case {
    const char* name;
    QVDateTime rangeStart;
  };
  const Case cases[] = {{"whole day", At(4, 0, 0)}, {"from the study start", At(4, 7, 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportStudy s(1);
    s.Vehicles(At(4, 7, 10), 1, 3);
    s.Vehicles(At(4, 7, 20), 1, 5);
    s.Vehicles(At(4, 23, 50), 1, 2);
    s.RunUntil(At(5, 0, 0));
    TmgRun run;
    ASSERT_EQ(run.Export(s.study, Range(c.rangeStart, At(5, 0, 0), 15, {{kKindVolume, 1}}),
                         {{"day.vol", kKindVolume, 1}}),
              0);
    const std::vector<std::string> lines = run.File("day.vol");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> f = Fields(lines[0]);
    EXPECT_EQ(lines[0].substr(0, 37), "3|6|1R|STATION1|1|1|2025|03|04|3|0|15");
    ASSERT_EQ(f.size(), 12u + 96u);
    for (std::size_t k = 0; k < 29; ++k) EXPECT_EQ(VolumeField(f, k), "") << k;
    EXPECT_EQ(VolumeField(f, 29), "5");  // 07:15
    EXPECT_EQ(VolumeField(f, 30), "0");  // 07:30
    EXPECT_EQ(VolumeField(f, 95), "2");  // 23:45
    // The file is checked after it is written: a day begun at 07:15 is not a whole day.
    ASSERT_FALSE(run.exports.notes().empty());
    EXPECT_NE(run.exports.notes().front().find("fewer than 24"), std::string::npos);
  }
}

// Whole days give one line per day and lane of one field per interval; a day that ends early is
// padded to the end of the day; the day of week counts from Sunday as 1.
TEST(TmgVolume, OneLinePerDayAndLane) {
  struct Case {
    const char* name;
    QVDateTime start, end;
    int lanes;
    int interval;
    std::vector<std::string> heads;  // the first twelve fields of each line, in order
    std::size_t fields;              // volume fields per line
  };
  const QVDateTime newYear = QVDateTime::FromParts(2023, 1, 1, 0, 0);
  QVDateTime newYearEnd = newYear;
  newYearEnd.AddDays(1);
  const Case cases[] = {
      {"two days hourly",
       At(4, 0, 0),
       At(6, 0, 0),
       1,
       60,
       {"3|6|1R|STATION1|1|1|2025|03|04|3|0|60", "3|6|1R|STATION1|1|1|2025|03|05|4|0|60"},
       24},
      {"two lanes, lanes in order",
       At(4, 0, 0),
       At(5, 0, 0),
       2,
       30,
       {"3|6|1R|STATION1|1|1|2025|03|04|3|0|30", "3|6|1R|STATION1|5|2|2025|03|04|3|0|30"},
       48},
      {"a Sunday", newYear, newYearEnd, 1, 60, {"3|6|1R|STATION1|1|1|2023|01|01|1|0|60"}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportStudy s(c.lanes);
    for (int lane = 1; lane <= c.lanes; ++lane) {
      if (lane == 1)
        s.Vehicles(c.start, 1, 4);
      else
        s.bins().back()[bin_slot::LaneVehicles(lane)] += 4;
    }
    QVDateTime last = c.end;
    last.SubtractMinutes(1);
    s.RunUntil(last);
    s.Vehicles(last, 1, 1);
    TmgRun run;
    ASSERT_EQ(run.Export(s.study, Range(c.start, c.end, c.interval, {{kKindVolume, 0}}),
                         {{"v.vol", kKindVolume, 0}}),
              0);
    const std::vector<std::string> lines = run.File("v.vol");
    ASSERT_EQ(lines.size(), c.heads.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, c.heads[i].size()), c.heads[i]);
      const std::vector<std::string> f = Fields(lines[i]);
      EXPECT_EQ(f.size() - 12, c.fields);
      EXPECT_NE(VolumeField(f, 0), "") << "the first interval holds a count";
      EXPECT_NE(VolumeField(f, c.fields - 1), "") << "the last interval holds a count";
    }
    EXPECT_EQ(VolumeField(Fields(lines[0]), 0), "4");
  }
}

TEST(TmgVolume, ADayThatEndsEarlyIsPaddedToMidnight) {
  ReportStudy s(1);
  s.Vehicles(At(4, 0, 0), 1, 2);
  s.RunUntil(At(4, 21, 59));
  s.Vehicles(At(4, 21, 59), 1, 1);  // the data ends with the 21:59 minute
  TmgRun run;
  ASSERT_EQ(run.Export(s.study, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindVolume, 1}}),
                       {{"v.vol", kKindVolume, 1}}),
            0);
  const std::vector<std::string> lines = run.File("v.vol");
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::string> f = Fields(lines[0]);
  ASSERT_EQ(f.size(), 12u + 24u);
  EXPECT_EQ(VolumeField(f, 21), "1");
  EXPECT_EQ(VolumeField(f, 22), "");
  EXPECT_EQ(VolumeField(f, 23), "");
  EXPECT_TRUE(lines[0].ends_with("|1||"));
}

TEST(TmgClassification, OneRecordPerIntervalAndLaneWithEveryClass) {
  ReportStudy s(2);
  s.Vehicles(At(4, 10, 0), 1, 3, /*cls=*/2);
  s.Vehicles(At(4, 10, 0), 2, 1, /*cls=*/3);
  s.RunUntil(At(4, 11, 59));
  s.Vehicles(At(4, 11, 59), 1, 1, /*cls=*/4);
  TmgRun run;
  ASSERT_EQ(run.Export(s.study, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindClass, 0}}),
                       {{"c.cla", kKindClass, 0}}),
            0);
  EXPECT_EQ(run.File("c.cla"), (std::vector<std::string>{
                                   "C|6|STATION1|1|1|2025|03|04|10|60|0||0|3|0|0",
                                   "C|6|STATION1|5|2|2025|03|04|10|60|0||0|0|1|0",
                                   "C|6|STATION1|1|1|2025|03|04|11|60|0||0|0|0|1",
                                   "C|6|STATION1|5|2|2025|03|04|11|60|0||0|0|0|0",
                               }));
}

// The lane mask picks study lanes 1 to 4 by bits 0 to 3; without a lane it takes lanes 1 and 2.
TEST(TmgLanes, MaskSelectsStudyLanes) {
  EXPECT_EQ(TmgLanes(0, 1), (std::vector<int>{1}));
  EXPECT_EQ(TmgLanes(0, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(TmgLanes(0x80000000u, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(TmgLanes(0b1010, 4), (std::vector<int>{2, 4}));
  EXPECT_EQ(TmgLanes(0b1100, 2), (std::vector<int>{}));
}

TEST(TmgExportResults, NoLaneOrNoDataLeavesTheFileEmptyAndSaysSo) {
  ReportStudy s(2);
  s.Vehicles(At(4, 10, 0), 1, 3);
  TmgRun run;
  ASSERT_EQ(run.Export(s.study, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindClass, 4}}),
                       {{"lane3.cla", kKindClass, 4}, {"later.vol", kKindVolume, 1}}),
            0);
  EXPECT_EQ(ReadWholeFile(run.dir.File("lane3.cla")), "");
  EXPECT_EQ(run.exports.writtenFiles().size(), 2u);
  ASSERT_FALSE(run.exports.notes().empty());
  EXPECT_NE(run.exports.notes().front().find("no lane selected"), std::string::npos);

  TmgRun empty;
  ASSERT_EQ(empty.Export(s.study, Range(At(8, 0, 0), At(9, 0, 0), 60, {{kKindVolume, 1}}),
                         {{"none.vol", kKindVolume, 1}}),
            0);
  EXPECT_EQ(ReadWholeFile(empty.dir.File("none.vol")), "");
  ASSERT_EQ(empty.exports.notes().size(), 1u);
  EXPECT_NE(empty.exports.notes().front().find("no data"), std::string::npos);

  TmgRun direct;
  ExportFile closed;
  ReportProvider provider;
  provider.BuildCustomData(s.study, Range(At(4, 0, 0), At(5, 0, 0), 60, {}), false, true,
                           FrozenContext());
  EXPECT_EQ(TMGExport(direct.fields, provider.custom).WriteVolume(closed, 1, false), kTmgNoFile);
}

// Speed records carry the bin scheme (empty for the 15-bin set, "1" when the first bin ends at
// 15 mph), the number of bins and one count per bin.
TEST(TmgSpeed, RecordsListEveryBinWithTheSchemeCode) {
  struct Case {
    int bins;
    const char* scheme;
  };
  for (const Case& c : {Case{15, ""}, Case{16, "1"}, Case{17, "2"}}) {
    SCOPED_TRACE(c.bins);
    ReportStudy s(1);
    ASSERT_TRUE(SetTmgSpeedBins(s.study.speedBins, c.bins));
    s.Vehicles(At(4, 10, 0), 1, 6, 2, /*speedBin=*/3);
    s.Vehicles(At(4, 10, 1), 1, 2, 2, /*speedBin=*/c.bins);
    ReportProvider provider;
    const RangeSelection range = Range(At(4, 0, 0), At(5, 0, 0), 60, {});
    provider.BuildCustomData(s.study, range, false, true, FrozenContext());
    TempDir dir;
    ExportFile file;
    ASSERT_TRUE(file.Create(dir.File("s.spd")));
    const ExportFields fields = StationFields();
    ASSERT_EQ(TMGExport(fields, provider.custom).WriteSpeed(file, 1, s.study.speedBins),
              kTmgWritten);
    ASSERT_TRUE(file.Close());
    const std::vector<std::string> lines = CrlfLines(ReadWholeFile(dir.File("s.spd")));
    ASSERT_EQ(lines.size(), 1u);
    std::string expected = "T|6|STATION1|1|1|2025|03|04|10|60|" + std::string(c.scheme) + "|" +
                           std::to_string(c.bins) + "|0|";
    for (int b = 1; b <= c.bins; ++b) {
      expected += "|" + std::string(b == 3 ? "6" : b == c.bins ? "2" : "0");
    }
    EXPECT_EQ(lines[0], expected);
  }
}

TEST(TmgVehicles, ConversionsOfSpacingAndSpeed) {
  // 400 cm is 157 whole inches, 130 cm is 51: 130 and 42 tenths of a foot.
  EXPECT_EQ(TmgVehicleRecords::SpacingTenthsOfFeet(400), 130u);
  EXPECT_EQ(TmgVehicleRecords::SpacingTenthsOfFeet(130), 42u);
  EXPECT_EQ(TmgVehicleRecords::SpacingTenthsOfFeet(0), 0u);
  // The stored speed carries half a mile per hour for rounding; the record takes it off.
  EXPECT_EQ(TmgVehicleRecords::SpeedTenthsOfMph(45.87), 453);
  EXPECT_EQ(TmgVehicleRecords::SpeedTenthsOfMph(0.5), 0);
  EXPECT_EQ(TmgVehicleRecords::SpeedTenthsOfMph(-3.0), 0);
  EXPECT_EQ(TmgVehicleRecords::SpeedTenthsOfMph(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TmgVehicles, OneRecordPerVehicleInTheRange) {
  VehicleList vehicles;
  auto add = [&](double seconds, int lane, int cls, double mph, int axles,
                 std::vector<std::int16_t> spacings) {
    VEHICLE_DATA v;
    v.firstHitA.seconds = seconds;
    v.lane = static_cast<std::uint8_t>(lane);
    v.vehicleClass = static_cast<std::uint8_t>(cls);
    v.speed = mph;
    v.axleCount = static_cast<std::uint8_t>(axles);
    vehicles.Append(v, spacings);
  };
  add(10.0, 1, 2, 30.0, 2, {250});            // before the range
  add(3723.456, 1, 5, 45.87, 3, {400, 130});  // 01:02:03.45
  add(3800.0, 2, 2, 60.5, 2, {});             // counted without classification: no spacings
  add(7200.0, 1, 2, 50.0, 2, {270});          // at the range end
  const ExportFields fields = StationFields();
  RangeSelection range = Range(At(4, 0, 1), At(4, 2, 0), 60, {});
  TmgVehicleRecords records(fields, At(4, 0, 0), range);
  TempDir dir;
  ExportFile file;
  ASSERT_TRUE(file.Create(dir.File("v.ivr")));
  records.Write(file, vehicles);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(CrlfLines(ReadWholeFile(dir.File("v.ivr"))),
            (std::vector<std::string>{
                "I|6|STATION1|1|1|2025|03|04|01|02|03|45|C||453|5|3||130|42",
                "I|6|STATION1|5|2|2025|03|04|01|03|20|00|C||600|2|2|",
            }));
}

}  // namespace
}  // namespace owb::test
