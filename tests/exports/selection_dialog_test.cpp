// The selection dialog's model: starting values, options per type, when it can be confirmed, and
// what confirming writes.

#include "exports/range_selection_dialog.h"

#include <gtest/gtest.h>

#include "exports/selection_study.h"
#include "exports/selection_texts.h"

namespace owb {
namespace {

// Each part is narrowed to the width FromParts takes, so callers can pass plain int literals such
// as 2023.
QVDateTime At(int y, int mo, int d, int h, int mi) {
  return QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                               static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                               static_cast<std::uint8_t>(mi));
}

// When no row has both the kind and the text, a nonfatal failure is recorded and rows().size() is
// returned, one past the last row. The test continues, but it has already failed.
std::size_t DialogRowOf(const KindGrid& grid, std::int32_t kind, std::string_view text) {
  for (std::size_t i = 0; i < grid.rows().size(); ++i) {
    if (grid.rows()[i].kind == kind && grid.rows()[i].text == text) return i;
  }
  ADD_FAILURE() << "no row " << text;
  return grid.rows().size();
}

// A missing label records a failure and gives 0, so a misspelled entry selects the first item
// while the test is marked failed.
int IndexOf(std::span<const ListEntry> list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].text == text) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no entry " << text;
  return 0;
}

// Builds an export range with a 15-minute interval and the given type and entries; every other
// field keeps its default.
RangeSelection ExportRange(std::int32_t type, SelectionEntries entries = {}) {
  RangeSelection r;
  r.exportType = type;
  r.interval = 15;
  r.entries = std::move(entries);
  return r;
}

// The edit fields are the data bounds aligned inward to the interval: the 07:05 start rounds up to
// 07:15 and the 16:50 stop rounds down to 16:45. The data texts show the raw times with four-digit
// years, while the edit fields use two-digit years.
TEST(SelectionDialog, StartsFromTheDataAlignedToTheInterval) {
  auto study = test::MakeSelectionStudy();  // data 1 June 07:05 to 3 June 16:50
  SelectionDialogSetup setup;
  RangeSelectionDialog d(*study, ExportRange(kExportCsv), setup, nullptr);
  EXPECT_EQ(d.Interval(), 15);
  EXPECT_EQ(d.startDate, "06/01/23");
  EXPECT_EQ(d.startTime, "07:15");
  EXPECT_EQ(d.stopDate, "06/03/23");
  EXPECT_EQ(d.stopTime, "16:45");
  EXPECT_EQ(d.DataStartText(), "06/01/2023 07:05");
  EXPECT_EQ(d.DataStopText(), "06/03/2023 16:50");
  EXPECT_EQ(d.DayTexts(), (std::vector<std::string>{"06/01/2023", "06/02/2023", "06/03/2023"}));
  EXPECT_EQ(d.numberOfDays, "3");

  // A typed start is aligned when the field is left, and again when the interval changes.
  d.startTime = "07:05";
  // Leaving the field realigns the typed 07:05 to the next 15-minute boundary, 07:15.
  d.LeaveStartTime();
  EXPECT_EQ(d.startTime, "07:15");
  d.startTime = "07:05";
  // A switch to 60 minutes realigns both ends: start 07:05 becomes 08:00, and the stop becomes
  // 16:00, the last full hour before the 16:50 data stop.
  d.SetIntervalIndex(IndexOf(IntervalList(), "60 Min"));
  EXPECT_EQ(d.startTime, "08:00");
  EXPECT_EQ(d.stopTime, "16:00");
}

// An interval of 7 is not in the list, so index 0 is selected, and that index stands for 1 minute.
// With no index at all (-1), Confirm writes 60.
TEST(SelectionDialog, IntervalOutsideTheListSelectsTheFirstAndNoneConfirmsAs60) {
  auto study = test::MakeSelectionStudy();
  RangeSelection range = ExportRange(kExportCsv, {{kKindVolume, 0x1u}});
  range.interval = 7;
  RangeSelectionDialog d(*study, range, SelectionDialogSetup(), nullptr);
  EXPECT_EQ(d.intervalIndex(), 0);
  EXPECT_EQ(d.Interval(), 1);
  d.SetIntervalIndex(-1);
  RangeSelection out;
  ASSERT_EQ(d.Confirm(out, nullptr), DialogResult::Confirmed);
  EXPECT_EQ(out.interval, 60);
}

TEST(SelectionDialog, ConfirmWritesThePeriodByDaysOrByTimes) {
  auto study = test::MakeSelectionStudy();
  RangeSelectionDialog d(*study, ExportRange(kExportCsv, {{kKindVolume, 0x1u}}),
                         SelectionDialogSetup(), nullptr);
  // By days, dayIndex 0 is 1 June; three days from midnight give an end of 4 June 00:00.
  d.byDays = true;
  d.dayIndex = 0;
  d.numberOfDays = "3";
  RangeSelection out;
  ASSERT_EQ(d.Confirm(out, nullptr), DialogResult::Confirmed);
  EXPECT_TRUE(out.byDays);
  EXPECT_EQ(out.numberOfDays, 3);
  EXPECT_EQ(out.start, At(2023, 6, 1, 0, 0));
  EXPECT_EQ(out.end, At(2023, 6, 4, 0, 0));  // exclusive: 3 June 23:59 is still exported
  // An unreadable day count falls back to 1 day, which moves the end to 2 June 00:00.
  d.numberOfDays = "none";
  d.Confirm(out, nullptr);
  EXPECT_EQ(out.numberOfDays, 1);
  EXPECT_EQ(out.end, At(2023, 6, 2, 0, 0));

  // By times, the typed start is taken as given. The unreadable stop date falls back to the raw
  // 16:50 data stop, which is not aligned to the interval.
  d.byDays = false;
  d.startDate = "06/02/23";
  d.startTime = "10:00";
  d.stopDate = "xx";  // unreadable: the data stop
  d.Confirm(out, nullptr);
  EXPECT_FALSE(out.byDays);
  EXPECT_EQ(out.start, At(2023, 6, 2, 10, 0));
  EXPECT_EQ(out.end, At(2023, 6, 3, 16, 50));

  // A range chosen earlier is shown again.
  RangeSelectionDialog again(*study, out, SelectionDialogSetup(), nullptr);
  // A new dialog built from the confirmed range shows its start rather than the aligned data
  // start.
  EXPECT_EQ(again.startDate, "06/02/23");
  EXPECT_EQ(again.startTime, "10:00");
}

// With no kind checked, Confirm returns Cancelled and writes nothing: out.interval is still 5
// afterwards.
TEST(SelectionDialog, ContinueNeedsACheckedKind) {
  auto study = test::MakeSelectionStudy();
  RangeSelectionDialog d(*study, ExportRange(kExportCsv), SelectionDialogSetup(), nullptr);
  EXPECT_FALSE(d.ContinueEnabled());
  RangeSelection out;
  out.interval = 5;
  EXPECT_EQ(d.Confirm(out, nullptr), DialogResult::Cancelled);
  EXPECT_EQ(out.interval, 5);
  // Checking any single row is enough to enable Continue.
  d.grid().SetChecked(0, true);
  EXPECT_TRUE(d.ContinueEnabled());
}

// Report mode changes the grid title and shows the report options. The weekly options appear
// because a weekly-volume entry is selected. The AADT factor field is enabled only while showAadt
// is set.
TEST(SelectionDialog, ReportModeOptionsAndCustomReport) {
  auto study = test::MakeSelectionStudy();
  SelectionDialogSetup setup;
  setup.mode = SelectionMode::Report;
  RangeSelection range;
  range.entries = {{kKindWeeklyVolume, 0}};
  range.exportType = kExportPrn;
  range.weekStart = 3;
  RangeSelectionDialog d(*study, range, setup, nullptr);
  EXPECT_EQ(d.grid().Title(), "Report Selection");
  OptionsView v = d.View();
  EXPECT_TRUE(v.reportOptions);
  EXPECT_TRUE(v.weeklyOptions);
  EXPECT_FALSE(v.aadtFactorEnabled);
  d.report.showAadt = true;
  EXPECT_TRUE(d.View().aadtFactorEnabled);
  EXPECT_EQ(WeekStartList()[static_cast<std::size_t>(d.report.weekStartIndex)].text, "Tuesday");

  struct Factor {
    const char* text;
    double value;
  };
  // The factor text may carry surrounding spaces. Empty text, non-numeric text and trailing
  // characters such as "2x" all fall back to 1.0.
  for (const Factor f : {Factor{"1.25", 1.25}, Factor{"", 1.0}, Factor{"abc", 1.0},
                         Factor{" 0.9 ", 0.9}, Factor{"2x", 1.0}}) {
    d.report.aadtFactor = f.text;
    RangeSelection out;
    ASSERT_EQ(d.Confirm(out, nullptr), DialogResult::Confirmed);
    EXPECT_DOUBLE_EQ(out.aadtCorrectionFactor, f.value) << f.text;
  }
  d.report.column85thPercentile = true;
  d.report.adtIndex = 2;
  d.report.showOnlyDaysWithData = true;
  RangeSelection out = range;
  // The third argument makes Confirm return CustomReport instead of Confirmed. adtIndex 2 maps to
  // kAdtWholeDays.
  EXPECT_EQ(d.Confirm(out, nullptr, true), DialogResult::CustomReport);
  EXPECT_TRUE(out.column85thPercentile);
  EXPECT_EQ(out.adtCalculation, kAdtWholeDays);
  EXPECT_TRUE(out.showOnlyDaysWithData);
  EXPECT_EQ(out.weekStart, 3);
  EXPECT_EQ(out.exportType, kExportPrn);  // a report leaves the export values alone
}

// For CSV, the CSV columns replace the report options. The timestamp list appears only once the
// Hose Hit List row is checked.
TEST(SelectionDialog, CsvColumnsReplaceTheReportOptions) {
  auto study = test::MakeSelectionStudy();
  RangeSelectionDialog d(*study, ExportRange(kExportCsv), SelectionDialogSetup(), nullptr);
  EXPECT_TRUE(d.View().csvColumns);
  EXPECT_FALSE(d.View().reportOptions);
  EXPECT_FALSE(d.View().timestampList);
  d.grid().SetChecked(DialogRowOf(d.grid(), kKindHoseHitList, "Hose Hit List"), true);
  EXPECT_TRUE(d.View().timestampList);
  d.csv.columnMeanSpeed = true;
  d.csv.timestampIndex = 2;
  // This report option is hidden for CSV, and Confirm leaves the written value false.
  d.report.column85thPercentile = true;  // not shown for CSV
  RangeSelection out;
  ASSERT_EQ(d.Confirm(out, nullptr), DialogResult::Confirmed);
  EXPECT_TRUE(out.columnMeanSpeed);
  EXPECT_FALSE(out.column85thPercentile);
  // Timestamp index 2 maps to kTimestampReadable. The entries then hold only the hose hit list,
  // with mask 0.
  EXPECT_EQ(out.timestampFormat, kTimestampReadable);
  EXPECT_EQ(out.entries, (SelectionEntries{{kKindHoseHitList, 0}}));

  // Switching to PDF brings back the report options and hides the CSV columns.
  d.SetExportType(kExportPdf);
  EXPECT_TRUE(d.View().reportOptions);
  EXPECT_FALSE(d.View().csvColumns);
}

// With device kind 4, exportType() still reports TMG, but EffectiveType is CSV. The view follows
// the effective type, and Confirm writes CSV.
TEST(SelectionDialog, PathracerExportsAsCsvWhateverTheType) {
  test::SelectionStudyShape shape;
  shape.deviceKind = 4;
  auto study = test::MakeSelectionStudy(shape);
  RangeSelectionDialog d(*study, ExportRange(kExportTmg, {{kKindClass, 0x1u}}),
                         SelectionDialogSetup(), nullptr);
  EXPECT_EQ(d.exportType(), kExportTmg);
  EXPECT_EQ(d.EffectiveType(), kExportCsv);
  EXPECT_TRUE(d.View().csvColumns);
  EXPECT_FALSE(d.View().tmg);
  RangeSelection out;
  ASSERT_EQ(d.Confirm(out, nullptr), DialogResult::Confirmed);
  EXPECT_EQ(out.exportType, kExportCsv);
}

// WSDOT does not offer axle volume, so that entry is dropped while the class entry and its lane
// mask stay. An unknown type code leaves the type unchanged.
TEST(SelectionDialog, ChangingTheTypeKeepsTheKindsStillOffered) {
  auto study = test::MakeSelectionStudy();
  RangeSelectionDialog d(*study,
                         ExportRange(kExportCsv, {{kKindAxleVolume, 0x1u}, {kKindClass, 0x2u}}),
                         SelectionDialogSetup(), nullptr);
  d.SetExportType(kExportWsdot);
  EXPECT_EQ(d.grid().Entries(), (SelectionEntries{{kKindClass, 0x2u}}));
  d.SetExportType(12345);  // not in the list: ignored
  EXPECT_EQ(d.exportType(), kExportWsdot);
}

// ODOT guesses directions from the lane names: "Northbound" gives NB and "SB" gives SB. The
// station ID is the first word of the trimmed location. A second direction is offered because the
// study has two lanes.
TEST(SelectionDialog, OdotGuessesDirectionsAndFillsItsFields) {
  test::SelectionStudyShape shape;
  shape.laneNames = {"Northbound", "SB"};
  shape.location = "  Highway 99 at Elm  ";
  auto study = test::MakeSelectionStudy(shape);
  RangeSelectionDialog d(*study, ExportRange(kExportOdot, {{kKindVolume, 0}}),
                         SelectionDialogSetup(), nullptr);
  const OptionsView v = d.View();
  EXPECT_TRUE(v.prnFields);
  EXPECT_TRUE(v.odotFields);
  EXPECT_TRUE(v.odotSecondDirection);
  EXPECT_FALSE(v.cityCountyLocation);
  EXPECT_EQ(v.stationLabel, "Station ID:");
  EXPECT_EQ(v.stationMaxLength, 8);
  EXPECT_EQ(d.prn.odotStationId, "Highway");
  EXPECT_EQ(OdotDirection1List()[static_cast<std::size_t>(d.prn.odotDirection[0])].text, "NB");
  EXPECT_EQ(OdotDirection2List()[static_cast<std::size_t>(d.prn.odotDirection[1])].text, "SB");

  // The 9-character station is cut to the 8 allowed. The configuration code is the digits before
  // the label's dash. City is hidden for ODOT, so the typed "hidden" is written as empty. Unused
  // TMG lanes are -1.
  d.prn.odotStationId = "123456789";
  d.prn.laneConfiguration = IndexOf(LaneConfigurationList(), "321123 - Curb at end and beginning");
  d.prn.odotLanes = {2, 1};
  d.prn.city = "hidden";
  RangeSelection out;
  ExportFields fields;
  ASSERT_EQ(d.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.stationNumber, "12345678");
  EXPECT_EQ(fields.directionTexts, (std::array<std::string, 4>{"NB", "SB", "0", "0"}));
  EXPECT_EQ(fields.directionCodes, (std::array<std::int32_t, 4>{1, 5, 0, 0}));
  EXPECT_EQ(fields.laneCounts, (std::array<std::int32_t, 2>{2, 1}));
  EXPECT_EQ(fields.laneConfigCode, "321123");
  EXPECT_EQ(fields.city, "");
  EXPECT_EQ(fields.tmgLanes, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
}

// "North-East" matches no direction, so the default "2-Way" stays. A single lane shows no second
// direction and writes "0" for it. With no configuration chosen, the code is "000000".
TEST(SelectionDialog, UnmatchedLaneNamesLeaveTheDefaultDirection) {
  test::SelectionStudyShape shape;
  shape.laneNames = {"North-East"};
  auto study = test::MakeSelectionStudy(shape);
  RangeSelectionDialog d(*study, ExportRange(kExportMndot, {{kKindVolume, 0}}),
                         SelectionDialogSetup(), nullptr);
  EXPECT_EQ(OdotDirection1List()[static_cast<std::size_t>(d.prn.odotDirection[0])].text, "2-Way");
  EXPECT_FALSE(d.View().odotSecondDirection);
  RangeSelection out;
  ExportFields fields;
  ASSERT_EQ(d.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.directionTexts[0], "2-Way");
  EXPECT_EQ(fields.directionTexts[1], "0");
  EXPECT_EQ(fields.laneConfigCode, "000000");
}

// The HDOT list keeps only lane names read as directions, leaving out "Lane 3". primaryDirection
// indexes that list, and the second slot is "0". INDOT shows two lists that default to POS and
// NEG.
TEST(SelectionDialog, HdotAndIndotDirectionLists) {
  test::SelectionStudyShape shape;
  shape.laneNames = {"Eastbound", "Westbound", "Lane 3"};
  auto study = test::MakeSelectionStudy(shape);
  RangeSelectionDialog hdot(*study, ExportRange(kExportHdot, {{kKindVolume, 0x1u}}),
                            SelectionDialogSetup(), nullptr);
  EXPECT_TRUE(hdot.View().primaryDirection);
  EXPECT_EQ(hdot.HdotDirections(), (std::vector<std::string>{"Eastbound", "Westbound"}));
  hdot.prn.primaryDirection = 1;
  RangeSelection out;
  ExportFields fields;
  ASSERT_EQ(hdot.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.directionTexts[0], "Westbound");
  EXPECT_EQ(fields.directionTexts[1], "0");

  RangeSelectionDialog indot(*study, ExportRange(kExportIndot, {{kKindVolume, 0x1u}}),
                             SelectionDialogSetup(), nullptr);
  EXPECT_EQ(indot.View().indotLists, 2);
  ASSERT_EQ(indot.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.directionTexts, (std::array<std::string, 4>{"POS", "NEG", "0", "0"}));
}

// Format 11 joins the custom text with the station. The filename options stay hidden until
// auto-generate is set. Earlier fields prefill the station, cut to 12 characters, and the city.
TEST(SelectionDialog, PrnFileNameFormatComesFromTheChosenEntry) {
  auto study = test::MakeSelectionStudy();
  SelectionDialogSetup setup;
  setup.exportSettings.prnFileFormat = 11;
  setup.exportSettings.customText = "Site";
  setup.exportSettings.customFormat.formatString = "%STATION%_%DIRTEXT%.txt";
  ExportFields earlier;
  earlier.stationNumber = "1234567890123";
  earlier.city = "Salem";
  RangeSelectionDialog d(*study, ExportRange(kExportPrn, {{kKindClass, 0x1u}}), setup, &earlier);
  EXPECT_EQ(d.prn.filenameFormatIndex, 11);
  EXPECT_FALSE(d.View().filenameOptions);
  d.prn.autoGenerateFilenames = true;
  EXPECT_TRUE(d.View().customText);
  EXPECT_FALSE(d.View().editCustomFormat);
  RangeSelection out;
  ExportFields fields;
  ASSERT_EQ(d.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(out.customFilenameFormat.formatString, "Site_%STATION%_%AUTOINC%.prn");
  EXPECT_EQ(fields.stationNumber, "123456789012");
  EXPECT_EQ(fields.city, "Salem");

  d.prn.filenameFormatIndex = kCustomFilenameFormatIndex;
  EXPECT_TRUE(d.View().editCustomFormat);
  // The editor renders a sample of the custom format with the edited dirText. SetCustomFormat
  // hands the edited format back, so Confirm writes both the string and dirText.
  FilenameFormatDialog editor = d.CustomFormatEditor(At(2023, 6, 5, 0, 0));
  editor.format().dirText[0] = "NORTH";
  EXPECT_EQ(editor.Sample(), "00123456_NORTH.txt");
  d.SetCustomFormat(editor.format());
  d.Confirm(out, &fields);
  EXPECT_EQ(out.customFilenameFormat.formatString, "%STATION%_%DIRTEXT%.txt");
  EXPECT_EQ(out.customFilenameFormat.dirText[0], "NORTH");
}

// Without auto-generate, the station field is disabled, and both the written station and the shown
// file name are empty.
TEST(SelectionDialog, GeocountsStationAndFileName) {
  test::SelectionStudyShape shape;
  shape.location = " Elm St  North ";
  auto study = test::MakeSelectionStudy(shape);
  RangeSelectionDialog d(*study, ExportRange(kExportGeocounts, {{kKindAxleVolume, 0x1u}}),
                         SelectionDialogSetup(), nullptr);
  EXPECT_TRUE(d.View().geocounts);
  EXPECT_FALSE(d.View().geocountsStationEnabled);
  d.geocounts.stationId = "A B";
  RangeSelection out;
  ExportFields fields;
  ASSERT_EQ(d.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.stationNumber, "");  // without "Auto-generate Filename"
  EXPECT_EQ(d.GeocountsFileNameShown(), "");

  d.geocounts.autoGenerateFilename = true;
  EXPECT_TRUE(d.View().geocountsStationEnabled);
  // Leaving the field strips spaces, and copying from the location strips every space from " Elm
  // St  North ". The file name joins the station, the aligned 07:15 start as YYYYMMDDhhmm, and 0.
  d.LeaveGeocountsStation();
  EXPECT_EQ(d.geocounts.stationId, "AB");
  d.CopyGeocountsStationFromLocation();
  EXPECT_EQ(d.geocounts.stationId, "ElmStNorth");
  EXPECT_EQ(d.GeocountsFileNameShown(), "ElmStNorth_202306010715_0.txt");
  d.Confirm(out, &fields);
  EXPECT_EQ(fields.stationNumber, "ElmStNorth");
}

// Both lanes' names feed the direction guess, and only the first matches. The padded location is
// trimmed into the station ID. schemeId and copiedFromId decide whether the scheme counts as FHWA.
class TmgDialog : public ::testing::Test {
 protected:
  std::unique_ptr<DeviceData> Study(int schemeId, int copiedFromId) {
    test::SelectionStudyShape shape;
    shape.laneNames = {"Northbound", "Up Hill"};
    shape.location = " 000123 ";
    shape.schemeId = schemeId;
    shape.copiedFromId = copiedFromId;
    return test::MakeSelectionStudy(shape);
  }
  SelectionDialogSetup OregonSetup() {
    SelectionDialogSetup setup;
    setup.exportSettings.stateFipsCode = IndexOf(StateFipsList(), "41 - Oregon");
    return setup;
  }
};

// Continue needs a direction for every lane, a functional class, restrictions and a nonzero state
// FIPS. The first lane is guessed as NB; the second stays at " - Select -".
TEST_F(TmgDialog, ContinueNeedsEveryChoiceAndAnFhwaScheme) {
  auto study = Study(1, 0);
  RangeSelectionDialog d(*study, ExportRange(kExportTmg, {{kKindVolume, 0x1u}}), OregonSetup(),
                         nullptr);
  OptionsView v = d.View();
  EXPECT_TRUE(v.tmg);
  EXPECT_TRUE(v.tmgFunctionalClass);
  EXPECT_TRUE(v.tmgRestrictions);
  EXPECT_EQ(v.tmgDirections, 2);
  EXPECT_FALSE(v.fhwaPanel);
  EXPECT_EQ(d.tmg.stationId, "000123");
  EXPECT_EQ(TmgDirectionList()[static_cast<std::size_t>(d.tmg.direction[0])].text, "NB");
  EXPECT_EQ(TmgDirectionList()[static_cast<std::size_t>(d.tmg.direction[1])].text, " - Select -");

  EXPECT_FALSE(d.ContinueEnabled());  // lane 2's direction, FC and restrictions missing
  d.tmg.direction[1] = IndexOf(TmgDirectionList(), "EB-WB or SE-NW combined");
  d.tmg.functionalClass = IndexOf(FunctionalClassList(), "1R - Rural Interstate");
  EXPECT_FALSE(d.ContinueEnabled());
  d.tmg.restrictions = IndexOf(RestrictionList(), "2 - Traffic counting device problem");
  EXPECT_TRUE(d.ContinueEnabled());
  d.tmg.stateFips = 0;
  EXPECT_FALSE(d.ContinueEnabled());
  d.tmg.stateFips = IndexOf(StateFipsList(), "41 - Oregon");
  d.tmg.lane[1] = 2;

  RangeSelection out;
  ExportFields fields;
  // The FIPS number and functional class come from the leading parts of their labels. Direction
  // codes and TMG lanes are filled for the two study lanes and -1 for the unused slots. Setting
  // lane[1] to 2 writes 2.
  ASSERT_EQ(d.Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(fields.stationNumber, "000123");
  EXPECT_EQ(fields.stateFipsCode, 41);
  EXPECT_EQ(fields.functionalClass, "1R");
  EXPECT_EQ(fields.restrictions, 2);
  EXPECT_EQ(fields.directionTexts,
            (std::array<std::string, 4>{"NB", "EB-WB or SE-NW combined", "0", "0"}));
  EXPECT_EQ(fields.directionCodes, (std::array<std::int32_t, 4>{1, 0, -1, -1}));
  EXPECT_EQ(fields.tmgLanes, (std::array<std::int32_t, 4>{1, 2, -1, -1}));
  EXPECT_EQ(out.exportType, kExportTmg);
}

// The vehicle list hides functional class and restrictions and does not need them for Continue.
// Confirm writes an empty class and 0 restrictions.
TEST_F(TmgDialog, VehicleListNeedsNoFunctionalClassOrRestrictions) {
  auto study = Study(1, 0);
  RangeSelectionDialog d(*study, ExportRange(kExportTmg, {{kKindVehicleList, 0}}), OregonSetup(),
                         nullptr);
  d.tmg.direction[1] = IndexOf(TmgDirectionList(), "SB");
  EXPECT_FALSE(d.View().tmgFunctionalClass);
  EXPECT_FALSE(d.View().tmgRestrictions);
  EXPECT_TRUE(d.ContinueEnabled());
  RangeSelection out;
  ExportFields fields;
  d.Confirm(out, &fields);
  EXPECT_EQ(fields.functionalClass, "");
  EXPECT_EQ(fields.restrictions, 0);
}

TEST_F(TmgDialog, OtherSchemesShowTheFhwaPanelAndBlockContinue) {
  struct Case {
    int schemeId;
    int copiedFromId;
    bool fhwa;
  };
  // Scheme 1, or any scheme copied from 1, counts as FHWA; schemes 2 and 0 do not. Setting
  // direction[1] leaves the scheme as the only thing that decides Continue.
  for (const Case c :
       {Case{1, 0, true}, Case{5000, 1, true}, Case{2, 0, false}, Case{0, 0, false}}) {
    auto study = Study(c.schemeId, c.copiedFromId);
    RangeSelectionDialog d(*study, ExportRange(kExportTmg, {{kKindVehicleList, 0}}), OregonSetup(),
                           nullptr);
    d.tmg.direction[1] = 1;
    EXPECT_EQ(d.View().fhwaPanel, !c.fhwa) << c.schemeId;
    EXPECT_EQ(d.ContinueEnabled(), c.fhwa) << c.schemeId;
  }
  // The message is pinned exactly, including the run of three spaces.
  EXPECT_EQ(selection_text::kFhwaRequired,
            "TMG classification exports require that you are using an FHWA classification "
            "scheme.  You currently do not have an FHWA   scheme selected.");
}

}  // namespace
}  // namespace owb
