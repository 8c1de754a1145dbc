// Every TMG record kind, byte for byte, on the small generated study of the CSV golden files
// (and beside them the Geocounts vehicle file and the WSDOT files, which depend on the units); the
// same bytes whether the study is kept in metric or English units; the study as it was after
// the export; and the program's own TMG files of a generated two-day study passing the TMG
// validator. Expected files lie in tests/exports/golden/tmg/; OWB_UPDATE_GOLDEN=1 writes them
// anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "exports/default_export_files.h"
#include "exports/export_driver.h"
#include "exports/tmg_validator.h"
#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "reports/report_fixture.h"
#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/golden_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

std::string GoldenDir() {
  return std::string(std::getenv("OWB_SOURCE_DIR")) + "/tests/exports/golden/";
}

void LoadStudyFile(DeviceData& study, const std::string& name, bool metric) {
  ClassificationSchemeList none;
  ASSERT_EQ(LoadStudy(study, GoldenDir() + name, none), kStudyFileOk);
  ASSERT_NE(study.studyScheme, nullptr);
  study.settings.metric = metric ? 1 : 0;
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
  DefaultAnswerPrompt quiet;
  ASSERT_EQ(DecodeStudy(study, false, quiet), 0);
}

ExportFields StationFields() {
  ExportFields f;
  f.stationNumber = "000123";
  f.stateFipsCode = 41;
  f.functionalClass = "3U";
  f.directionCodes = {1, 5, 0, 0};
  f.tmgLanes = {1, 1, -1, -1};
  f.restrictions = 0;
  return f;
}

struct TmgFile {
  std::string name;
  std::int32_t kind;
  std::uint32_t mask;
};

// Runs a TMG export of the study's whole days into dir; the written paths in order.
std::vector<std::string> RunTmg(const DeviceData& study, const std::vector<TmgFile>& files,
                                int interval, const test::TempDir& dir,
                                std::vector<std::string>* notes = nullptr) {
  FilenameSelection selection;
  selection.SetDirectory(dir.path());
  RangeSelection range;
  range.interval = interval;
  range.exportType = kExportTmg;
  for (const TmgFile& f : files) {
    selection.Append(f.name, f.kind, f.mask);
    range.entries.push_back({f.kind, f.mask});
  }
  SetWholeDaysOfData(study, range);
  Exports exports;
  exports.context = test::FrozenContext();
  EXPECT_EQ(exports.Export(study, selection, "", range, StationFields()), 0);
  if (notes != nullptr) *notes = exports.notes();
  return exports.writtenFiles();
}

const std::vector<TmgFile> kHourly = {
    {"volume-60.vol", 1, 0}, {"axle-volume-60.vol", 2, 0}, {"class-60.cla", 4, 0},
    {"speed-60.spd", 8, 0},  {"vehicles.ivr", 16, 0},      {"class-lane2-60.cla", 4, 2},
};
const std::vector<TmgFile> kQuarterHours = {
    {"volume-15.vol", 1, 1},
    {"speed-lane2-15.spd", 8, 2},
};

class TmgGolden : public ::testing::TestWithParam<bool> {};

// The TMG run is in English units whatever the study's own: both give the same bytes.
TEST_P(TmgGolden, EveryRecordKind) {
  DeviceData study;
  LoadStudyFile(study, "small-study.owb", GetParam());
  for (const auto& [files, interval] : {std::pair{kHourly, 60}, std::pair{kQuarterHours, 15}}) {
    test::TempDir out;
    const std::vector<std::string> written = RunTmg(study, files, interval, out);
    ASSERT_EQ(written.size(), files.size());
    for (const TmgFile& f : files) {
      SCOPED_TRACE(f.name);
      EXPECT_TRUE(test::MatchesGoldenFile(test::ReadWholeFile(out.File(f.name)),
                                          GoldenDir() + "tmg/" + f.name));
    }
  }
}

// The Geocounts vehicle file and the WSDOT files of the small study, in the study's own units.
TEST_P(TmgGolden, GeocountsVehiclesAndWsdotFiles) {
  DeviceData study;
  LoadStudyFile(study, "small-study.owb", GetParam());
  const std::string units = GetParam() ? "metric" : "english";
  struct Run {
    std::int32_t type;
    int interval;
    std::vector<TmgFile> files;
  };
  const Run runs[] = {
      {kExportGeocounts, 15, {{"geocounts-vehicles-" + units + ".txt", 16, 0}}},
      {kExportWsdot,
       15,
       {{"wsdot-" + units + ".vol", 1, 3},
        {"wsdot-lane1-" + units + ".cls", 4, 1},
        {"wsdot-lane2-" + units + ".spd", 8, 2}}},
  };
  for (const Run& run : runs) {
    test::TempDir out;
    FilenameSelection selection;
    selection.SetDirectory(out.path());
    RangeSelection range;
    range.interval = run.interval;
    range.exportType = run.type;
    for (const TmgFile& f : run.files) {
      selection.Append(f.name, f.kind, f.mask);
      range.entries.push_back({f.kind, f.mask});
    }
    SetWholeDaysOfData(study, range);
    Exports exports;
    exports.context = test::FrozenContext();
    ASSERT_EQ(exports.Export(study, selection, "", range), 0);
    for (const TmgFile& f : run.files) {
      SCOPED_TRACE(f.name);
      EXPECT_TRUE(test::MatchesGoldenFile(test::ReadWholeFile(out.File(f.name)),
                                          GoldenDir() + "agency/" + f.name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, TmgGolden, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Metric" : "English"; });

// The speed file and the vehicle records process copies: the study's units, bins, vehicles and
// totals are as they were, and a class file written after the speed file reads the study's bins.
TEST(TmgExportStudy, TheStudyIsLeftAsItWas) {
  DeviceData study;
  LoadStudyFile(study, "small-study.owb", true);
  const SpeedBins bins = study.speedBins;
  const COUNTER_DATA totals = study.totals;
  const std::size_t vehicles = study.derived.vehicles.size();
  const std::size_t binned = study.derived.binnedData.size();
  test::TempDir first, second;
  RunTmg(study, {{"class-60.cla", 4, 0}}, 60, first);
  RunTmg(study, {{"speed-60.spd", 8, 0}, {"vehicles.ivr", 16, 0}, {"class-60.cla", 4, 0}}, 60,
         second);
  EXPECT_EQ(study.settings.metric, 1);
  EXPECT_TRUE(study.speedBins == bins);
  EXPECT_EQ(std::memcmp(&study.totals, &totals, sizeof totals), 0);
  EXPECT_EQ(study.derived.vehicles.size(), vehicles);
  EXPECT_EQ(study.derived.binnedData.size(), binned);
  EXPECT_EQ(test::ReadWholeFile(first.File("class-60.cla")),
            test::ReadWholeFile(second.File("class-60.cla")));
}

// Whole days with traffic in every hour: the program's own files pass the validator, and the
// export itself reports nothing.
TEST(TmgExportStudy, OwnFilesOfWholeDaysPassTheValidator) {
  DeviceData study;
  LoadStudyFile(study, "tmg-days.owb", false);
  for (int interval : {60, 15}) {
    SCOPED_TRACE(interval);
    test::TempDir out;
    std::vector<std::string> notes;
    const std::vector<std::string> written =
        RunTmg(study, {{"v.vol", 1, 0}, {"c.cla", 4, 0}, {"s.spd", 8, 0}, {"i.ivr", 16, 0}},
               interval, out, &notes);
    ASSERT_EQ(written.size(), 4u);
    std::string all;
    for (const std::string& note : notes) all += note + "\n";
    EXPECT_EQ(all, "");
    for (const std::string& path : written) {
      std::vector<TmgFinding> findings;
      std::string error;
      ASSERT_TRUE(ValidateTmgFile(path, findings, error)) << path;
      EXPECT_TRUE(findings.empty()) << path;
    }
    // Two days of two lanes, each line a whole day.
    const std::string volume = test::ReadWholeFile(out.File("v.vol"));
    EXPECT_EQ(std::count(volume.begin(), volume.end(), '\n'), 4);
    EXPECT_EQ(std::count(volume.begin(), volume.end(), '|'), 4 * (11 + 1440 / interval));
  }
}

}  // namespace
}  // namespace owb
