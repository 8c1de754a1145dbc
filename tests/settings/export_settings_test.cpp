/*
 * Tests how export settings, report settings and the last export's agency fields are loaded from
 * and saved to a registry store under their own keys. Each test builds an in-memory store and
 * calls the Save and Load pairs with a shared RegistryErrors list, which collects only values of
 * the wrong type. It then compares whole records or reads single raw values by name. The raw reads
 * pin the value names and encodings the stored layout must keep: the numbered selection entries,
 * the older single selection bitmask and the custom filename subkey.
 */
#include "settings/export_settings.h"
#include "settings/last_export_fields.h"

#include <gtest/gtest.h>

#include "platform/memory_registry_store.h"
#include "settings/report_settings.h"

namespace owb {
namespace {

// Keys begin with a backslash; the error texts below quote the same path without it.
constexpr const char* kExporting = "\\SOFTWARE\\OrlentaWorkbench\\Exporting";
constexpr const char* kReporting = "\\SOFTWARE\\OrlentaWorkbench\\Reporting";
// The custom filename format lives in a subkey of the export key, so its raw values are read by
// this full subkey path.
constexpr const char* kCustom = "\\SOFTWARE\\OrlentaWorkbench\\Exporting\\CustomFilenameFormat";

TEST(ExportSettings, MissingKeyGivesTheDefaults) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  // Fields are set away from their defaults first, so the checks below show that loading from a
  // missing key resets the whole record instead of leaving it as it was.
  ExportSettings e;
  e.interval = 5;
  e.entries.push_back({1, 0});
  LoadExportSettings(e, store, kExporting, errors);
  EXPECT_EQ(e.interval, 60);
  EXPECT_EQ(e.exportType, 0);
  EXPECT_EQ(e.numAxleSpacings, 9);
  EXPECT_FALSE(e.runProgramAfterExport);
  EXPECT_TRUE(e.entries.empty());
  EXPECT_EQ(e.customFormat, CustomFilenameFormat());
  EXPECT_EQ(e, ExportSettings());

  ReportSettings r;
  // Report settings reset the same way: a week start of 3 must not survive the load.
  r.weekStart = 3;
  LoadReportSettings(r, store, kReporting, errors);
  EXPECT_EQ(r, ReportSettings());
  EXPECT_EQ(r.interval, 60);
  // A missing key or value is not an error; only values of the wrong type are reported.
  EXPECT_TRUE(errors.empty());
}

// Every field of both records is set away from its default, saved, then loaded into fresh records
// and compared, so a field that Save or Load skips fails the test.
TEST(ExportSettings, RoundTripOfEveryValue) {
  ExportSettings e;
  e.interval = 15;
  e.exportType = 12;
  e.timestampFormat = 2;
  e.prnSplitByDay = true;
  e.prnFileFormat = 16;
  e.customText = "Site";
  e.stateFipsCode = 41;
  e.numAxleSpacings = 4;
  e.column85thPercentile = true;
  e.columnMeanSpeed = true;
  e.runProgramAfterExport = true;
  e.runProgramAfterEachFile = true;
  e.programToRun = "/usr/bin/upload";
  e.programParameters = "--file \"%FILE%\"";
  // The first lane mask combines lane bits 0x1 and 0x2 with kLaneTotal; the raw read below shows
  // it stored as the signed 32-bit pattern of 0x80000003, that is -2147483645.
  e.entries = {{4, 0x1u | 0x2u | kLaneTotal}, {1, 0}, {128, 0x8u}};
  e.customFormat.formatString = "%STATION%_%YYYY%%MM%%DD%_%AUTOINC%.prn";
  e.customFormat.removeLeadingZeros = true;
  e.customFormat.dirText = {"N", "S", "E", "W"};
  e.customFormat.typeText = {"VOL", "CLS", "SPD", "ALL"};

  ReportSettings r;
  r.interval = 30;
  r.weekStart = 2;
  r.showComments = true;
  r.hideFilePath = true;
  r.column85thPercentile = true;
  r.columnMeanSpeed = true;
  r.entries = {{256, 0}, {8, kLaneTotal}};

  MemoryRegistryStore store;
  RegistryErrors errors;
  SaveExportSettings(e, store, kExporting, errors);
  SaveReportSettings(r, store, kReporting, errors);
  ExportSettings eBack;
  ReportSettings rBack;
  LoadExportSettings(eBack, store, kExporting, errors);
  LoadReportSettings(rBack, store, kReporting, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(eBack, e);
  EXPECT_EQ(rBack, r);

  // The names other programs and older versions read.
  EXPECT_EQ(store.ReadInt(kExporting, "NumExports").value, 3);
  // Entry names are numbered from 1, so the first entry's kind 4 is stored as ExportSelection1.
  EXPECT_EQ(store.ReadInt(kExporting, "ExportSelection1").value, 4);
  EXPECT_EQ(store.ReadInt(kExporting, "LaneSelection1").value,
            static_cast<std::int32_t>(0x80000003u));
  // Report entries use their own prefix under the report key; the second report entry {8,
  // kLaneTotal} stores its kind as 8.
  EXPECT_EQ(store.ReadInt(kReporting, "ReportSelection2").value, 8);
  EXPECT_TRUE(store.ReadBool(kExporting, "PRNSplitByDay").value);
  // Text names are 1-based too: typeText[2] is stored as TypeText3.
  EXPECT_EQ(store.ReadString(kCustom, "TypeText3").value, "SPD");
  EXPECT_TRUE(store.ReadBool(kCustom, "RemoveLeadingZeros").value);
}

// ConvertOldSelection turns the older single bitmask into a list of entries. Each row below pins
// one mapping. The rest of the test checks that Load uses it when only the old value exists, and
// that Save then deletes that value.
TEST(ExportSettings, OldSingleSelectionValueIsConvertedAndRemovedOnSave) {
  struct Case {
    std::int32_t bits;
    SelectionEntries entries;
  };
  // Traced from the rows: bits 4, 8 and 16 give kind 4 with lane bits 0x1, 0x2 and kLaneTotal, and
  // all three together give mask 0. Bits 32, 64 and 128 do the same for kind 8. Bits 1, 2, 256,
  // 512 and 1024 each add an entry with mask 0.
  const Case cases[] = {
      {4 + 8 + 16, {{4, 0}}},  // all class tables: no lane given
      {1 + 2, {{1, 0}, {2, 0}}},
      {4 + 16, {{4, 0x1u | kLaneTotal}}},
      {8, {{4, 0x2u}}},
      {1 + 4 + 32 + 64, {{1, 0}, {4, 0x1u}, {8, 0x1u | 0x2u}}},
      {32 + 64 + 128, {{8, 0}}},
      {256 + 512 + 1024, {{1, 0}, {1, 0}, {1, 0}}},
      {0, {}},
  };
  // The streamed bits name the failing row.
  for (const Case& c : cases) EXPECT_EQ(ConvertOldSelection(c.bits), c.entries) << c.bits;

  MemoryRegistryStore store;
  RegistryErrors errors;
  // Only the old single values are written, so Load has nothing else to read the selections from.
  store.WriteInt(kExporting, "ExportSelection", 4 + 8 + 16);
  store.WriteInt(kReporting, "ReportSelection", 1 + 32);
  ExportSettings e;
  ReportSettings r;
  LoadExportSettings(e, store, kExporting, errors);
  LoadReportSettings(r, store, kReporting, errors);
  EXPECT_EQ(e.entries, (SelectionEntries{{4, 0}}));
  // By the table above, 1+32 gives kind 1 with no lane and kind 8 with lane bit 0x1.
  EXPECT_EQ(r.entries, (SelectionEntries{{1, 0}, {8, 0x1u}}));

  // Saving writes the numbered entries and removes the old values, as the Missing reads below
  // confirm.
  SaveExportSettings(e, store, kExporting, errors);
  SaveReportSettings(r, store, kReporting, errors);
  EXPECT_EQ(store.ReadInt(kExporting, "ExportSelection").status, RegStatus::Missing);
  EXPECT_EQ(store.ReadInt(kReporting, "ReportSelection").status, RegStatus::Missing);
  EXPECT_EQ(store.ReadInt(kReporting, "NumReports").value, 2);
  EXPECT_EQ(store.ReadInt(kReporting, "ReportSelection2").value, 8);
  // The second report entry keeps lane mask 1, which came from bit 32.
  EXPECT_EQ(store.ReadInt(kReporting, "LaneSelection2").value, 1);
  // The result matches the first load because the old value is gone and only the numbered entries
  // are read now.
  LoadExportSettings(e, store, kExporting, errors);
  EXPECT_EQ(e.entries, (SelectionEntries{{4, 0}}));  // converted once, not twice
  EXPECT_TRUE(errors.empty());
}

// Numbered entries are read from 1 upward until an ExportSelection value is missing, even when
// NumExports promises more. A missing LaneSelection reads as 0.
TEST(ExportSettings, EntriesStopAtTheFirstMissingKindAndStayWithinTheSelection) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  store.WriteInt(kExporting, "NumExports", 4);
  store.WriteInt(kExporting, "ExportSelection1", 1);
  store.WriteInt(kExporting, "LaneSelection1", 3);
  store.WriteInt(kExporting, "ExportSelection2", 4);  // no lane mask stored: 0
  store.WriteInt(kExporting, "ExportSelection4", 8);  // after a gap: not read
  ExportSettings e;
  LoadExportSettings(e, store, kExporting, errors);
  EXPECT_EQ(e.entries, (SelectionEntries{{1, 3}, {4, 0}}));

  // A count from a damaged store never reads or keeps more than a selection holds.
  store.WriteInt(kExporting, "NumExports", 0x7fffffff);
  // More than kMaxSelectionEntries numbered entries are written, so only the cap, and never a gap,
  // can stop the reading.
  for (int n = 1; n <= kMaxSelectionEntries + 5; ++n) {
    store.WriteInt(kExporting, "ExportSelection" + std::to_string(n), 1);
  }
  // An old single value is present as well. It is ignored while the count is positive: the load
  // below yields kMaxSelectionEntries entries, not the two that 1+2 converts to.
  store.WriteInt(kExporting, "ExportSelection", 1 + 2);
  LoadExportSettings(e, store, kExporting, errors);
  EXPECT_EQ(e.entries.size(), static_cast<std::size_t>(kMaxSelectionEntries));
  // A negative count reads no numbered entries, and the load falls back to converting the old
  // value 1+2 into {1,0},{2,0}.
  store.WriteInt(kExporting, "NumExports", -4);
  LoadExportSettings(e, store, kExporting, errors);
  EXPECT_EQ(e.entries, (SelectionEntries{{1, 0}, {2, 0}}));
  EXPECT_TRUE(errors.empty());
}

// A value of the wrong type is appended to errors in the order it is read and leaves its field at
// the default. Values of the right type beside it still load.
TEST(ExportSettings, WrongTypesAreReportedAndKeepTheirDefaults) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  store.WriteString(kExporting, "Interval", "15 Min");
  store.WriteInt(kExporting, "ExportType", 2);
  store.WriteInt(kExporting, "PRNSplitByDay", 1);  // booleans kept as integers read as such
  store.WriteDouble(kCustom, "FormatString", 1.5);
  store.WriteString(kReporting, "ShowComments", "yes");
  ExportSettings e;
  ReportSettings r;
  LoadExportSettings(e, store, kExporting, errors);
  LoadReportSettings(r, store, kReporting, errors);
  // The three errors are the string Interval, the double FormatString in the custom subkey and the
  // string ShowComments; the integer PRNSplitByDay is accepted.
  ASSERT_EQ(errors.size(), 3u);
  // The message quotes the full path without its leading backslash, then names the stored type and
  // the expected type.
  EXPECT_EQ(errors[0],
            "registry value \"SOFTWARE\\OrlentaWorkbench\\Exporting\\Interval\" holds a string, "
            "expected a 32-bit integer");
  EXPECT_NE(errors[1].find("CustomFilenameFormat\\FormatString\" holds a double, expected a "
                           "string"),
            std::string::npos);
  EXPECT_NE(errors[2].find("Reporting\\ShowComments"), std::string::npos);
  EXPECT_EQ(e.interval, 60);
  EXPECT_EQ(e.exportType, 2);
  EXPECT_TRUE(e.prnSplitByDay);
  // The custom filename format string keeps its empty default.
  EXPECT_EQ(e.customFormat.formatString, "");
  EXPECT_FALSE(r.showComments);
}

}  // namespace
}  // namespace owb

namespace owb {
namespace {

// The agency fields of the last export a person chose, kept for the batch.
TEST(LastExportFields, RoundTripOfEveryValue) {
  ExportFields f;
  f.stationNumber = "000123";
  f.idNumber = "77";
  f.city = "Salem";
  f.county = "Marion";
  f.locationData = "Elm St";
  f.directionTexts = {"NB", "SB", "0", "0"};
  f.directionCodes = {1, 5, 0, 0};
  f.laneCounts = {2, 1};
  f.laneConfigCode = "120000";
  f.tmgLanes = {1, 2, -1, -1};
  f.stateFipsCode = 41;
  f.restrictions = 3;
  f.functionalClass = "3U";
  MemoryRegistryStore store;
  RegistryErrors errors;
  // LastExportFieldsKey drops the root's leading backslash and appends the Exporting and
  // LastExportFields subkeys, as the next check pins.
  const std::string key = LastExportFieldsKey("\\SOFTWARE\\OrlentaWorkbench");
  EXPECT_EQ(key, "SOFTWARE\\OrlentaWorkbench\\Exporting\\LastExportFields");
  SaveExportFields(f, store, key, errors);
  ExportFields back;
  LoadExportFields(back, store, key, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(back, f);
  // TMG lanes are stored 1-based: tmgLanes[1] becomes TMGLane2.
  EXPECT_EQ(store.ReadInt(key, "TMGLane2").value, 2);

  // Nothing stored: the fields stay as they were.
  ExportFields none;
  LoadExportFields(none, store, "\\SOFTWARE\\Other", errors);
  EXPECT_EQ(none, ExportFields{});
}

}  // namespace
}  // namespace owb
