// The export command's file naming: the multiple-file dialog, the single-file save, the folder
// only types, extensions and filters, and the messages before and after an export.

#include "exports/multiple_file_names.h"

#include <gtest/gtest.h>

#include <set>

#include "exports/export_destination.h"
#include "exports/export_messages.h"
#include "exports/export_types.h"
#include "exports/lane_section.h"
#include "exports/selection_study.h"
#include "support/scripted_prompt.h"

namespace owb {
namespace {

// A fixed clock for the dialogs. The default base is built from it as 2023-06-05_0812, date then
// hours and minutes, without the seconds.
const QVDateTime kNow = QVDateTime::FromParts(2023, 6, 5, 8, 12, 40);

using test::ScriptedPrompt;

// The range starts on 1 June 2023. The TMG default name takes its month and year, 062023, from
// this start.
RangeSelection Range(SelectionEntries entries) {
  RangeSelection r;
  r.entries = std::move(entries);
  r.start = QVDateTime::FromParts(2023, 6, 1);
  return r;
}

// The names of the dialog's rows, in row order.
std::vector<std::string> Names(const MultipleFileNames& d) {
  std::vector<std::string> names;
  for (const ExportFileRow& row : d.rows()) names.push_back(row.name);
  return names;
}

TEST(MultipleFileNames, CsvAndOtherModeNamesOfTwoDirections) {
  auto study = test::MakeSelectionStudy();
  // A class entry on lanes 1 and 2 gives one row per lane. CSV names end in the lane name and
  // -CLS, and WSDOT names in the direction abbreviation with no kind suffix.
  const RangeSelection range = Range({{kKindClass, 0x1u | 0x2u}});
  MultipleFileNames csv(*study, range, kExportCsv, "/exports", kNow);
  EXPECT_EQ(csv.base(), "2023-06-05_0812");
  EXPECT_EQ(Names(csv), (std::vector<std::string>{"2023-06-05_0812-Northbound-CLS",
                                                  "2023-06-05_0812-Southbound-CLS"}));
  EXPECT_EQ(csv.rows()[0].type, "Classes, Northbound");
  EXPECT_EQ(csv.Hint(), kCsvExtensionHint);

  MultipleFileNames other(*study, range, kExportWsdot, "/exports", kNow);
  EXPECT_EQ(Names(other), (std::vector<std::string>{"2023-06-05_0812-NB", "2023-06-05_0812-SB"}));
  EXPECT_EQ(other.Hint(), kOtherExtensionHint);
}

TEST(MultipleFileNames, RowsFollowTheEntriesWithTheirSuffixes) {
  test::SelectionStudyShape shape;
  shape.laneNames = {"East Bound", "Up Hill"};
  auto study = test::MakeSelectionStudy(shape);
  // Volume and axle volume give one row whatever their mask. Speed gives one row per selected lane
  // plus Total. A gap entry with mask 0 gives a row for each lane of the study and one for the
  // total. Each list and the all-in-one give one row.
  const RangeSelection range = Range({{kKindVolume, 0x3u},
                                      {kKindAxleVolume, 0},
                                      {kKindSpeed, 0x2u | kLaneTotal},
                                      {kKindGap, 0},
                                      {kKindVehicleList, 0},
                                      {kKindHoseHitList, 0},
                                      {kKindAllInOne, 0}});
  MultipleFileNames csv(*study, range, kExportCsv, "", kNow);
  std::vector<std::string> types;
  for (const ExportFileRow& row : csv.rows()) types.push_back(row.type);
  EXPECT_EQ(types,
            (std::vector<std::string>{"Volume", "Axle Volume", "Speeds, Up Hill", "Speeds, Total",
                                      "Gaps, East Bound", "Gaps, Up Hill", "Gaps, Total",
                                      "Vehicle List", "Hose Hit List", "All-In-One"}));
  const std::string b = "2023-06-05_0812";
  EXPECT_EQ(Names(csv),
            (std::vector<std::string>{b + "-VOL", b + "-VOLAXL", b + "-Up Hill-SPD",
                                      b + "-Total-SPD", b + "-East Bound-GAP", b + "-Up Hill-GAP",
                                      b + "-Total-GAP", b + "-TIMVEH", b + "-TIMAXL", b + "-ALL"}));
  // In WSDOT names East Bound becomes EB while Up Hill and Total keep their full text. Kinds with
  // a single row take the bare base.
  MultipleFileNames other(*study, range, kExportWsdot, "", kNow);
  EXPECT_EQ(Names(other), (std::vector<std::string>{b, b, b + "-Up Hill", b + "-Total", b + "-EB",
                                                    b + "-Up Hill", b + "-Total", b, b, b}));
}

TEST(MultipleFileNames, ANewBaseRenamesTheRows) {
  auto study = test::MakeSelectionStudy();
  MultipleFileNames d(*study, Range({{kKindVolume, 0}, {kKindAxleVolume, 0}, {kKindAllInOne, 0}}),
                      kExportCsv, "", kNow);
  // A name that begins with the old base keeps its rest after the new base, giving
  // site4-everything. A name without that base, like mine, gets the new base put in front without
  // a dash, giving site4mine.
  ASSERT_TRUE(d.SetName(1, "mine"));
  ASSERT_TRUE(d.SetName(2, "2023-06-05_0812-everything"));
  d.SetBase("site4");
  EXPECT_EQ(Names(d), (std::vector<std::string>{"site4-VOL", "site4mine", "site4-everything"}));
  EXPECT_TRUE(d.SaveEnabled());

  // An empty base empties every name and disables saving. The next base brings back the default
  // suffixes, so the names typed before are lost.
  d.SetBase("");
  EXPECT_EQ(Names(d), (std::vector<std::string>{"", "", ""}));
  EXPECT_FALSE(d.SaveEnabled());
  d.SetBase("again");
  EXPECT_EQ(Names(d), (std::vector<std::string>{"again-VOL", "again-VOLAXL", "again-ALL"}));
}

TEST(MultipleFileNames, TypedNamesAreTrimmedAndRefusedWhenUnusable) {
  auto study = test::MakeSelectionStudy();
  MultipleFileNames d(*study, Range({{kKindVolume, 0}}), kExportCsv, "", kNow);
  // Spaces are trimmed and one trailing .csv is removed, so a.csv.csv keeps a.csv.
  EXPECT_TRUE(d.SetName(0, "  counts.csv "));
  EXPECT_EQ(d.rows()[0].name, "counts");
  EXPECT_TRUE(d.SetName(0, "a.csv.csv"));
  EXPECT_EQ(d.rows()[0].name, "a.csv");
  // Each refused name leaves the previous name in place. The refused names include those that are
  // empty after trimming or after removing the extension, and those that hold a slash or are a
  // parent folder.
  for (const char* bad : {"", "   ", ".csv", "../x", "a/b", ".."}) {
    EXPECT_FALSE(d.SetName(0, bad)) << bad;
    EXPECT_EQ(d.rows()[0].name, "a.csv");
  }
  // A row index beyond the rows is refused.
  EXPECT_FALSE(d.SetName(5, "x"));
}

TEST(MultipleFileNames, BaseListHoldsTheStudyTextsMadeFitForNames) {
  test::SelectionStudyShape shape;
  // Slashes in the location become dashes while its dots stay. The base list holds the time base,
  // the location and the unit id, in that order.
  shape.location = "../Main/5th";
  auto study = test::MakeSelectionStudy(shape);
  study->identity.unitId = "U7";
  MultipleFileNames d(*study, Range({{kKindVolume, 0}}), kExportCsv, "", kNow);
  EXPECT_EQ(d.baseList(), (std::vector<std::string>{"2023-06-05_0812", "..-Main-5th", "U7"}));
  d.SetBase(d.baseList()[1]);
  EXPECT_EQ(d.rows()[0].name, "..-Main-5th-VOL");
  // A typed base gets the same slash replacement.
  d.SetBase("a/b");
  EXPECT_EQ(d.rows()[0].name, "a-b-VOL");
}

TEST(MultipleFileNames, SaveFormsTheFilesAndAsksBeforeOverwriting) {
  auto study = test::MakeSelectionStudy();
  const RangeSelection range = Range({{kKindVolume, 0x1u}, {kKindClass, 0x2u | kLaneTotal}});
  MultipleFileNames d(*study, range, kExportCsv, "", kNow);
  // The folder is trimmed, as lastDir and files.directory() show below.
  d.SetDirectory("  /data/out  ");
  std::set<std::string> existing;
  // The existence check is a set of full paths, so the test decides which files exist.
  auto exists = [&existing](const std::string& p) { return existing.count(p) > 0; };

  FilenameSelection files;
  std::string lastDir;
  ScriptedPrompt yes(PromptAnswer::Yes);
  // Three files: the volume file for lane 1 and the class files for lane 2 and the total. Each
  // name gets .csv. With no existing file there is no prompt.
  ASSERT_EQ(d.Accept(files, lastDir, yes, exists), 3);
  EXPECT_TRUE(yes.titles.empty());
  EXPECT_EQ(lastDir, "/data/out");
  EXPECT_EQ(files.directory(), "/data/out");
  const std::string b = "2023-06-05_0812";
  // CSV class files carry their section: 2 for lane 2, 5 for the total.
  EXPECT_EQ(files.nodes(), (std::vector<FilenameNode>{{b + "-VOL.csv", kKindVolume, 0x1u},
                                                      {b + "-Southbound-CLS.csv", kKindClass, 2},
                                                      {b + "-Total-CLS.csv", kKindClass, 5}}));

  // One existing file gives a single prompt for the whole set. Answering No returns 0 and adds no
  // file.
  existing.insert("/data/out/" + b + "-Total-CLS.csv");
  ScriptedPrompt no(PromptAnswer::No);
  FilenameSelection declined;
  EXPECT_EQ(d.Accept(declined, lastDir, no, exists), 0);
  EXPECT_EQ(declined.Count(), 0);
  ASSERT_EQ(no.titles.size(), 1u);
  EXPECT_EQ(no.titles[0], "Overwrite files?");
  EXPECT_EQ(no.texts[0],
            "One or more of these files already exist!  Would you like to overwrite them?");
  // Answering Yes writes the same three files after one prompt.
  EXPECT_EQ(d.Accept(files, lastDir, yes, exists), 3);
  EXPECT_EQ(yes.titles.size(), 1u);
}

TEST(MultipleFileNames, WsdotFilesCarryALaneMaskAndTheirKindsExtension) {
  auto study = test::MakeSelectionStudy();
  const RangeSelection range =
      Range({{kKindVolume, 0x3u}, {kKindClass, 0x1u | 0x2u}, {kKindSpeed, 0x2u}});
  MultipleFileNames d(*study, range, kExportWsdot, "/w", kNow);
  FilenameSelection files;
  std::string lastDir;
  ScriptedPrompt yes(PromptAnswer::Yes);
  // Four files: a volume file for lanes 1 and 2 together with the bare base, and one file for each
  // class lane. WSDOT values are lane masks, not sections.
  ASSERT_EQ(d.Accept(files, lastDir, yes, [](const std::string&) { return false; }), 4);
  const std::string b = "2023-06-05_0812";
  EXPECT_EQ(files.nodes(), (std::vector<FilenameNode>{{b + ".vol", kKindVolume, 0x3u},
                                                      {b + "-NB.cls", kKindClass, 0x1u},
                                                      {b + "-SB.cls", kKindClass, 0x2u},
                                                      {b + "-SB.spd", kKindSpeed, 0x2u}}));
}

// The lowest lane bit gives the section, so 0x6 (lanes 2 and 3) is 2. The total alone is 5, and
// the total with a lane takes that lane. Mask 0 and 0x10 give 0, and sections 0 and 6 map back to
// 0.
TEST(LaneSection, MasksAndSectionsConvertByTheLowestLane) {
  struct MaskCase {
    std::uint32_t mask;
    std::int32_t section;
  };
  const MaskCase masks[] = {{0x1u, 1}, {0x4u, 3},       {0x8u, 4},
                            {0x6u, 2}, {kLaneTotal, 5}, {0x2u | kLaneTotal, 2},
                            {0, 0},    {0x10u, 0}};
  for (const MaskCase& c : masks) EXPECT_EQ(SectionOfLaneMask(c.mask), c.section) << c.mask;
  const std::uint32_t sections[] = {0, 0x1u, 0x2u, 0x4u, 0x8u, kLaneTotal, 0};
  for (std::int32_t s = 0; s <= 6; ++s) EXPECT_EQ(LaneMaskOfSection(s), sections[s]) << s;

  // Only the CSV class, speed and gap writers read a section.
  EXPECT_EQ(FileValueFromLaneMask(kExportCsv, kKindClass, 0x4u), 3u);
  EXPECT_EQ(FileValueFromLaneMask(kExportCsv, kKindGap, kLaneTotal), 5u);
  // The all-in-one kind and every TMG kind keep the mask as it is. For WSDOT, FromSection turns
  // section 3 back into mask 0x4.
  EXPECT_EQ(FileValueFromLaneMask(kExportCsv, kKindAllInOne, 0x4u), 0x4u);
  EXPECT_EQ(FileValueFromLaneMask(kExportTmg, kKindClass, 0x4u), 0x4u);
  EXPECT_EQ(FileValueFromSection(kExportWsdot, kKindSpeed, 3), 0x4u);
  EXPECT_EQ(FileValueFromSection(kExportCsv, kKindSpeed, 3), 3u);
}

TEST(ExportDestination, EachTypeGoesWhereItsExporterNeedsIt) {
  auto study = test::MakeSelectionStudy();
  const RangeSelection one = Range({{kKindClass, 0x1u}});
  const RangeSelection two = Range({{kKindClass, 0x1u | kLaneTotal}});
  const RangeSelection none = Range({});
  ExportFields noStation;
  ExportFields station;
  station.stationNumber = "S1";
  using D = ExportDestination;
  // CSV chooses one file for a single class section, several for a lane plus the total, and none
  // for an empty range. PDF stays a single file with two sections. Geocounts goes to a folder only
  // when a station number is set, and every PRN-based type always goes to a folder.
  EXPECT_EQ(ChooseExportDestination(kExportCsv, *study, one, noStation), D::SingleFile);
  EXPECT_EQ(ChooseExportDestination(kExportCsv, *study, two, noStation), D::MultipleFiles);
  EXPECT_EQ(ChooseExportDestination(kExportCsv, *study, none, noStation), D::None);
  EXPECT_EQ(ChooseExportDestination(kExportWsdot, *study, two, noStation), D::MultipleFiles);
  EXPECT_EQ(ChooseExportDestination(kExportPdf, *study, two, noStation), D::SingleFile);
  EXPECT_EQ(ChooseExportDestination(kExportTmg, *study, one, station), D::SingleFile);
  EXPECT_EQ(ChooseExportDestination(kExportGeocounts, *study, one, noStation), D::SingleFile);
  EXPECT_EQ(ChooseExportDestination(kExportGeocounts, *study, one, station), D::Folder);
  for (std::int32_t t : {kExportPrn, kExportConnDot, kExportFdot, kExportHdot, kExportIndot,
                         kExportOdot, kExportMndot, kExportNysdot}) {
    EXPECT_EQ(ChooseExportDestination(t, *study, two, noStation), D::Folder) << t;
  }
}

TEST(SingleFile, TmgOffersItsStationNameAndTheFileKeepsTheFirstEntry) {
  RangeSelection range = Range({{kKindVolume, 0x2u}});
  ExportFields fields;
  fields.stateFipsCode = 41;
  fields.stationNumber = "000123";
  const SingleFileDialog d = SingleFileDialogFor(kExportTmg, range, fields, "/last");
  EXPECT_EQ(d.title, "Export Data As...");
  // The TMG default name joins FIPS code 41, station 000123 and the range start's month and year,
  // with the volume extension.
  EXPECT_EQ(d.defaultName, "41000123062023.vol");
  EXPECT_EQ(d.initialDirectory, "/last");
  EXPECT_EQ(d.filter, "VOL Files (*.vol)|*.vol");

  FilenameSelection files;
  std::string lastDir;
  ScriptedPrompt yes(PromptAnswer::Yes);
  auto none = [](const std::string&) { return false; };
  // Given without an extension, the path gets .vol, and its folder becomes lastDir. No file
  // exists, so there is no prompt.
  ASSERT_TRUE(
      AcceptSingleFile("/out/41000123062023", d, kExportTmg, range, files, lastDir, yes, none));
  EXPECT_EQ(lastDir, "/out");
  EXPECT_EQ(files.nodes(), (std::vector<FilenameNode>{{"41000123062023.vol", kKindVolume, 0x2u}}));
  EXPECT_TRUE(yes.titles.empty());

  // Slashes in the station number become dashes here as well.
  fields.stationNumber = "../x";
  EXPECT_EQ(TmgDefaultFileName(fields.stateFipsCode, fields.stationNumber, range.start, "cla"),
            "41..-x062023.cla");
}

TEST(SingleFile, CsvClassFileGetsTheSectionOfItsLowestLane) {
  RangeSelection range = Range({{kKindClass, 0x2u | kLaneTotal}});
  const SingleFileDialog d = SingleFileDialogFor(kExportCsv, range, ExportFields(), "");
  EXPECT_EQ(d.filter, "Comma Separated Values (*.csv)|*.csv");
  EXPECT_EQ(d.defaultName, "");
  FilenameSelection files;
  std::string lastDir = "/before";
  ScriptedPrompt no(PromptAnswer::No);
  auto exists = [](const std::string& p) { return p == "/out/site.CSV"; };
  // The user declines to overwrite: nothing to export, the last directory stays.
  EXPECT_FALSE(AcceptSingleFile("/out/site.CSV", d, kExportCsv, range, files, lastDir, no, exists));
  ASSERT_EQ(no.titles.size(), 1u);
  EXPECT_EQ(no.titles[0], "Overwrite file?");
  EXPECT_EQ(no.texts[0], "A file already exists with that name!  Would you like to overwrite it?");
  EXPECT_EQ(files.Count(), 0);
  EXPECT_EQ(lastDir, "/before");

  ASSERT_TRUE(AcceptSingleFile("/out/site", d, kExportCsv, range, files, lastDir, no, exists));
  // The class entry on lane 2 and the total gets section 2, that of its lowest lane.
  EXPECT_EQ(files.nodes(), (std::vector<FilenameNode>{{"site.csv", kKindClass, 2}}));
  // A tab in the name is refused.
  EXPECT_FALSE(AcceptSingleFile("/out/a\tb", d, kExportCsv, range, files, lastDir, no, exists));
}

TEST(Geocounts, FileNameTakesTheFirstFreeNumber) {
  const QVDateTime first = QVDateTime::FromParts(2024, 5, 6, 7, 15);
  // The name is the station, then the start as year, month, day, hours and minutes, then a number.
  EXPECT_EQ(GeocountsFileName("ST12", first, 0), "ST12_202405060715_0.txt");
  std::set<std::string> existing = {"/g/ST12_202405060715_0.txt", "/g/ST12_202405060715_1.txt"};
  auto exists = [&existing](const std::string& p) { return existing.count(p) > 0; };
  // Numbers 0 and 1 already exist in /g, so counting up from 0 gives 2.
  EXPECT_EQ(FreeGeocountsFileName("/g", "ST12", first, exists), "ST12_202405060715_2.txt");
  // Station numbers with a slash still give a name without one.
  for (const char* station : {"../x", "a/b"}) {
    const std::string name = FreeGeocountsFileName("/g", station, first, exists);
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
}

TEST(ExportTypes, ExtensionsAndFiltersPerTypeAndKind) {
  struct Case {
    std::int32_t type;
    std::int32_t kind;
    const char* ext;
    const char* filter;
  };
  const Case cases[] = {
      {kExportCsv, kKindSpeed, "csv", "Comma Separated Values (*.csv)|*.csv"},
      {kExportPdf, kKindClass, "pdf", "PDF Files (*.pdf)|*.pdf"},
      {kExportGeocounts, kKindVehicleList, "txt", "TXT Files (*.txt)|*.txt"},
      {kExportWsdot, kKindVolume, "vol", "Volume File (*.vol)|*.vol"},
      {kExportWsdot, kKindClass, "cls", "Class File (*.cls)|*.cls"},
      {kExportWsdot, kKindHoseHitList, "tsh", "Hose Hit List File (*.tsh)|*.tsh"},
      {kExportWsdot, kKindWeeklyVolume, "wk", "Weekly File (*.wk)|*.wk"},
      {kExportWsdot, kKindSpeedEnforcement, "spe", "Speed Enforcement File (*.spe)|*.spe"},
      {kExportTmg, kKindAxleVolume, "vol", "VOL Files (*.vol)|*.vol"},
      {kExportTmg, kKindClass, "cla", "CLA Files (*.cla)|*.cla"},
      {kExportTmg, kKindSpeed, "spd", "SPD Files (*.spd)|*.spd"},
      {kExportTmg, kKindVehicleList, "ivr", "IVR Files (*.ivr)|*.ivr"},
      {kExportPrn, kKindVolume, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportExtension(c.type, c.kind), c.ext) << c.type << "/" << c.kind;
    EXPECT_EQ(SaveDialogFilter(c.type, c.kind), c.filter) << c.type << "/" << c.kind;
  }
  std::vector<std::string_view> names;
  // The offered types in the order the menu lists them, twelve in all.
  for (const ExportTypeInfo& t : OfferedExportTypes()) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "CSV, Standard", "Geocounts", "PDF", "PRN, Standard",
                       "TMG 2022 Pipe-delimited", "ConnDOT (PRN)", "FDOT (PRN)", "HDOT (PRN)",
                       "INDOT (PRN)", "MnDOT (MS2 PRN)", "ODOT (MS2 PRN)", "WSDOT (GK Export)"}));
}

TEST(ExportMessages, NoDataAndAFailedProgramAreTold) {
  auto study = test::MakeSelectionStudy();
  ScriptedPrompt ok(PromptAnswer::Ok);
  EXPECT_TRUE(CheckStudyCanBeExported(*study, ok));
  EXPECT_TRUE(ok.titles.empty());
  // With no binned data the check fails and shows "Unit has no data!".
  study->derived.binnedData.Clear();
  EXPECT_FALSE(CheckStudyCanBeExported(*study, ok));
  // Results 0 and -1 show nothing. Only kExportProgramNotStarted shows the external program error,
  // so two messages are recorded in all.
  ReportExportResult(0, ok);
  ReportExportResult(-1, ok);
  ReportExportResult(kExportProgramNotStarted, ok);
  EXPECT_EQ(ok.titles,
            (std::vector<std::string>{"Unit has no data!", "Error calling external program!"}));
  EXPECT_EQ(ok.texts[0],
            "It appears this unit has no data!\r\nPlease reset the unit and try collecting data "
            "before you export.");
  EXPECT_EQ(ok.texts[1],
            "An error occurred while trying to call the external program that is set in "
            "Preferences.\r\n\r\nMake sure the program and it's full path is properly specified "
            "and that you have proper access to it.");
}

}  // namespace
}  // namespace owb
