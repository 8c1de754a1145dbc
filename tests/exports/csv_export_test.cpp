// The standard CSV export on hand-made one-minute bins: the common header, row texts, columns,
// sections without data, the rebuild after axle counts, and what the driver does with types,
// files that cannot be written and the PDF hand-off.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "exports/csv_export.h"
#include "exports/default_export_files.h"
#include "exports/export_driver.h"
#include "crlf_lines.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Lane masks use bit 0 for lane 1 and bit 1 for lane 2; kLaneTotal is OR-ed in to request the
// total column.
constexpr std::uint32_t kLane1 = 1u, kLane2 = 2u;

// Splits on every comma with no regard for quotes, so it only suits lines whose quoted values hold
// no comma. getline drops a trailing empty field, which is added back: "a,b," gives three fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

// One export run into a fresh folder.
struct CsvRun {
  // Each run writes into its own temporary folder, and the frozen context keeps header values
  // fixed from run to run.
  TempDir dir;
  Exports exports;
  int result = 0;

  CsvRun() { exports.context = FrozenContext(); }

  // The range is taken by value, so setting its exportType here leaves the caller's copy
  // unchanged. All files go into the run's folder, and the result is kept for later checks.
  int Export(const DeviceData& study, RangeSelection range, const std::vector<FilenameNode>& nodes,
             std::int32_t type = kExportCsv) {
    FilenameSelection files;
    files.SetDirectory(dir.path());
    for (const FilenameNode& n : nodes) files.Append(n.name, n.kind, n.section);
    range.exportType = type;
    result = exports.Export(study, files, "", range);
    return result;
  }
  // An unterminated last line comes back marked, so a missing CR LF fails the comparison visibly.
  std::vector<std::string> File(const std::string& name) { return CrlfLines(ReadWholeFile(dir.File(name))); }
};

// The value of a header line "label","value".
std::string HeaderValue(const std::vector<std::string>& lines, const std::string& label) {
  const std::string head = "\"" + label + "\",\"";
  for (const std::string& line : lines) {
    if (line.rfind(head, 0) == 0) return line.substr(head.size(), line.size() - head.size() - 1);
  }
  return "<missing>";
}

TEST(CsvRowTimes, RowsNameTheirStartAndLastMinuteInTheStudysDateOrder) {
  struct Case {
    bool metric;
    int interval;
    const char* row;
  } cases[] = {
      {false, 60, "06/01/2023 13:00 - 13:59"},
      {false, 15, "06/01/2023 13:00 - 13:14"},
      {false, 1, "06/01/2023 13:00"},
      {true, 60, "01/06/2023 13:00 - 13:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ReportStudy s(2, c.metric);
    const QVDateTime one = QVDateTime::FromParts(2023, 6, 1, 13, 0);
    // Only the 13:00 hour has data in the first row; the lane-2 vehicles at 14:30 fall in a later
    // row, so Southbound reads 0.
    s.Vehicles(one, 1, 4);
    s.RunUntil(QVDateTime::FromParts(2023, 6, 1, 14, 30));
    s.Vehicles(QVDateTime::FromParts(2023, 6, 1, 14, 30), 2, 1);
    CsvRun run;
    RangeSelection range = Range(one, QVDateTime::FromParts(2023, 6, 2, 0, 0), c.interval,
                                 {{kKindVolume, kLane1 | kLane2 | kLaneTotal}});
    ASSERT_EQ(run.Export(s.study, range, {{"v.csv", kKindVolume, 0}}), 0);
    const auto lines = run.File("v.csv");
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[12], "\"Date/Time\",\"Northbound\",\"Southbound\",\"Total\"");
    EXPECT_EQ(lines[13], std::string(c.row) + ",4,0,4");
    EXPECT_EQ(HeaderValue(lines, "Start Date:"), c.metric ? "01/06/2023" : "06/01/2023");
    EXPECT_EQ(HeaderValue(lines, "Start Time:"), "13:00");
    EXPECT_EQ(HeaderValue(lines, "Measurements:"), c.metric ? "Metric" : "English");
  }
}

TEST(CsvCommonHeader, NineLinesAndTheSecondDwellForLanesPastTheMedian) {
  ReportStudy s(4);
  // Sections past the median use dwellB: 0.0309 s shows as "30 ms", so the milliseconds are cut
  // off rather than rounded.
  s.study.processing.dwellA = 0.055;
  s.study.processing.dwellB = 0.0309;
  s.Vehicles(At(3, 8, 0), 1, 2);
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60,
                                     {{kKindVolume, kLane1}, {kKindClass, 0xFu | kLaneTotal}});
  struct Case {
    int medianLanes;
    std::int32_t kind;
    std::uint32_t section;
    const char* dwell;
  } cases[] = {
      {0, kKindClass, 4, "55 ms"},  {2, kKindClass, 2, "55 ms"},     {2, kKindClass, 3, "30 ms"},
      {2, kKindClass, 5, "30 ms"},  {2, kKindVolume, 0, "55 ms"},    {1, kKindClass, 1, "55 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.medianLanes << " " << c.section);
    s.study.layout.medianLanes = c.medianLanes;
    CsvRun run;
    ASSERT_EQ(run.Export(s.study, range, {{"f.csv", c.kind, c.section}}), 0);
    const auto lines = run.File("f.csv");
    ASSERT_GE(lines.size(), 9u);
    // The nine common lines come in this fixed order in every file kind.
    EXPECT_EQ(lines[0], "\"Unit Type:\",\"" + s.study.DisplayName() + " " + s.study.VersionDisplay() + "\"");
    EXPECT_EQ(lines[1], "\"Serial Number:\",\"SN123\"");
    EXPECT_EQ(lines[2], "\"ID:\",\"UNIT7\"");
    EXPECT_EQ(lines[3], "\"Location:\",\"Main Street\"");
    EXPECT_EQ(lines[4], "\"Comments:\",\"Sunny\"");
    EXPECT_EQ(lines[5], "\"Dwell:\",\"" + std::string(c.dwell) + "\"");
    EXPECT_EQ(lines[6], "\"Measurements:\",\"English\"");
    EXPECT_EQ(lines[7], "\"Start Date:\",\"03/03/2025\"");
    EXPECT_EQ(lines[8], "\"Start Time:\",\"00:00\"");
  }
}

TEST(CsvQuoting, DoubleQuotesInsideAValueAreDoubled) {
  ReportStudy s(2, false, {"North \"A\" lane", "Southbound"});
  s.study.settings.location = "Main \"Old\" St, west";
  s.Vehicles(At(3, 8, 0), 1, 2);
  CsvRun run;
  ASSERT_EQ(run.Export(s.study, Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindClass, kLane1}}),
                       {{"c.csv", kKindClass, 1}}),
            0);
  const auto lines = run.File("c.csv");
  EXPECT_EQ(lines[3], "\"Location:\",\"Main \"\"Old\"\" St, west\"");
  EXPECT_EQ(lines[13], "\"Title:\",\"North \"\"A\"\" lane Classes\"");
}

TEST(CsvSpeeds, WithoutTheStatisticsColumnsARowHasTheBinsAndTheTotal) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 3, 2, 4);
  // The column count depends on the study's bin setup, so it is read rather than fixed.
  const int bins = s.study.speedBins.numBins;
  for (const bool stats : {false, true}) {
    SCOPED_TRACE(stats);
    RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindSpeed, kLane1}});
    range.columnMeanSpeed = stats;
    range.column85thPercentile = stats;
    CsvRun run;
    ASSERT_EQ(run.Export(s.study, range, {{"s.csv", kKindSpeed, 1}}), 0);
    const auto lines = run.File("s.csv");
    ASSERT_GE(lines.size(), 23u);
    EXPECT_EQ(HeaderValue(lines, "Export Version:"), "Speed V2.10");
    EXPECT_EQ(HeaderValue(lines, "Posted Speed:"), "62");  // 100 km/h in mph
    EXPECT_EQ(HeaderValue(lines, "Title:"), "Northbound Speeds");
    const auto heading = Fields(lines[13]);
    // Bins plus Total, plus two statistics columns when both are requested; one more field holds
    // the row time.
    const std::size_t columns = static_cast<std::size_t>(bins) + 1 + (stats ? 2 : 0);
    ASSERT_EQ(heading.size(), 1 + columns);
    EXPECT_EQ(heading[1], "\"5-14 MPH\"");
    EXPECT_EQ(heading[static_cast<std::size_t>(bins) + 1], "\"Total\"");
    if (stats) {
      EXPECT_EQ(heading[heading.size() - 2], "\"Mean Speed\"");
      EXPECT_EQ(heading.back(), "\"85th Percentile\"");
    }
    const auto row = Fields(lines[22]);  // 08:00 - 08:59
    ASSERT_EQ(row.size(), 1 + columns);
    EXPECT_EQ(row[0], "03/03/2025 08:00 - 08:59");
    EXPECT_EQ(row[4], "3");
    EXPECT_EQ(row[static_cast<std::size_t>(bins) + 1], "3");
  }
}

TEST(CsvSections, AClassFileForALaneTheStudyDoesNotHaveHoldsTheCommonHeaderOnly) {
  ReportStudy s(2);
  s.Vehicles(At(3, 8, 0), 1, 2);
  CsvRun run;
  const RangeSelection range =
      Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindClass, kLane1 | kLane2 | 4u | kLaneTotal}});
  ASSERT_EQ(run.Export(s.study, range, {{"lane3.csv", kKindClass, 3}, {"lane9.csv", kKindClass, 9}}), 0);
  EXPECT_EQ(run.File("lane3.csv").size(), 9u);
  EXPECT_EQ(run.File("lane9.csv").size(), 9u);
}

TEST(CsvSections, AnEntryWithoutLanesStandsForEveryLaneAndTheTotal) {
  ReportStudy s(2);
  s.Vehicles(At(3, 8, 0), 2, 5);
  CsvRun run;
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindClass, 0}});
  ASSERT_EQ(run.Export(s.study, range, {{"total.csv", kKindClass, 5}}), 0);
  const auto lines = run.File("total.csv");
  // Export rows end with the row in which the data ran out.
  ASSERT_EQ(lines.size(), 15u + 9u);
  EXPECT_EQ(HeaderValue(lines, "Title:"), "Total Classes");
  EXPECT_EQ(lines.back(), "03/03/2025 08:00 - 08:59,0,5,0,0,5");
}

// Bit 0 of the all-in-one mask is lane 1 and bit 1 lane 2; lanes the study lacks are left out.
TEST(CsvAllInOne, TheMaskSelectsLanesOneAndTwoOfThoseTheStudyHas) {
  struct Case {
    int lanes;
    std::uint32_t mask;
    const char* title;  // empty: the common header only
  } cases[] = {
      {2, 0u, "All-In-One (Northbound / Southbound)"},
      {2, 1u, "All-In-One (Northbound)"},
      {2, 2u, "All-In-One (Southbound)"},
      {2, 3u | kLaneTotal, "All-In-One (Northbound / Southbound)"},
      {1, 0u, "All-In-One (Northbound)"},
      {1, 3u, "All-In-One (Northbound)"},
      {1, 2u, ""},
      {2, 4u, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lanes << " lanes, mask " << c.mask);
    ReportStudy s(c.lanes);
    s.Vehicles(At(3, 8, 0), 1, 2);
    CsvRun run;
    ASSERT_EQ(run.Export(s.study, Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindAllInOne, c.mask}}),
                         {{"all.csv", kKindAllInOne, c.mask}}),
              0);
    const auto lines = run.File("all.csv");
    // An empty title marks a case with no lanes left to export.
    if (*c.title == 0) {
      EXPECT_EQ(lines.size(), 9u);
    } else {
      EXPECT_EQ(HeaderValue(lines, "Title:"), c.title);
      EXPECT_EQ(lines.back().substr(0, 16), "03/03/2025 08:00");
    }
  }
}

// Axle counts are the volume table in axle mode; the class file after it in the same run is
// built from vehicle counts again.
TEST(CsvAxleVolume, AClassFileAfterAxleVolumeCountsVehiclesAgain) {
  ReportStudy s(1);
  // Three vehicles with five axles each give the axle count of 15 in the first file.
  s.Vehicles(At(3, 8, 0), 1, 3, 3, 10, 3, /*axles=*/5);
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60,
                                     {{kKindAxleVolume, kLane1}, {kKindClass, kLane1}, {kKindVolume, kLane1}});
  CsvRun run;
  ASSERT_EQ(run.Export(s.study, range,
                       {{"axles.csv", kKindAxleVolume, kLane1},
                        {"classes.csv", kKindClass, 1},
                        {"vehicles.csv", kKindVolume, kLane1}}),
            0);
  const auto axles = run.File("axles.csv");
  EXPECT_EQ(HeaderValue(axles, "Export Version:"), "VolumeAxle V1.03");
  EXPECT_EQ(HeaderValue(axles, "Title:"), "Axle Volume");
  EXPECT_EQ(axles[13 + 8], "03/03/2025 08:00 - 08:59,15");
  // The class and volume files report the 3 vehicles again, not 15 axles.
  EXPECT_EQ(run.File("classes.csv").back(), "03/03/2025 08:00 - 08:59,0,0,3,0,3");
  const auto vehicles = run.File("vehicles.csv");
  EXPECT_EQ(HeaderValue(vehicles, "Export Version:"), "Volume V1.03");
  EXPECT_EQ(HeaderValue(vehicles, "Title:"), "Vehicle Volume");
  EXPECT_EQ(vehicles[13 + 8], "03/03/2025 08:00 - 08:59,3");
}

TEST(CsvDriver, TypesWithoutAWriterCreateNothing) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 2);
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindVolume, kLane1}});
  // PDF with no renderer set, unknown numbers and kExportNone all return kExportUnknownType and
  // leave no file.
  for (const std::int32_t type : std::vector<std::int32_t>{kExportPdf, 11, 42, kExportNone}) {
    SCOPED_TRACE(type);
    CsvRun run;
    EXPECT_EQ(run.Export(s.study, range, {{"v.csv", kKindVolume, kLane1}}, type), kExportUnknownType);
    EXPECT_TRUE(run.exports.writtenFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(run.dir.File("v.csv")));
  }
}

TEST(CsvDriver, AFileThatCannotBeCreatedIsSkippedAndTheRunSaysSo) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 2);
  CsvRun run;
  // A folder in the way of the first file; the second file exists and is longer than the new one.
  std::filesystem::create_directories(run.dir.File("blocked.csv/inside"));
  WriteWholeFile(run.dir.File("old.csv"), std::string(100000, '~'));
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 60, {{kKindVolume, kLane1}});
  EXPECT_EQ(run.Export(s.study, range,
                       {{"blocked.csv", kKindVolume, kLane1}, {"old.csv", kKindVolume, kLane1}}),
            kExportFileNotWritten);
  // The failure for one file does not stop the next, and only files actually written are listed.
  EXPECT_EQ(run.exports.writtenFiles(), std::vector<std::string>{run.dir.File("old.csv")});
  const std::string replaced = ReadWholeFile(run.dir.File("old.csv"));
  EXPECT_EQ(replaced.find('~'), std::string::npos);
  EXPECT_EQ(replaced.substr(replaced.size() - 2), "\r\n");
}

TEST(CsvDriver, AnExportWithoutFilesHasNothingToWrite) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 2);
  CsvRun run;
  // No entries and no files at all give kExportNothingToWrite.
  EXPECT_EQ(run.Export(s.study, Range(At(3, 0, 0), At(4, 0, 0), 60, {}), {}), kExportNothingToWrite);
}

// Records each target path, the provider's export mode and the interval, so the test can see what
// the driver handed over.
class FakePdf : public PdfReportWriter {
 public:
  int WritePdf(const DeviceData&, const RangeSelection& range, const std::string& path,
               ReportProvider& provider, const ReportContext&) override {
    calls.push_back(path);
    exportMode = provider.options.exportMode;
    interval = range.interval;
    return 0;
  }
  std::vector<std::string> calls;
  bool exportMode = true;
  int interval = 0;
};

TEST(CsvDriver, PdfGoesToTheReportRendererWithTheFirstFile) {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 2);
  CsvRun run;
  FakePdf pdf;
  run.exports.pdf = &pdf;
  const RangeSelection range = Range(At(3, 0, 0), At(4, 0, 0), 15, {{kKindVolume, kLane1}});
  ASSERT_EQ(run.Export(s.study, range, {{"r.pdf", kKindVolume, kLane1}, {"x.pdf", kKindClass, 1}}, kExportPdf), 0);
  // Only the first file is rendered; the second entry is ignored for PDF.
  EXPECT_EQ(pdf.calls, std::vector<std::string>{run.dir.File("r.pdf")});
  EXPECT_FALSE(pdf.exportMode);
  EXPECT_EQ(pdf.interval, 15);
  EXPECT_EQ(run.exports.writtenFiles(), pdf.calls);
  // Without a file there is nothing to print into.
  EXPECT_EQ(run.Export(s.study, range, {}, kExportPdf), kExportUnknownType);
}

TEST(CsvDriver, AWsdotRangeStartingBeforeTheStudyBeginsAtItsFirstWholeInterval) {
  DeviceData study;
  study.startTime = QVDateTime::FromParts(2025, 3, 3, 9, 37, 20);
  RangeSelection range;
  range.start = QVDateTime::FromParts(2025, 3, 3, 0, 0);
  range.interval = 15;
  // A study starting at 09:37:20 is moved up to the next whole interval: 09:45 for 15 minutes,
  // 10:00 for 60. A start already on the hour stays.
  EXPECT_EQ(ExportRangeStart(kExportWsdot, study, range), QVDateTime::FromParts(2025, 3, 3, 9, 45));
  range.interval = 60;
  EXPECT_EQ(ExportRangeStart(kExportWsdot, study, range), QVDateTime::FromParts(2025, 3, 3, 10, 0));
  study.startTime = QVDateTime::FromParts(2025, 3, 3, 9, 0);
  EXPECT_EQ(ExportRangeStart(kExportWsdot, study, range), study.startTime);
  // Other types, and ranges that start after the study, keep their start.
  EXPECT_EQ(ExportRangeStart(kExportCsv, study, range), range.start);
  range.start = QVDateTime::FromParts(2025, 3, 4, 0, 0);
  EXPECT_EQ(ExportRangeStart(kExportWsdot, study, range), range.start);
}

TEST(WholeDaysOfData, TheRangeEndsAtTheMidnightAfterTheLastMinuteOfData) {
  ReportStudy s;
  s.study.startTime = At(3, 9, 37);
  s.Vehicles(At(3, 9, 37), 1, 1);
  s.RunUntil(At(5, 23, 59));
  s.Vehicles(At(5, 23, 59), 1, 1);
  RangeSelection range;
  SetWholeDaysOfData(s.study, range);
  // Data from day 3 at 09:37 to day 5 at 23:59 spans midnight of day 3 to midnight of day 6, which
  // is three whole days.
  EXPECT_EQ(range.start, At(3, 0, 0));
  EXPECT_EQ(range.end, At(6, 0, 0));
  EXPECT_TRUE(range.byDays);
  EXPECT_EQ(range.numberOfDays, 3);
  // The empty minutes after the last bin belong to the data.
  s.bins().back().emptyAfter = 1;
  SetWholeDaysOfData(s.study, range);
  EXPECT_EQ(range.end, At(7, 0, 0));

  // The last minute of the last day is exported.
  ReportStudy t;
  t.study.startTime = At(3, 9, 0);
  t.Vehicles(At(3, 9, 0), 1, 1);
  t.RunUntil(At(3, 23, 59));
  t.Vehicles(At(3, 23, 59), 1, 7);
  SetWholeDaysOfData(t.study, range);
  range.interval = 1;
  range.entries = {{kKindVolume, kLane1}};
  CsvRun run;
  ASSERT_EQ(run.Export(t.study, range, {{"v.csv", kKindVolume, kLane1}}), 0);
  // The 23:59 row on the last day must appear, so the end midnight is exclusive only of minutes
  // after it.
  EXPECT_EQ(run.File("v.csv").back(), "03/03/2025 23:59,7");
}

}  // namespace
}  // namespace owb::test
