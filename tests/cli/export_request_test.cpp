// Exporting from the command line: the batch's /E with its options, scripted export requests
// and what each refuses, and the vehicle list of a generated month against the JSON dump.

#include "cli/export_request.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/owb_base.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/study_commands.h"
#include "core/wall_clock.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_file.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb {
namespace {

// Both paths come from environment variables set for the test run; the share folder supplies
// default files such as the FHWA scheme loaded in the month test.
std::string ShareDir() { return std::string(std::getenv("OWB_BINARY_DIR")) + "/share/orlenta-workbench"; }
std::string GoldenStudy() {
  return std::string(std::getenv("OWB_SOURCE_DIR")) + "/tests/exports/golden/small-study.owb";
}

// One application per test, with its home in a temporary folder, a wall clock fixed at one minute
// and preferences kept in memory, so runs touch no real settings and file names built from the
// time are predictable.
struct App {
  test::TempDir home;
  FixedWallClock clock{LocalTimeParts{2025, 7, 4, 8, 12, 0, 0}};
  // The lookup answers only OWB_HOME, with the temporary folder; every other variable reads as
  // unset.
  OWBBase app{{[this](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               ShareDir(), &clock, std::make_unique<MemoryRegistryStore>()}};
  App() { app.Initialize("1.0.0.1", false, ""); }
};

// The return code of a run with everything it wrote to its output and error streams.
struct Output {
  int result = 0;
  std::string out;
  std::string err;
};

// Writing leaves the position at the end, so the file is rewound before being read back in 64 KiB
// chunks until fread returns 0; the file is closed, so each one can be drained once.
std::string Drain(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Runs a request file with temporary files standing in for the output and error streams.
Output RunRequest(OWBBase& app, const std::string& path) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Output o;
  o.result = RunExportRequest(app, path, out, err);
  o.out = Drain(out);
  o.err = Drain(err);
  return o;
}

// The line is parsed as a whole command line, program name first, with the app's stored export and
// report settings as defaults, then run as a batch.
Output RunBatchLine(OWBBase& app, const std::string& line) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const CommandLineParameters p =
      ParseCommandLine(line, app.preferences.exportSettings, app.preferences.reportSettings);
  Output o;
  o.result = RunBatch(app, p, nullptr, out, err);
  o.out = Drain(out);
  o.err = Drain(err);
  return o;
}

// Default ExportSettings are passed, so nothing the request leaves out is filled from stored
// preferences.
std::string Parse(const std::string& json, ExportRequest& request) {
  return ParseExportRequest(json, ExportSettings{}, request);
}

// The shared head is 47 characters long, so in the first case "colour" starts at offset 47 and the
// message must contain "(offset 47)".
TEST(ExportRequestText, RefusedRequestsNameTheKeyAndWhereItIs) {
  const std::string head = R"({"study": "s.owb", "type": 0, "out": "/tmp/x", )";
  struct Case {
    std::string json;
    std::string key;      // the path named in the message; empty: a syntax error
    std::string locate;   // the text whose offset the message gives
    std::string words;    // part of the message
  } cases[] = {
      {head + R"("colour": 1})", "colour", R"("colour")", "is not a key of an export request"},
      {head + R"("interval": "15"})", "interval", R"("interval")", "whole number from 1 to 1440"},
      {head + R"("interval": 0})", "interval", R"("interval")", "whole number from 1 to 1440"},
      {head + R"("files": [{"name": "a.csv", "kind": 4}, {"name": "b.csv", "kind": "x"}]})",
       "files[1].kind", R"("kind": "x")", "whole number"},
      {head + R"("files": [{"name": "../a.csv", "kind": 4}]})", "files[0].name", R"("name")",
       "without a folder"},
      {head + R"("files": [{"kind": 4}]})", "files[0]", R"({"kind")", "needs a \"name\""},
      {head + R"("entries": [[4, 1], [8]]})", "entries[1]", "[8]", "pair [kind, laneMask]"},
      {head + R"("entries": [[4, -1]]})", "entries[0][1]", "-1", "0 to 4294967295"},
      {head + R"("range": {"start": "2025-02-30T00:00:00", "end": "2025-03-01T00:00:00"}})",
       "range.start", R"("start")", "YYYY-MM-DDTHH:MM:SS"},
      {head + R"("range": {"start": "2025-03-02T00:00:00", "end": "2025-03-01T00:00:00"}})",
       "range", R"("range")", "must end after it starts"},
      {head + R"("range": "all"})", "range", R"("range")", "whole-days"},
      {head + R"("fields": {"station": "12", "dirTexts": ["N", 3]}})", "fields.dirTexts[1]", "3]}",
       "must be a text"},
      {head + R"("fields": {"colour": 1}})", "fields.colour", R"("colour")", "is not a key"},
      {head + R"("splitByDay": 1})", "splitByDay", R"("splitByDay")", "true or false"},
      {head + R"("timestampFormat": 3})", "timestampFormat", R"("timestampFormat")", "from 0 to 2"},
      {R"({"study": "s.owb", "type": 0})", "out", "", "the request needs this key"},
      {R"({"study": "s.owb", "out": "x"})", "type", "", "the request needs this key"},
  };
  // Each message must quote the key path, contain the expected words and, when a locate text is
  // given, name the offset where that text first occurs; the missing-key cases give none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ExportRequest request;
    const std::string message = Parse(c.json, request);
    EXPECT_NE(message.find("\"" + c.key + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    if (!c.locate.empty()) {
      // The offset is where the key, or the array element, starts.
      EXPECT_NE(message.find(fmt::format("(offset {})", c.json.find(c.locate))), std::string::npos)
          << message;
    }
  }
}

// The syntax error is reported at offset 10, the closing brace where a value was expected; a
// non-object is reported at offset 0.
TEST(ExportRequestText, SyntaxErrorsAndNonObjectsGiveTheirOffset) {
  ExportRequest request;
  EXPECT_EQ(Parse(R"({"study": })", request), "offset 10: Invalid value.");
  EXPECT_EQ(Parse("[1, 2]", request), "offset 0: an export request must be a JSON object");
}

// The stored settings differ from the request in interval and from the defaults in other keys, so
// the result shows both what the request sets and what it inherits.
TEST(ExportRequestText, EveryKeyReachesTheRequest) {
  ExportSettings stored;
  stored.interval = 30;
  stored.timestampFormat = 1;
  stored.columnMeanSpeed = true;
  stored.runProgramAfterExport = true;
  stored.programToRun = "/usr/bin/upload";
  ExportRequest q;
  const std::string json = R"({
    "study": "/data/site 4.owb", "type": 12, "entries": [[4, 2147483651], [16, 0]],
    "files": [{"name": "a.cla", "kind": 4, "lanes": 3}], "interval": 15,
    "range": {"start": "2025-03-03T06:00:00", "end": "2025-03-04T06:00:00"},
    "fields": {"station": "Café 12", "idNumber": "7", "city": "Salem", "county": "Marion",
               "locationData": "MP 4", "dirTexts": ["NB", "SB"], "dirCodes": [1, 5],
               "laneCounts": [2, 1], "laneConfig": "123321", "tmgLanes": [1, 2, -1, -1],
               "fips": 41, "restrictions": 0, "funcClass": "1R"},
    "stationText": "ST9", "prnFormat": 3, "customText": "Site", "splitByDay": true,
    "column85thPercentile": true, "weekStart": 2, "out": "/data/out/"})";
  ASSERT_EQ(ParseExportRequest(json, stored, q), "");
  EXPECT_EQ(q.study, "/data/site 4.owb");
  EXPECT_EQ(q.range.exportType, 12);
  // 2147483651 is 0x80000003, so the mask is read as an unsigned 32-bit value rather than refused
  // as too large.
  EXPECT_EQ(q.range.entries, (SelectionEntries{{4, 0x80000003u}, {16, 0}}));
  // The trailing slash of "out" is dropped from the directory.
  EXPECT_EQ(q.files.directory(), "/data/out");
  EXPECT_EQ(q.files.nodes(), (std::vector<FilenameNode>{{"a.cla", 4, 3}}));
  EXPECT_TRUE(q.filesGiven);
  EXPECT_EQ(q.range.interval, 15);
  // A range given explicitly turns whole days off.
  EXPECT_FALSE(q.wholeDays);
  EXPECT_EQ(q.range.start, QVDateTime::FromParts(2025, 3, 3, 6, 0));
  EXPECT_EQ(q.range.end, QVDateTime::FromParts(2025, 3, 4, 6, 0));
  EXPECT_EQ(q.fields.stationNumber, "Caf\xE9 12");  // written into files in the code page
  EXPECT_EQ(q.fields.directionTexts[1], "SB");
  EXPECT_EQ(q.fields.directionCodes[1], 5);
  EXPECT_EQ(q.fields.laneCounts[0], 2);
  EXPECT_EQ(q.fields.laneConfigCode, "123321");
  EXPECT_EQ(q.fields.tmgLanes[1], 2);
  EXPECT_EQ(q.fields.stateFipsCode, 41);
  EXPECT_EQ(q.fields.functionalClass, "1R");
  EXPECT_EQ(q.stationText, "ST9");
  // prnFormat 3 with customText "Site" yields the file name format "Site_%AUTOINC%.prn".
  EXPECT_EQ(q.range.customFilenameFormat.formatString, "Site_%AUTOINC%.prn");
  EXPECT_TRUE(q.range.splitByDay);
  EXPECT_TRUE(q.range.column85thPercentile);
  EXPECT_EQ(q.range.weekStart, 2);
  // What the request does not say comes from the stored settings.
  EXPECT_EQ(q.range.timestampFormat, 1);
  EXPECT_TRUE(q.range.columnMeanSpeed);
  EXPECT_TRUE(q.range.runProgramAfterExport);
  EXPECT_EQ(q.range.programToRun, "/usr/bin/upload");

  // With only the three required keys, whole days is on, no files were given and the interval is
  // the stored 30 rather than a built-in default.
  ExportRequest minimal;
  ASSERT_EQ(ParseExportRequest(R"({"study": "s.owb", "type": 0, "out": "o"})", stored, minimal), "");
  EXPECT_TRUE(minimal.wholeDays);
  EXPECT_FALSE(minimal.filesGiven);
  EXPECT_EQ(minimal.range.interval, 30);
}

// The batch's /E with its options and a request of the same selection write the same bytes.
TEST(ExportRequestRun, TheBatchAndARequestOfTheSameSelectionWriteTheSameFile) {
  // One selection made both ways: batch options, and the kind, mask, file value, interval and
  // timestamp format of the equivalent request.
  struct Case {
    std::string options;  // after /O study
    std::int32_t kind;
    std::uint32_t mask;   // the entry's lanes
    std::uint32_t value;  // the file's section or lanes
    int interval;
    int timestampFormat;
  } cases[] = {
      {"/E class /L 1 /I 15 /ET csv", 4, 1u, 1u, 15, 0},
      {"/E volume /L 19 /I 60", 1, 0x80000003u, 0x80000003u, 60, 0},
      {"/E speed /L 2 /I 30", 8, 2u, 2u, 30, 0},
      {"/E gap /L 16 /I 60", 128, 0x80000000u, 5u, 60, 0},
      {"/E volume-axles /L 3 /I 15", 2, 3u, 3u, 15, 0},
      {"/E all-in-one /L 2 /I 60", 64, 2u, 2u, 60, 0},
      {"/E vehicle-list /ETS seconds", 16, 0u, 0u, 60, 0},
      {"/E vehicle-list /ETS days", 16, 0u, 0u, 60, 1},
      {"/E vehicle-list /ETS readable", 16, 0u, 0u, 60, 2},
      {"/E hit-list /ETS readable", 32, 0u, 0u, 60, 2},
  };
  // One application serves every case; each case writes into its own temporary folder.
  App a;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    test::TempDir dir;
    const Output batch = RunBatchLine(a.app, "orlenta-workbench /O \"" + GoldenStudy() + "\" " +
                                                 c.options + " /EF \"" + dir.File("batch.csv") + "\"");
    ASSERT_EQ(batch.result, 0) << batch.err;
    const std::string request = dir.File("request.json");
    // Doubled braces are fmt's escape for literal braces; the request repeats the case's selection
    // over the whole-day range the batch uses.
    test::WriteWholeFile(request, fmt::format(R"({{"study": "{}", "type": 0, "entries": [[{}, {}]],
        "files": [{{"name": "request.csv", "kind": {}, "lanes": {}}}], "interval": {},
        "timestampFormat": {}, "range": "whole-days", "out": "{}"}})",
                                              GoldenStudy(), c.kind, c.mask, c.kind, c.value,
                                              c.interval, c.timestampFormat, dir.path()));
    const Output scripted = RunRequest(a.app, request);
    ASSERT_EQ(scripted.result, 0) << scripted.err;
    // A request prints each file it wrote on its own line.
    EXPECT_EQ(scripted.out, dir.File("request.csv") + "\n");
    const std::string written = test::ReadWholeFile(dir.File("batch.csv"));
    // The size floor makes sure the comparison is between real exports, not two equally empty
    // files.
    EXPECT_GT(written.size(), 600u);
    // The comparison sits inside EXPECT_TRUE, so a mismatch does not print the files' contents.
    EXPECT_TRUE(written == test::ReadWholeFile(dir.File("request.csv")));
  }
}

// 2147483649 is 0x80000001; this class entry writes a Northbound file and a Total file, and the
// vehicle-list entry (kind 16) writes a TIMVEH file.
TEST(ExportRequestRun, WithoutFilesTheyAreNamedAsTheExportCommandNamesThem) {
  App a;
  test::TempDir dir;
  const std::string request = dir.File("r.json");
  test::WriteWholeFile(request, R"({"study": ")" + GoldenStudy() +
                                    R"(", "type": 0, "entries": [[4, 2147483649], [16, 0]], "out": ")" +
                                    dir.path() + R"("})");
  const Output o = RunRequest(a.app, request);
  ASSERT_EQ(o.result, 0) << o.err;
  // The base name is the App's fixed clock time as year-month-day_hourminute, joined to the output
  // folder.
  const std::string base = dir.File("2025-07-04_0812");
  EXPECT_EQ(o.out, base + "-Northbound-CLS.csv\n" + base + "-Total-CLS.csv\n" + base + "-TIMVEH.csv\n");
  EXPECT_TRUE(std::filesystem::exists(base + "-TIMVEH.csv"));
}

// Each failure gives a distinct process code, and the error stream says why.
TEST(ExportRequestRun, FailuresEndWithTheirCodeAndTheReason) {
  App a;
  test::TempDir dir;
  const std::string request = dir.File("r.json");
  // An export type this program has no writer for.
  test::WriteWholeFile(request, R"({"study": ")" + GoldenStudy() + R"(", "type": 11, "out": ")" +
                                    dir.path() + R"("})");
  Output o = RunRequest(a.app, request);
  EXPECT_EQ(o.result, kExportRequestFailed);
  EXPECT_EQ(o.out, "");
  // Type 11 has no writer, so nothing is printed on the output stream and the export's own result,
  // -10, is reported.
  EXPECT_NE(o.err.find("result -10"), std::string::npos) << o.err;
  // A study that cannot be opened.
  test::WriteWholeFile(request, R"({"study": ")" + dir.File("none.owb") + R"(", "type": 0, "out": ")" +
                                    dir.path() + R"("})");
  EXPECT_EQ(RunRequest(a.app, request).result, kBatchCannotOpen);
  // A request that is not one.
  test::WriteWholeFile(request, R"({"study": 1})");
  // The number 1 as "study" is refused at offset 1, where the key "study" begins.
  o = RunRequest(a.app, request);
  EXPECT_EQ(o.result, kExportRequestFailed);
  EXPECT_NE(o.err.find("\"study\" (offset 1): must be a non-empty text"), std::string::npos) << o.err;
  // A request file that does not exist fails the same way as a malformed one.
  EXPECT_EQ(RunRequest(a.app, dir.File("missing.json")).result, kExportRequestFailed);
}

// The output folder does not exist, so writing fails and the export's result -2 is reported while
// the batch ends with kBatchExportFailed.
TEST(BatchExport, AFileThatCannotBeWrittenEndsTheBatchWithCode50) {
  App a;
  test::TempDir dir;
  const Output o = RunBatchLine(a.app, "orlenta-workbench /O \"" + GoldenStudy() +
                                           "\" /E class /L 1 /EF \"" + dir.File("no-folder/out.csv") + "\"");
  EXPECT_EQ(o.result, kBatchExportFailed);
  EXPECT_NE(o.err.find("result -2"), std::string::npos) << o.err;
}

// One vehicle of the dump.
struct DumpedVehicle {
  double t = 0.0;
  int lane = 0, vehicleClass = 0, axles = 0;
  double speed = 0.0;
  std::vector<int> spacings;
};

// Finds "key": at or after the given position and parses the number right after it; the 3 skips
// the two quotes and the colon, so the dump must have no space after the colon.
double NumberAfter(const std::string& json, const std::string& key, std::size_t at) {
  at = json.find("\"" + key + "\":", at);
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// The vehicles are taken between "vehicles":[ and ],"startTime", so the dump must write startTime
// straight after the vehicle array, and each vehicle object must begin with its "t" key.
std::vector<DumpedVehicle> DumpedVehicles(const std::string& json) {
  std::vector<DumpedVehicle> list;
  const std::size_t start = json.find("\"vehicles\":[");
  const std::size_t end = json.find("],\"startTime\"");
  for (std::size_t at = json.find("{\"t\":", start); at < end; at = json.find("{\"t\":", at + 1)) {
    DumpedVehicle v;
    v.t = NumberAfter(json, "t", at);
    v.lane = static_cast<int>(NumberAfter(json, "lane", at));
    v.vehicleClass = static_cast<int>(NumberAfter(json, "class", at));
    v.speed = NumberAfter(json, "speed", at);
    v.axles = static_cast<int>(NumberAfter(json, "axles", at));
    // 12 is the length of "spacings":[, so s starts at the first number or at the closing bracket
    // of an empty list.
    std::size_t s = json.find("\"spacings\":[", at) + 12;
    // Integers are read one by one, skipping each comma, until the closing bracket; an empty list
    // adds none.
    while (json[s] != ']') {
      char* next = nullptr;
      v.spacings.push_back(static_cast<int>(std::strtol(json.c_str() + s, &next, 10)));
      s = static_cast<std::size_t>(next - json.c_str());
      if (json[s] == ',') ++s;
    }
    list.push_back(std::move(v));
  }
  return list;
}

// Commas inside quotes do not split; every quote character only toggles quoting and is dropped, so
// a,"b,c", gives a, b,c and an empty third field, and an empty line gives one empty field.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// A generated month: the vehicle list holds exactly the vehicles of the JSON dump, in order.
TEST(ExportRequestRun, TheVehicleListOfAMonthListsTheVehiclesOfTheDump) {
  App a;
  trafficgen::Scenario scenario;
  scenario.layout = "dual-multi";
  scenario.days = 31;
  scenario.start = QVDateTime::FromParts(2025, 5, 1, 0, 0);
  scenario.dailyVolume = {300.0, 250.0};
  scenario.laneNames = {"Northbound", "Southbound"};
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout);
  ClassificationScheme fhwa;
  // LoadScheme returns 0 on success.
  ASSERT_EQ(LoadScheme(fhwa, ShareDir() + "/default/FHWA.owz"), 0);
  DeviceData generated;
  trafficgen::FillStudy(generated, scenario, layout, traffic, &fhwa);
  const std::string study = a.home.File("month.owb");
  ASSERT_EQ(SaveStudy(generated, study, SaveStamp{}), 0);

  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // The dump goes to the output stream; the error stream is closed without being read.
  ASSERT_EQ(DumpStudyJson(a.app, study, out, err), 0);
  const std::vector<DumpedVehicle> dumped = DumpedVehicles(Drain(out));
  std::fclose(err);
  ASSERT_GT(dumped.size(), 12000u);

  test::TempDir dir;
  const std::string request = dir.File("r.json");
  // Kind 16 is the vehicle list and timestamp format 0 the seconds format, as the batch cases pair
  // /E vehicle-list with /ETS seconds.
  test::WriteWholeFile(request, R"({"study": ")" + study + R"(", "type": 0, "timestampFormat": 0,
      "files": [{"name": "month.csv", "kind": 16}], "out": ")" + dir.path() + R"("})");
  const Output o = RunRequest(a.app, request);
  ASSERT_EQ(o.result, 0) << o.err;
  const std::string csv = test::ReadWholeFile(dir.File("month.csv"));
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  for (int line = 0; at < csv.size(); ++line) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    if (line >= 13) rows.push_back(CsvFields(csv.substr(at, end - at)));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), dumped.size());
  // Lanes are numbered from 1, so index 0 is a placeholder.
  const char* lanes[] = {"", "Northbound", "Southbound"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string>& r = rows[i];
    const DumpedVehicle& v = dumped[i];
    // Each row has 14 fields: time, lane name, class, speed, axles and nine axle spacings.
    ASSERT_EQ(r.size(), 14u) << i;
    // The study starts at midnight, the start of the whole-day range.
    ASSERT_NEAR(std::strtod(r[0].c_str(), nullptr), v.t, 1e-6) << i;
    ASSERT_EQ(r[1], lanes[v.lane]) << i;
    ASSERT_EQ(std::stoi(r[2]), v.vehicleClass) << i;
    // The listed speed is compared with the dumped speed truncated toward zero.
    ASSERT_EQ(std::stoi(r[3]), static_cast<int>(v.speed)) << i;
    ASSERT_EQ(std::stoi(r[4]), v.axles) << i;
    for (std::size_t s = 0; s < 9; ++s) {
      // Spacings a vehicle does not have are written as empty fields.
      ASSERT_EQ(r[5 + s], s < v.spacings.size() ? std::to_string(v.spacings[s]) : "") << i;
    }
  }
}

}  // namespace
}  // namespace owb
