// The export and report ranges as they start from the stored settings, and the PRN file name
// formats.

#include "settings/range_selection.h"

#include <gtest/gtest.h>

#include "exports/kind_grid.h"
#include "exports/range_selection_dialog.h"
#include "exports/selection_study.h"
#include "platform/memory_registry_store.h"

namespace owb {
namespace {

// Dirtying several fields and then calling Reset must give a value equal to a default-constructed
// RangeSelection. The field checks pin those defaults: a 60-minute interval, a factor of 1.0, no
// entries, a zero start and an empty custom format.
TEST(RangeSelection, ResetGivesTheDocumentedStart) {
  RangeSelection range;
  range.interval = 5;
  range.entries.push_back({kKindClass, 3});
  range.aadtCorrectionFactor = 2.5;
  range.customFilenameFormat.formatString = "x";
  range.Reset();
  EXPECT_EQ(range, RangeSelection());
  EXPECT_EQ(range.interval, 60);
  EXPECT_EQ(range.aadtCorrectionFactor, 1.0);
  EXPECT_TRUE(range.entries.empty());
  EXPECT_EQ(range.start.value(), 0u);
  EXPECT_EQ(range.customFilenameFormat, CustomFilenameFormat());
}

// LoadExportRange copies only the export values. weekStart is set to 3 before the load and is
// still 3 afterwards, so report values survive it.
TEST(RangeSelection, ExportRangeTakesTheExportSettings) {
  ExportSettings s;
  s.interval = 15;
  s.exportType = kExportTmg;
  s.timestampFormat = 2;
  s.prnSplitByDay = true;
  s.column85thPercentile = true;
  s.columnMeanSpeed = true;
  s.runProgramAfterExport = true;
  s.runProgramAfterEachFile = true;
  s.programToRun = "/usr/bin/upload";
  s.programParameters = "%F";
  // The second entry's mask joins the first lane bit with kLaneTotal, so the copy check at the
  // entries comparison covers a combined mask as well as a zero one.
  s.entries = {{kKindVolume, 0}, {kKindClass, 0x1u | kLaneTotal}};
  // With predefined index 4, the custom text "Site" is built into the predefined format. The
  // stored customFormat string "stored" is therefore not what the range receives.
  s.prnFileFormat = 4;
  s.customText = "Site";
  s.customFormat.formatString = "stored";

  RangeSelection range;
  range.weekStart = 3;  // not an export value: kept
  LoadExportRange(range, s);
  EXPECT_EQ(range.interval, 15);
  EXPECT_EQ(range.exportType, kExportTmg);
  EXPECT_EQ(range.timestampFormat, 2);
  EXPECT_TRUE(range.splitByDay);
  EXPECT_TRUE(range.column85thPercentile);
  EXPECT_TRUE(range.columnMeanSpeed);
  EXPECT_TRUE(range.runProgramAfterExport);
  EXPECT_TRUE(range.runProgramAfterEachFile);
  EXPECT_EQ(range.programToRun, "/usr/bin/upload");
  EXPECT_EQ(range.programParameters, "%F");
  EXPECT_EQ(range.entries, s.entries);
  EXPECT_EQ(range.weekStart, 3);
  EXPECT_EQ(range.customFilenameFormat.formatString, "Site_%YY%%MM%%DD%_%AUTOINC%.prn");

  // Only the custom index takes the stored customFormat whole, so the equality also covers
  // removeLeadingZeros and every other field of the format.
  s.prnFileFormat = kCustomFilenameFormatIndex;
  s.customFormat.removeLeadingZeros = true;
  LoadExportRange(range, s);
  EXPECT_EQ(range.customFilenameFormat, s.customFormat);
}

TEST(RangeSelection, ReportRangeTakesTheReportSettings) {
  ReportSettings s;
  s.interval = 30;
  s.weekStart = 2;
  s.showComments = true;
  s.hideFilePath = true;
  s.column85thPercentile = true;
  s.entries = {{kKindWeeklyVolume, 0}};
  RangeSelection range;
  // A report load must not touch export values, which is why exportType is still kExportPrn
  // afterwards.
  range.exportType = kExportPrn;  // not a report value: kept
  LoadReportRange(range, s);
  EXPECT_EQ(range.interval, 30);
  EXPECT_EQ(range.weekStart, 2);
  EXPECT_TRUE(range.showComments);
  EXPECT_TRUE(range.hideFilePath);
  EXPECT_TRUE(range.column85thPercentile);
  // columnMeanSpeed is never set in ReportSettings, so the load leaves it false.
  EXPECT_FALSE(range.columnMeanSpeed);
  EXPECT_EQ(range.entries, s.entries);
  EXPECT_EQ(range.exportType, kExportPrn);
}

TEST(RangeSelection, PredefinedFilenameFormats) {
  struct Case {
    std::int32_t index;
    const char* expected;
  };
  // Indexes 17 and -1 are both outside the predefined table and give "INVALIDFORMAT.prn". The
  // other cases show where the third argument "Main" is placed as literal text.
  const Case cases[] = {
      {0, "%YY%%MM%%DD%_%AUTOINC%.prn"},
      {1, "%YY%%MM%%DD%_%STATION%_%AUTOINC%.prn"},
      {3, "Main_%AUTOINC%.prn"},
      {6, "Main_%YY%%MM%%DD%_%STATION%_%IDNUM%_%AUTOINC%.prn"},
      {7, "%YY%%MM%%DD%_Main_%AUTOINC%.prn"},
      {9, "%YY%%MM%%DD%_%STATION%_%IDNUM%_Main_%AUTOINC%.prn"},
      {12, "%STATION%_%IDNUM%_%AUTOINC%.prn"},
      {15, "Main_%IDNUM%_%AUTOINC%.prn"},
      {17, "INVALIDFORMAT.prn"},
      {-1, "INVALIDFORMAT.prn"},
  };
  for (const Case& c : cases) {
    CustomFilenameFormat f;
    SetPredefinedFilenameFormat(f, c.index, "Main");
    EXPECT_EQ(f.formatString, c.expected) << c.index;
  }
  CustomFilenameFormat custom;
  custom.formatString = "%STATION%-%DIRTEXT%";
  custom.dirText[0] = "NB";
  const CustomFilenameFormat before = custom;
  // The custom index leaves the format untouched, dirText included, so a user's own format
  // survives.
  SetPredefinedFilenameFormat(custom, kCustomFilenameFormatIndex, "Main");
  EXPECT_EQ(custom, before);

  const auto names = PredefinedFilenameFormatNames();
  // The name list holds 17 entries and ends with the custom label, which is shown after the
  // predefined names.
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(names[0], "<YYMMDD>_<###>");
  EXPECT_EQ(names[9], "<YYMMDD>_<Station>_<ID>_<Text>_<###>");
  EXPECT_EQ(names[16], "- CUSTOM FILENAME FORMAT -");
}

// An old single-value class selection of lane 1, lane 2 and the total means "every class
// table": it reaches the grid as every class row checked, and comes back as one entry.
TEST(RangeSelection, OldStyleClassSelectionChecksEveryClassRow) {
  // The in-memory store stands in for the registry; LoadExportSettings reads "ExportSelection"
  // from it under this key.
  MemoryRegistryStore store;
  const std::string key = "\\SOFTWARE\\OrlentaWorkbench\\Exporting";
  store.WriteInt(key, "ExportSelection", 4 + 8 + 16);
  RegistryErrors errors;
  ExportSettings settings;
  LoadExportSettings(settings, store, key, errors);
  RangeSelection range;
  LoadExportRange(range, settings);
  // The old combined value becomes a single class entry with mask 0.
  ASSERT_EQ(range.entries, (SelectionEntries{{kKindClass, 0}}));

  auto study = test::MakeSelectionStudy();
  SelectionDialogSetup setup;
  RangeSelectionDialog dialog(*study, range, setup, nullptr);
  // The dialog expands that mask-0 class entry into checked rows. For the default selection study,
  // this gives the lanes 1 and 2 bits plus kLaneTotal.
  EXPECT_EQ(dialog.grid().Entries(), (SelectionEntries{{kKindClass, 0x1u | 0x2u | kLaneTotal}}));
}

}  // namespace
}  // namespace owb
