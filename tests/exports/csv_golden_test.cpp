// Every kind of the standard CSV export, byte for byte, on a small generated study in both unit
// systems. The studies and their scenarios lie in tests/exports/golden/, the expected files in
// golden/metric/ and golden/english/ (golden/kd2102/ for the counter with hit amplitudes).
// OWB_UPDATE_GOLDEN=1 writes the files anew.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/default_export_files.h"
#include "exports/export_driver.h"
#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "reports/report_fixture.h"
#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/golden_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

std::string GoldenDir() { return std::string(std::getenv("OWB_SOURCE_DIR")) + "/tests/exports/golden/"; }

// A golden study loaded with its own scheme, in the chosen units, and decoded.
void LoadGoldenStudy(DeviceData& study, const std::string& name, bool metric) {
  ClassificationSchemeList none;
  ASSERT_EQ(LoadStudy(study, GoldenDir() + name, none), kStudyFileOk);
  ASSERT_NE(study.studyScheme, nullptr);
  study.settings.metric = metric ? 1 : 0;
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
  DefaultAnswerPrompt quiet;
  ASSERT_EQ(DecodeStudy(study, false, quiet), 0);
}

struct GoldenFile {
  std::string name;  // in the unit system's golden folder
  std::int32_t kind;
  std::uint32_t value;  // section, or lane mask
};

constexpr std::uint32_t kBothLanesAndTotal = 3u | kLaneTotal;

// One export run: the files are written into a fresh folder and each compared with its golden.
void ExpectGoldenRun(const DeviceData& study, RangeSelection range,
                     const std::vector<GoldenFile>& files, const std::string& goldenFolder) {
  test::TempDir out;
  FilenameSelection selection;
  selection.SetDirectory(out.path());
  for (const GoldenFile& f : files) ASSERT_EQ(selection.Append(f.name, f.kind, f.value), 0);
  range.exportType = kExportCsv;
  Exports exports;
  exports.context = test::FrozenContext();
  ASSERT_EQ(exports.Export(study, selection, "", range), 0);
  ASSERT_EQ(exports.writtenFiles().size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_EQ(exports.writtenFiles()[i], out.File(files[i].name));
    EXPECT_TRUE(test::MatchesGoldenFile(test::ReadWholeFile(out.File(files[i].name)),
                                        GoldenDir() + goldenFolder + "/" + files[i].name));
  }
}

class CsvGolden : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { LoadGoldenStudy(study_, "small-study.owb", metric()); }
  bool metric() const { return GetParam(); }
  std::string folder() const { return metric() ? "metric" : "english"; }

  // The whole days of the data with every kind selected on both lanes and their total.
  RangeSelection WholeDays(std::int32_t interval, std::int32_t timestampFormat) const {
    RangeSelection range;
    range.interval = interval;
    range.timestampFormat = timestampFormat;
    range.entries = {{kKindVolume, kBothLanesAndTotal},     {kKindAxleVolume, kBothLanesAndTotal},
                     {kKindClass, kBothLanesAndTotal},      {kKindSpeed, kBothLanesAndTotal},
                     {kKindGap, kBothLanesAndTotal},        {kKindVehicleList, 0},
                     {kKindHoseHitList, 0},                 {kKindAllInOne, 0},
                     {kKindWeeklyVolume, 0}};
    SetWholeDaysOfData(study_, range);
    return range;
  }

  DeviceData study_;
};

// Hourly tables, the lists in seconds since the start. Axle volume comes before the class file:
// the class file is written from vehicle counts built again. Lane 3 does not exist: its class
// file holds the common header only.
TEST_P(CsvGolden, HourlyTablesAndListsInSeconds) {
  ExpectGoldenRun(study_, WholeDays(60, kTimestampSecondsSinceStart),
                  {{"volume-60.csv", kKindVolume, kBothLanesAndTotal},
                   {"axle-volume-60.csv", kKindAxleVolume, kBothLanesAndTotal},
                   {"class-lane1-60.csv", kKindClass, 1},
                   {"class-total-60.csv", kKindClass, 5},
                   {"class-lane3-60.csv", kKindClass, 3},
                   {"speed-lane2-60.csv", kKindSpeed, 2},
                   {"gap-lane1-60.csv", kKindGap, 1},
                   {"vehicles-seconds.csv", kKindVehicleList, 0},
                   {"hits-seconds.csv", kKindHoseHitList, 0},
                   {"all-in-one-60.csv", kKindAllInOne, 0},
                   {"weekly.csv", kKindWeeklyVolume, 0}},
                  folder());
}

// Quarter hours with the mean and 85th percentile speed columns, the vehicle list as day
// numbers, and the all-in-one part of lane 2 alone.
TEST_P(CsvGolden, QuarterHoursWithSpeedStatisticsAndDayNumbers) {
  RangeSelection range = WholeDays(15, kTimestampDays);
  range.columnMeanSpeed = true;
  range.column85thPercentile = true;
  ExpectGoldenRun(study_, range,
                  {{"speed-total-15-stats.csv", kKindSpeed, 5},
                   {"vehicles-days.csv", kKindVehicleList, 0},
                   {"all-in-one-lane2-15.csv", kKindAllInOne, 2}},
                  folder());
}

// Two hours by the minute: rows without an end time, and the vehicles of those hours only,
// with their dates and times.
TEST_P(CsvGolden, OneMinuteRowsAndReadableTimes) {
  RangeSelection range = WholeDays(1, kTimestampReadable);
  range.byDays = false;
  range.start = QVDateTime::FromParts(2025, 6, 1, 10, 0);
  range.end = QVDateTime::FromParts(2025, 6, 1, 12, 0);
  ExpectGoldenRun(study_, range,
                  {{"volume-1.csv", kKindVolume, kBothLanesAndTotal},
                   {"vehicles-readable.csv", kKindVehicleList, 0}},
                  folder());
}

// The lists process a copy of the study: tables written after them in the same run read the
// study's bins as they were, and the study's own lists and totals are untouched.
TEST_P(CsvGolden, ListsLeaveTheStudyAsItWas) {
  const COUNTER_DATA totals = study_.totals;
  const std::size_t bins = study_.derived.binnedData.size();
  const std::size_t vehicles = study_.derived.vehicles.size();
  ExpectGoldenRun(study_, WholeDays(60, kTimestampSecondsSinceStart),
                  {{"vehicles-seconds.csv", kKindVehicleList, 0},
                   {"hits-seconds.csv", kKindHoseHitList, 0},
                   {"class-total-60.csv", kKindClass, 5},
                   {"volume-60.csv", kKindVolume, kBothLanesAndTotal},
                   {"all-in-one-60.csv", kKindAllInOne, 0}},
                  folder());
  EXPECT_EQ(study_.totals.slots, totals.slots);
  EXPECT_EQ(study_.derived.binnedData.size(), bins);
  EXPECT_EQ(study_.derived.vehicles.size(), vehicles);
}

INSTANTIATE_TEST_SUITE_P(Units, CsvGolden, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Metric" : "English"; });

// A counter with eight-byte memory records each hit's data type and amplitude; its hose hit
// list has the two columns more.
TEST(CsvGoldenAmplitudes, HoseHitsCarryDataTypeAndAmplitude) {
  DeviceData study;
  LoadGoldenStudy(study, "small-kd2102.owb", true);
  RangeSelection range;
  range.interval = 60;
  range.timestampFormat = kTimestampReadable;
  range.entries = {{kKindHoseHitList, 0}};
  SetWholeDaysOfData(study, range);
  ExpectGoldenRun(study, range, {{"hits-readable.csv", kKindHoseHitList, 0}}, "kd2102");
}

}  // namespace
}  // namespace owb
