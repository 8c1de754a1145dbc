// The Geocounts and WSDOT exports on hand-made one-minute bins: direction codes, escaping and
// lengths; the counts file with its lanes, periods and the interval Geocounts refuses; the WSDOT
// header, station, volume lines of axle pairs and the classification records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/geocounts_export.h"
#include "exports/wsdot_export.h"
#include "crlf_lines.h"
#include "reports/report_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

struct ExportRun {
  TempDir dir;
  Exports exports;
  int result = 0;

  ExportRun() { exports.context = FrozenContext(); }

  std::vector<std::vector<std::string>> Export(const DeviceData& study, std::int32_t type,
                                               RangeSelection range,
                                               const std::vector<FilenameNode>& nodes,
                                               std::string_view station = "") {
    FilenameSelection files;
    files.SetDirectory(dir.path());
    for (const FilenameNode& n : nodes) files.Append(n.name, n.kind, n.section);
    range.exportType = type;
    result = exports.Export(study, files, station, range);
    std::vector<std::vector<std::string>> out;
    for (const std::string& path : exports.writtenFiles())
      out.push_back(CrlfLines(ReadWholeFile(path)));
    return out;
  }
};

TEST(Geocounts, DirectionCodesOfLaneNames) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {{"North", 1},     {"South Total", 9}, {"EB", 255},      {"SE", 4},
                        {"Total", 0},     {"NS total", 9},    {"Northeast", 2}, {"north west", 8},
                        {"Southwest", 6}, {"S", 5},           {"East", 3},      {"w", 7},
                        {"NB", 255},      {"", 255}};
  for (const Case& c : cases) EXPECT_EQ(GeocountsDirectionCode(c.name), c.code) << c.name;
}

TEST(Geocounts, EscapingAndLengths) {
  EXPECT_EQ(GeocountsEscape("Main St, at the bridge\\east"), "Main St\\, at the bridge\\\\east");
  EXPECT_EQ(GeocountsEscape("a\\,b"), "a\\\\\\,b");
  // 287 cm: 2.870 m, or 112 whole inches, 9.333 ft.
  EXPECT_EQ(fmt::format("{:.3f}", GeocountsLength(287, true)), "2.870");
  EXPECT_EQ(fmt::format("{:.3f}", GeocountsLength(287, false)), "9.333");
}

// Lanes 2 and 4 of four: the "SC" lines and the "T" lines number them 1 and 2, with the codes
// of their own names; five-minute periods count 1 to 12 within the hour.
TEST(Geocounts, CountsFileOfSelectedLanes) {
  ReportStudy s(4, false, {"North", "South Total", "EB", "SE"});
  s.Vehicles(At(4, 13, 30), 2, 57, 2, 10, 3, /*axles=*/1);
  s.Vehicles(At(4, 13, 30), 4, 3, 2, 10, 3, /*axles=*/2);
  s.RunUntil(At(4, 13, 59));
  s.Vehicles(At(4, 13, 59), 2, 1);
  ExportRun run;
  const auto files = run.Export(s.study, kExportGeocounts,
                                Range(At(4, 13, 0), At(4, 14, 0), 5, {{kKindAxleVolume, 0b1010}}),
                                {{"counts.txt", kKindAxleVolume, 0b1010}});
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(files.size(), 1u);
  const std::vector<std::string>& l = files[0];
  ASSERT_GE(l.size(), 9u);
  EXPECT_EQ(l[0], "GK e2a9f07d-8b3e-4c1f-a5d6-7e08b9c2f413");
  EXPECT_EQ(l[1], "FV 1,Orlenta Workbench v1.2.3.4");
  EXPECT_EQ(l[2], "FU uscustomary");
  EXPECT_EQ(l[3], "SR 2025/03/04,13:30:00.000,2025/03/04,14:00:00.000");
  EXPECT_EQ(l[4], "SN SN123");
  EXPECT_EQ(l[5], "TD m5");
  EXPECT_EQ(l[6], "TF axles");
  EXPECT_EQ(l[7], "SC 1,9");
  EXPECT_EQ(l[8], "SC 2,4");
  EXPECT_EQ(l[9], "T;2025/03/04,13,7,1;57;");
  EXPECT_EQ(l[10], "T;2025/03/04,13,7,2;6;");
  EXPECT_EQ(l.back(), "T;2025/03/04,13,12,2;0;");
  EXPECT_EQ(l.size(), 9u + 12u);
}

TEST(Geocounts, HourlyPeriodsAndTheIntervalItRefuses) {
  ReportStudy s(1);
  s.Vehicles(At(4, 10, 0), 1, 4);
  s.RunUntil(At(4, 11, 59));
  s.Vehicles(At(4, 11, 59), 1, 1);
  ExportRun hourly;
  const auto h = hourly.Export(s.study, kExportGeocounts,
                               Range(At(4, 0, 0), At(5, 0, 0), 60, {{kKindAxleVolume, 1}}),
                               {{"h.txt", kKindAxleVolume, 1}});
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0][5], "TD hr");
  EXPECT_EQ(h[0][8], "T;2025/03/04,10,0,1;8;");
  EXPECT_EQ(h[0][9], "T;2025/03/04,11,0,1;2;");

  ExportRun refused;
  const auto r = refused.Export(s.study, kExportGeocounts,
                                Range(At(4, 0, 0), At(5, 0, 0), 30, {{kKindAxleVolume, 1}}),
                                {{"r.txt", kKindAxleVolume, 1}});
  ASSERT_EQ(r.size(), 1u);
  ASSERT_EQ(r[0].size(), 6u);
  EXPECT_EQ(r[0][5], "FE Interval selected was 30mins, which is not allowed by Geocounts.");
  EXPECT_EQ(refused.exports.notes().size(), 1u);
}

// With a station text the file is named from it and the first interval; only the first entry
// is exported.
TEST(Geocounts, StationNamesTheFile) {
  ReportStudy s(1);
  s.Vehicles(At(4, 10, 0), 1, 4);
  ExportRun run;
  run.Export(s.study, kExportGeocounts,
             Range(At(4, 10, 0), At(4, 11, 0), 15, {{kKindAxleVolume, 1}, {kKindVehicleList, 0}}),
             {}, "ST9");
  ASSERT_EQ(run.exports.writtenFiles().size(), 1u);
  EXPECT_EQ(run.exports.writtenFiles()[0], run.dir.File("ST9_202503041000_0.txt"));
}

TEST(Wsdot, HeaderAndStation) {
  EXPECT_EQ(WsdotHeader("4021", QVDateTime::FromParts(2024, 5, 6, 7, 0), 15, 2, "14", 1),
            "  0040 2107 0000 0605 2400 1502 1401 ");
  EXPECT_EQ(WsdotStation("Elm Street"), "Elm St");
  EXPECT_EQ(WsdotStation("  12 "), "000012");
  EXPECT_EQ(WsdotStation(""), "000000");
  EXPECT_EQ(WsdotHeader("Elm Street", At(4, 0, 0), 60, 1, "44", 14).substr(0, 10), "  Elm  St0");
}

// Three lanes: four intervals of three values to a line, the last line padded; axle counts are
// halved, so seven axles give 3.
TEST(Wsdot, VolumeLinesOfAxlePairs) {
  ReportStudy s(3);
  s.study.settings.location = "4021";
  s.Vehicles(At(4, 10, 0), 1, 1, 2, 10, 3, /*axles=*/7);
  s.Vehicles(At(4, 10, 0), 2, 2, 2, 10, 3, /*axles=*/2);
  s.RunUntil(At(4, 14, 59));
  s.Vehicles(At(4, 14, 59), 3, 1, 2, 10, 3, /*axles=*/20000);
  ExportRun run;
  const auto files =
      run.Export(s.study, kExportWsdot, Range(At(4, 10, 0), At(4, 15, 0), 60, {{kKindVolume, 7}}),
                 {{"v.vol", kKindVolume, 7}});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], (std::vector<std::string>{
                          "  0040 2110 0000 0403 2500 6003 1401 ",
                          "0003 0002 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000",
                          "0000 0000 9999 0000 0000 0000 0000 0000 0000 0000 0000 0000",
                      }));
  ASSERT_EQ(run.exports.notes().size(), 1u);
  EXPECT_NE(run.exports.notes()[0].find("9999"), std::string::npos);
}

// A fifteen-class scheme writes the total of all fifteen and classes 1 to 13.
TEST(Wsdot, ClassificationOfAFifteenClassScheme) {
  ReportStudy s(2);
  ClassificationScheme scheme;
  scheme.SetClassCount(15);
  s.study.AttachScheme(&scheme, "FHWA 15");
  s.study.ResetActive();
  s.bins().Append(At(4, 10, 0), s.study.speedBins.numBins, 15);
  s.bins().back()[bin_slot::LaneVehicles(2)] = 6;
  s.bins().back()[bin_slot::LaneClass(2, 2)] = 4;
  s.bins().back()[bin_slot::LaneClass(2, 15)] = 2;
  ExportRun run;
  const auto files =
      run.Export(s.study, kExportWsdot,
                 Range(At(4, 10, 0), At(4, 11, 0), 60, {{kKindClass, 2}, {kKindSpeed, 2}}),
                 {{"c.cls", kKindClass, 2}, {"s.spd", kKindSpeed, 2}, {"c3.cls", kKindClass, 4}});
  ASSERT_EQ(files.size(), 3u);
  ASSERT_EQ(files[0].size(), 2u);
  EXPECT_EQ(files[0][0].substr(27), "6001 4414 ");
  std::string zeros;
  for (int i = 0; i < 11; ++i) zeros += " 0000";
  EXPECT_EQ(files[0][1], "0006 0000 0004" + zeros);
  EXPECT_EQ(files[1][0].substr(27), "6001 2416 ");
  EXPECT_TRUE(files[2].empty());  // lane 3 has no table section
}

}  // namespace
}  // namespace owb::test
