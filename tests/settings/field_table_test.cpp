// The names, types and defaults of every stored record, pinned as tables: the values a record
// writes when it holds its defaults, in the order they are written. The names are what older
// program versions and other tools read, so none may change unnoticed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/secret_box.h"
#include "settings/bin_store.h"
#include "settings/custom_filename_format.h"
#include "settings/export_settings.h"
#include "settings/meter_store.h"
#include "settings/preferences.h"
#include "settings/recording_store.h"
#include "settings/report_settings.h"

namespace owb {
namespace {

using Lines = std::vector<std::string>;

// A recording store rooted here logs names relative to this key; values written in subkeys carry
// the subkey path as a prefix.
constexpr const char* kKey = "\\SOFTWARE\\OrlentaWorkbench";

// The first n lines (all when there are fewer).
Lines First(const Lines& lines, std::size_t n) {
  // std::min keeps the end iterator inside the vector when fewer than n lines were written.
  return Lines(lines.begin(),
               lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
}

// Pins the order and default of every value written directly under the root, then the five subkeys
// the preferences save into. It then checks that the written defaults load back unchanged.
TEST(FieldTable, PreferencesWriteTheirValuesInTheirOrderThenTheFiveSubkeys) {
  // RecordingStore logs each write as name, type and value in the order made, so the table below
  // also fixes the write order.
  test::RecordingStore store(kKey);
  FixedSecretKey keys(SecretKey{});
  RegistryErrors errors;
  // The default unit password is empty, and an empty password needs no encryption, so Save
  // succeeds here.
  ASSERT_TRUE(PreferencesData().Save(store, kKey, keys, errors));
  // Written(true) holds only the values directly under the root. The export, report, bin and meter
  // values show up only through SubkeysWritten below.
  EXPECT_EQ(store.Written(true), (Lines{
                                     "DataDir string \"\"",
                                     "ExportDir string \"\"",
                                     "CompanyName string \"\"",
                                     "Measure int 0",
                                     "2100LayoutType int 2",
                                     "2100NumLanes int 1",
                                     "2100NumHoses int 2",
                                     "2100HasMedian bool 0",
                                     "4100LayoutType int 2",
                                     "4100NumLanes int 1",
                                     "4100NumHoses int 2",
                                     "4100HasMedian bool 0",
                                     "HoseSpacingCM int 91",
                                     "Dwell double 0.055",
                                     "AutoUpdate bool 0",
                                     "AutoDownloadUpdate bool 0",
                                     "LimitedReleaseFirmwareUpdates bool 0",
                                     "BelkinAdapter bool 1",
                                     "LiveDataList bool 0",
                                     "AssocOWB bool 1",
                                     "AllowMultiStudy bool 0",
                                     "AutoUpdateConfirmed bool 0",
                                     "AxleFactor0 double 2",
                                     "AxleFactor1 double 2",
                                     "AxleFactor2 double 2",
                                     "AxleFactor3 double 2",
                                     "AxleFactor4 double 2",
                                     "AxleFactor5 double 2",
                                     "AxleFactor6 double 2",
                                     "SchemeName string \"FHWA\"",
                                     "SchemeID int 0",
                                     "DefaultUnitPassword string \"\"",
                                     "UseOldSetup bool 0",
                                     "DwellCalcSpacing int 122",
                                     "UseHeadway bool 0",
                                 }));
  // The subkeys are written in this order, after all root values.
  EXPECT_EQ(store.SubkeysWritten(),
            (Lines{"Exporting", "Reporting", "SpeedBins", "GapBins", "QualityMeters"}));
  // Every value written is one the preferences read back as written.
  PreferencesData loaded;
  // The recording store also serves reads, so the values just recorded load back; they must equal
  // the defaults and raise no errors.
  loaded.Load(store, kKey, keys, errors);
  EXPECT_EQ(loaded, PreferencesData());
  EXPECT_TRUE(errors.empty());
}

// Export settings write their own values in a fixed order, then the selection count and the
// numbered entries. Last comes the custom filename subkey, with DirText and TypeText interleaved
// by index from 1 to 4.
TEST(FieldTable, ExportSettingsAndTheirCustomFilenameFormat) {
  const std::string key = std::string(kKey) + "\\Exporting";
  test::RecordingStore store(key);
  ExportSettings settings;
  // One entry is set so the table shows the selection names: kKindClass is written as 4 and the
  // lane mask 0x3 as 3.
  settings.entries = {{kKindClass, 0x3u}};
  RegistryErrors errors;
  SaveExportSettings(settings, store, key, errors);
  EXPECT_EQ(store.Written(), (Lines{
                                 "Interval int 60",
                                 "Column85thPercentile bool 0",
                                 "ColumnMeanSpeed bool 0",
                                 "ExportType int 0",
                                 "TimestampFormat int 0",
                                 "PRNSplitByDay bool 0",
                                 "PRNFileFormat int 0",
                                 "CustomText string \"\"",
                                 "StateFIPSCode int 0",
                                 "NumAxleSpacings int 9",
                                 "RunProgramAfterExport bool 0",
                                 "RunProgramAfterEachFile bool 0",
                                 "ProgramToRun string \"\"",
                                 "ProgramParameters string \"\"",
                                 "NumExports int 1",
                                 "ExportSelection1 int 4",
                                 "LaneSelection1 int 3",
                                 "CustomFilenameFormat\\FormatString string \"\"",
                                 "CustomFilenameFormat\\RemoveLeadingZeros bool 0",
                                 "CustomFilenameFormat\\DirText1 string \"\"",
                                 "CustomFilenameFormat\\TypeText1 string \"\"",
                                 "CustomFilenameFormat\\DirText2 string \"\"",
                                 "CustomFilenameFormat\\TypeText2 string \"\"",
                                 "CustomFilenameFormat\\DirText3 string \"\"",
                                 "CustomFilenameFormat\\TypeText3 string \"\"",
                                 "CustomFilenameFormat\\DirText4 string \"\"",
                                 "CustomFilenameFormat\\TypeText4 string \"\"",
                             }));
  EXPECT_TRUE(errors.empty());
}

// Report settings write the interval and column values first, then their own values, then the
// numbered report entries.
TEST(FieldTable, ReportSettings) {
  const std::string key = std::string(kKey) + "\\Reporting";
  test::RecordingStore store(key);
  ReportSettings settings;
  // kKindSpeed is written as 8. kLaneTotal, the top bit alone, appears as the signed 32-bit value
  // -2147483648.
  settings.entries = {{kKindSpeed, kLaneTotal}};
  RegistryErrors errors;
  SaveReportSettings(settings, store, key, errors);
  EXPECT_EQ(store.Written(), (Lines{
                                 "Interval int 60",
                                 "Column85thPercentile bool 0",
                                 "ColumnMeanSpeed bool 0",
                                 "WeekStart int 0",
                                 "ShowComments bool 0",
                                 "HideFilePath bool 0",
                                 "NumReports int 1",
                                 "ReportSelection1 int 8",
                                 "LaneSelection1 int -2147483648",
                             }));
  EXPECT_TRUE(errors.empty());
}

// With one bin each, the table shows the four values every bin writes: minimum, maximum, whether
// the range serves as the name, and the name. Speed bins write these for MPH and then for KPH.
TEST(FieldTable, SpeedAndGapBins) {
  SpeedBins speed;
  // numBins limits what is written, so a count of 1 keeps the table to one bin per unit.
  speed.numBins = 1;
  GapBins gap;
  gap.numBins = 1;
  test::RecordingStore store(kKey);
  RegistryErrors errors;
  // Each record is saved into its own subkey of the recording root, so its names carry that subkey
  // as a prefix.
  SaveSpeedBins(speed, store, std::string(kKey) + "\\SpeedBins", errors);
  SaveGapBins(gap, store, std::string(kKey) + "\\GapBins", errors);
  EXPECT_EQ(store.Written(), (Lines{
                                 "SpeedBins\\NumBins int 1",
                                 "SpeedBins\\MPHBin1Min double 0",
                                 "SpeedBins\\MPHBin1Max double 0",
                                 "SpeedBins\\MPHBin1UseRangeAsName bool 1",
                                 "SpeedBins\\MPHBin1Name string \"\"",
                                 "SpeedBins\\KPHBin1Min double 0",
                                 "SpeedBins\\KPHBin1Max double 0",
                                 "SpeedBins\\KPHBin1UseRangeAsName bool 1",
                                 "SpeedBins\\KPHBin1Name string \"\"",
                                 "GapBins\\NumBins int 1",
                                 "GapBins\\Bin1Min double 0",
                                 "GapBins\\Bin1Max double 0",
                                 "GapBins\\Bin1UseRangeAsName bool 1",
                                 "GapBins\\Bin1Name string \"\"",
                             }));
  EXPECT_TRUE(errors.empty());

  // The preferred bins: the count, then each bin in use and no other.
  test::RecordingStore preferred(kKey);
  const PreferencesData defaults;
  // Saved straight to the root, the default speed bins write names with no prefix.
  SaveSpeedBins(defaults.speedBins, preferred, kKey, errors);
  const Lines written = preferred.Written();
  // The count plus 15 bins of 8 values each (4 MPH and 4 KPH) gives 1 + 120 = 121 lines.
  EXPECT_EQ(written.size(), 1u + 15u * 8u);
  // The first default MPH bin spans 5 to 14 and is named by its range.
  EXPECT_EQ(First(written, 5),
            (Lines{"NumBins int 15", "MPHBin1Min double 5", "MPHBin1Max double 14",
                   "MPHBin1UseRangeAsName bool 1", "MPHBin1Name string \"\""}));
  // The last line is the fifteenth KPH bin's name, so no bin beyond the count is written.
  EXPECT_EQ(written.back(), "KPHBin15Name string \"\"");
}

// Each of the three meters writes its Show flag, then six levels of percent, colour, font colour
// and text: 1 + 6 * 4 = 25 values per meter, 75 in all.
TEST(FieldTable, QualityMeters) {
  test::RecordingStore store(kKey);
  RegistryErrors errors;
  SaveMeterSettings(PreferencesData().meters, store, kKey, errors);
  const Lines written = store.Written();
  EXPECT_EQ(written.size(), 3u * (1u + 6u * 4u));
  EXPECT_EQ(First(written, 9), (Lines{
                                   "Meter1Show bool 1",
                                   "Meter1Percent1 int 0",
                                   "Meter1Color1 int 255",
                                   "Meter1FontColor1 int 16777215",
                                   "Meter1Text1 string \"Extremely Bad\"",
                                   "Meter1Percent2 int 90",
                                   "Meter1Color2 int 128",
                                   "Meter1FontColor2 int 16777215",
                                   "Meter1Text2 string \"Bad\"",
                               }));
  // Meter 1 fills indexes 0 to 24 and meter 2 fills 25 to 49, so index 50 starts meter 3.
  EXPECT_EQ(written[50], "Meter3Show bool 1");
  // The last value is the sixth text of meter 3.
  EXPECT_EQ(written.back(), "Meter3Text6 string \"Excellent\"");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace owb
