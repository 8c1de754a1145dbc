// The PRN exports on hand-made one-minute bins: record lengths, header and data records of the
// variants, end times at midnight, station fields, direction slots, files per lane and per day,
// the record count, and what does not fit a record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/prn_export.h"
#include "crlf_lines.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

ExportFields PrnFields() {
  ExportFields f;
  f.stationNumber = "1234";
  f.idNumber = "77";
  f.city = "Springfield";
  f.county = "Greene";
  f.locationData = "Main St at the bridge";
  f.directionTexts = {"NB", "SB", "0", "0"};
  f.directionCodes = {1, 5, 0, 0};
  return f;
}

// A study of two lanes, "Northbound" and "Southbound", with traffic in every minute of the
// given days from 4 March 2025 (a Tuesday).
void AddDays(ReportStudy& s, int days) {
  const int lanes = s.study.layout.laneCount;
  for (int d = 0; d < days; ++d) {
    for (int h = 0; h < 24; ++h) {
      for (int lane = 1; lane <= lanes; ++lane) s.Vehicles(At(4 + d, h, 0), lane, lane, 2, 3);
      s.RunUntil(At(4 + d, h, 59));
      s.Vehicles(At(4 + d, h, 59), 1, 1, 1, 5);
      if (d < days - 1 || h < 23) s.RunUntil(h < 23 ? At(4 + d, h + 1, 0) : At(5 + d, 0, 0));
    }
  }
}

struct PrnRun {
  TempDir dir;
  Exports exports;
  ExportFields fields = PrnFields();
  int result = 0;

  PrnRun() { exports.context = FrozenContext(); }

  std::vector<std::vector<std::string>> Export(const DeviceData& study, std::int32_t type,
                                               RangeSelection range) {
    FilenameSelection files;
    files.SetDirectory(dir.path());
    range.exportType = type;
    result = exports.Export(study, files, "", range, fields);
    std::vector<std::vector<std::string>> out;
    for (const std::string& path : exports.writtenFiles()) {
      out.push_back(CrlfLines(ReadWholeFile(path)));
    }
    return out;
  }
};

void ExpectEveryRecordIs88(const std::vector<std::string>& records) {
  for (const std::string& r : records) EXPECT_EQ(r.size(), 88u) << "[" << r << "]";
}

TEST(PrnRecords, EndTimesAndFields) {
  EXPECT_EQ(PrnEndTime(At(4, 23, 0), 60), "2400");
  EXPECT_EQ(PrnEndTime(At(4, 22, 0), 60), "2300");
  EXPECT_EQ(PrnEndTime(At(4, 23, 45), 15), "2400");
  EXPECT_EQ(PrnEndTime(At(4, 10, 15), 15), "1030");

  PrnRecord r;
  r.Put(80, 20, "ABCDEFGHIJ");  // cut at the record's end
  r.Put(0, 3, "12345");         // cut at the field's end
  EXPECT_EQ(r.view(), "123" + std::string(77, ' ') + "ABCDEFGH");
}

TEST(PrnRecords, StationAndIdFieldsOfTheVariants) {
  const ExportFields f = PrnFields();
  struct Case {
    int variant;
    std::vector<char> codes;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {0, {'0', '2'}, "000000001234", "000000000077"},
      {4, {'1', '3'}, "000000000077", "000000001234"},  // INDOT: ID first
      {5, {'1', '5'}, "    12341050", "000000000000"},  // ODOT, two lanes
      {6, {'3'}, "    12343000", "000000000000"},       // MnDOT, one lane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    const PrnStationFields s = MakePrnStationFields(c.variant, f, c.codes);
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.second, c.second);
  }
}

// A quarter-hour volume export of one full day on two lanes: six header records and two data
// records per interval, the last ending at "2400".
TEST(PrnExport, StandardQuarterHourVolumeOfOneDay) {
  ReportStudy s(2);
  AddDays(s, 1);
  PrnRun run;
  const auto files =
      run.Export(s.study, kExportPrn, Range(At(4, 0, 0), At(5, 0, 0), 15, {{kKindVolume, 0}}));
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(files.size(), 1u);
  const std::vector<std::string>& r = files[0];
  ASSERT_EQ(r.size(), 6u + 192u);
  ExpectEveryRecordIs88(r);
  EXPECT_EQ(r[0].substr(0, 78),
            "000000001234 000000000077 01 0000 030425 2400 030425 0015 02 2 100    198  200");
  EXPECT_EQ(r[0].substr(78), std::string(10, ' '));
  EXPECT_EQ(r[1].substr(0, 55), "0000 0000 0000 0000 0000 0000 0000 0000 0000 02000000 '");
  EXPECT_EQ(r[1].substr(55, 12), "Volume (OWB)");
  EXPECT_EQ(r[2].substr(0, 43), "'Springfield         'Greene              '");
  EXPECT_EQ(r[2].substr(43, 21), "Main St at the bridge");
  EXPECT_EQ(r[3].substr(0, 19), "01 01        0001  ");
  EXPECT_EQ(r[4].substr(0, 24), "01 02        0001 0002  ");
  EXPECT_EQ(r[5], "00 00" + std::string(83, ' '));
  // 00:00-00:15 of lane 1 (1 vehicle at 00:00) and lane 2 (2 vehicles).
  EXPECT_EQ(r[6].substr(0, 19), "01 01 0 0015 0001  ");
  EXPECT_EQ(r[7].substr(0, 19), "01 02 2 0015 0002  ");
  EXPECT_EQ(r[8].substr(0, 18), "01 01 0 0030 0000 ");
  EXPECT_EQ(r[196].substr(0, 18), "01 01 0 2400 0001 ");
  EXPECT_EQ(r[197].substr(0, 18), "01 02 2 2400 0000 ");
}

// Classes and speeds: one value per class or bin, speed columns headed by the bins' upper
// limits in the study's unit.
TEST(PrnExport, ClassAndSpeedColumns) {
  ReportStudy s(1);
  AddDays(s, 1);
  PrnRun run;
  const auto files =
      run.Export(s.study, kExportConnDot,
                 Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindClass, 1}, {kKindSpeed, 1}}));
  ASSERT_EQ(files.size(), 2u);
  const std::vector<std::string>& c = files[0];
  ASSERT_EQ(c.size(), 6u + 24u);
  ExpectEveryRecordIs88(c);
  EXPECT_EQ(c[1].substr(45, 8), "10000000");  // ConnDOT: north is 1
  EXPECT_EQ(c[1].substr(55, 11), "FHWA (OWB) ");
  EXPECT_EQ(c[3].substr(0, 33), "02 04        0001 0002 0003 0004 ");
  EXPECT_EQ(c[4].substr(0, 19), "01 01        0001  ");
  EXPECT_EQ(c[6].substr(0, 33), "01 01 1 0100 0001 0001 0000 0000 ");
  const std::vector<std::string>& sp = files[1];
  ExpectEveryRecordIs88(sp);
  // Default English bins: 5-14, 15-19, ... 80-99 mph.
  EXPECT_EQ(sp[3].substr(0, 28), "03 15        0014 0019 0024 ");
  EXPECT_EQ(sp[3].substr(13 + 14 * 5, 5), "0099 ");
  EXPECT_EQ(sp[6].substr(0, 33), "01 01 1 0100 0000 0000 0001 0000 ");
}

TEST(PrnExport, VariantsDirectionSlotsAndRecordCounts) {
  ReportStudy s(2);
  AddDays(s, 1);
  struct Case {
    const char* name;
    std::int32_t type;
    std::uint32_t mask;
    std::size_t files;
    const char* slots;      // header record 2, positions 45-52, of the first file
    const char* count;      // header record 1, positions 70-74, of the first file
    const char* firstData;  // the first data record's first 18 characters
  };
  const Case cases[] = {
      {"standard one lane", kExportPrn, 1, 1, "00000000", "30   ", "01 01 0 0100 0002 "},
      {"FDOT one lane", kExportFdot, 1, 1, "0XXXXXXX", "24   ", "01 01 0 0100 0002 "},
      {"FDOT volume columns", kExportFdot, 3, 1, "02XXXXXX", "48   ", "01 01 0 0100 0002 0002 "},
      {"INDOT per lane", kExportIndot, 3, 2, "30000000", "   30", "00 00 0 0100 0002 "},
      {"HDOT per lane", kExportHdot, 3, 2, "E0000000", "30   ", "01 01 E 0100 0002 "},
      {"ODOT", kExportOdot, 3, 1, "15000000", "30   ", "01 01 0 0100 0002 0002 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrnRun run;
    run.fields.directionTexts = {"N", "S", "0", "0"};
    const auto files =
        run.Export(s.study, c.type, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindVolume, c.mask}}));
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(files.size(), c.files);
    for (const auto& f : files) ExpectEveryRecordIs88(f);
    EXPECT_EQ(files[0][1].substr(45, 8), c.slots);
    EXPECT_EQ(files[0][0].substr(70, 5), c.count);
    EXPECT_EQ(files[0][6].substr(0, std::string(c.firstData).size()), c.firstData);
  }
}

// With split by day every calendar day has its own files, each starting and ending on its day.
TEST(PrnExport, SplitByDayWritesAFilePerDayAndLane) {
  ReportStudy s(2);
  AddDays(s, 3);
  PrnRun run;
  RangeSelection range = Range(At(4, 0, 0), At(7, 0, 0), 60, {{kKindVolume, 3}});
  range.splitByDay = true;
  const auto files = run.Export(s.study, kExportHdot, range);
  ASSERT_EQ(files.size(), 6u);
  const char* days[] = {"030425", "030425", "030525", "030525", "030625", "030625"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(files[i].size(), 6u + 24u);
    EXPECT_EQ(files[i][0].substr(29, 23), std::string("0000 ") + days[i] + " 2400 " + days[i]);
  }
  // Without the split, one file per lane covers all three days.
  PrnRun whole;
  range.splitByDay = false;
  const auto all = whole.Export(s.study, kExportHdot, range);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].size(), 6u + 72u);
  EXPECT_EQ(all[0][0].substr(29, 23), "0000 030425 2400 030625");
}

// The speed-by-class matrix: one record per interval, lane and speed bin.
TEST(PrnExport, SpeedByClassMatrix) {
  ReportStudy s(1);
  AddDays(s, 1);
  PrnRun run;
  const auto files =
      run.Export(s.study, kExportPrn, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindAllInOne, 1}}));
  ASSERT_EQ(files.size(), 1u);
  const std::vector<std::string>& r = files[0];
  ASSERT_EQ(r.size(), 6u + 24u * 15u);
  ExpectEveryRecordIs88(r);
  EXPECT_EQ(r[3].substr(0, 33), "02 04        0001 0002 0003 0004 ");
  EXPECT_EQ(r[4].substr(0, 23), "03 15        0014 0019 ");
  EXPECT_EQ(r[5].substr(0, 18), "01 01        0001 ");
  // 00:00-01:00, bin 3: one car; bin 5: one motorcycle.
  EXPECT_EQ(r[8].substr(0, 33), "01 03 0 0100 0000 0001 0000 0000 ");
  EXPECT_EQ(r[10].substr(0, 33), "01 05 0 0100 0001 0000 0000 0000 ");
}

// More than fifteen classes: the first fifteen are written and the header keeps the true count;
// a count above 9999 is written as 9999. The export says both.
TEST(PrnExport, WhatDoesNotFitIsCutAndTold) {
  ReportStudy s(1);
  ClassificationScheme scheme;
  scheme.SetClassCount(20);
  s.study.AttachScheme(&scheme, "Wide");
  s.study.ResetActive();
  s.bins().Append(At(4, 10, 0), s.study.speedBins.numBins, 20);
  s.bins().back()[bin_slot::LaneVehicles(1)] = 12345;
  s.bins().back()[bin_slot::LaneClass(1, 20)] = 5;
  PrnRun run;
  const auto files =
      run.Export(s.study, kExportPrn,
                 Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindClass, 1}, {kKindVolume, 1}}));
  ASSERT_EQ(files.size(), 2u);
  ExpectEveryRecordIs88(files[0]);
  EXPECT_EQ(files[0][3].substr(0, 5), "02 20");
  EXPECT_EQ(files[0][3].substr(13 + 14 * 5), "0015 ");
  EXPECT_EQ(files[1][6].substr(13, 5), "9999 ");
  ASSERT_EQ(run.exports.notes().size(), 2u);
  EXPECT_NE(run.exports.notes()[0].find("left out"), std::string::npos);
  EXPECT_NE(run.exports.notes()[1].find("9999"), std::string::npos);
}

TEST(PrnExport, NoLaneAndUnsupportedKindsWriteNothing) {
  ReportStudy s(1);
  AddDays(s, 1);
  PrnRun run;
  const auto files = run.Export(
      s.study, kExportPrn, Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindVolume, 2}, {kKindGap, 1}}));
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace owb::test
