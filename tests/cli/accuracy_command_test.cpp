// "--accuracy": a generated study processed with the delivered FHWA scheme and compared with its
// truth, and the command's words and failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/owb_base.h"
#include "cli/accuracy_command.h"
#include "cli/study_commands.h"
#include "platform/memory_registry_store.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/study_builder.h"
#include "traffic-gen/truth_csv.h"

namespace owb {
namespace {

// The shared data folder of the built program, found under OWB_BINARY_DIR; App hands it to
// OWBBase.
std::string ShareDir() { return std::string(std::getenv("OWB_BINARY_DIR")) + "/share/orlenta-workbench"; }

// An initialized OWBBase whose environment lookup answers only OWB_HOME, with a fresh temporary
// folder. Its registry lives in a MemoryRegistryStore, so each App has its own home and registry.
struct App {
  // home is declared before app so that it is constructed first. The lambda captures this and
  // reads home.path() whenever it is asked.
  test::TempDir home;
  OWBBase app{{[this](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               ShareDir(), nullptr, std::make_unique<MemoryRegistryStore>()}};
  App() { app.Initialize("1.0.0.1", false, ""); }
};

struct Outcome {
  int result = 0;
  std::string out;
  std::string err;
};

// Reads a temporary file back from its start, then closes it, so the FILE pointer must not be used
// afterwards.
std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Runs the command with temporary files as standard output and error, and returns the result with
// both texts.
Outcome RunAccuracy(OWBBase& app, const AccuracyCommand& command) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome r;
  r.result = RunAccuracyCommand(app, command, out, err);
  r.out = ReadBack(out);
  r.err = ReadBack(err);
  return r;
}

// The number after "key": at or after `from` in a JSON text; -1 when missing.
double NumberAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
  const std::size_t at = json.find("\"" + key + "\":", from);
  if (at == std::string::npos) return -1.0;
  // The + 3 skips the two quotes and the colon, so for "vehicles":24000 the number starts 11
  // characters after the match. strtod gives 0 when no number follows.
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// Finds the key's first occurrence at or after the group's opening "group":{ text, or returns -1
// when the group is missing.
double Figure(const std::string& json, const std::string& group, const std::string& key) {
  const std::size_t at = json.find("\"" + group + "\":{");
  return at == std::string::npos ? -1.0 : NumberAfter(json, key, at);
}

// Generates a scenario into a study file (no scheme: the default FHWA scheme is attached when it
// is read) and its truth file.
void Generate(const trafficgen::Scenario& scenario, const std::string& study, const std::string& truth) {
  // An ASSERT failing in this void helper ends only the helper; the calling test carries on.
  ASSERT_EQ(trafficgen::CheckScenario(scenario), "");
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
  DeviceData record;
  // The study is filled with no scheme. The truth file written next lists the same vehicles
  // together with the faults the generator recorded.
  trafficgen::FillStudy(record, scenario, layout, traffic, nullptr);
  ASSERT_EQ(SaveStudy(record, study, SaveStamp{}), 0);
  std::FILE* f = std::fopen(truth.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(trafficgen::WriteTruth(f, scenario, layout, traffic.vehicles, traffic.faults));
  std::fclose(f);
}

// Three days of the sample road (both directions over one hose pair, 4 % close followers, the
// field's echoes, missed axles and stray pulses). With the delivered scheme, close followers are
// split into their vehicles and called by their class; trucks are counted as they drove. Two
// vehicles that merge into one cluster used to come out as one truck of class 8 or 13.
TEST(AccuracyCommand, TheDeliveredFhwaSchemeSplitsCloseFollowers) {
  App a;
  trafficgen::Scenario scenario;
  // Daily volumes of 4200 and 3800 over 3 days make about 24000 vehicles, which the check for more
  // than 20000 below relies on.
  ASSERT_EQ(trafficgen::ApplyScenarioText(scenario,
                                          "layout = dual-multi\nspacing-cm = 183\nvolume = 4200, 3800\n"
                                          "posted-speed = 80\ndays = 3\nseed = 5\n"),
            "");
  const std::string study = a.home.File("sample.owb");
  const std::string truth = a.home.File("truth.csv");
  Generate(scenario, study, truth);

  AccuracyCommand command;
  command.truthPath = truth;
  command.studyPath = study;
  command.json = true;
  const Outcome r = RunAccuracy(a.app, command);
  ASSERT_EQ(r.result, 0) << r.err;
  ASSERT_GT(Figure(r.out, "all", "vehicles"), 20000.0) << r.out.substr(0, 400);
  // These figures are printed to the test log; the checks follow.
  std::printf("all %.2f %%, isolated %.2f %%, close followers %.2f %% (classes 2 and 3 as one)\n",
              Figure(r.out, "all", "classMergedPercent"), Figure(r.out, "isolated", "classMergedPercent"),
              Figure(r.out, "closeFollowers", "classMergedPercent"));
  EXPECT_GT(Figure(r.out, "all", "classMergedPercent"), 92.0);
  EXPECT_GT(Figure(r.out, "isolated", "classMergedPercent"), 94.0);
  EXPECT_GT(Figure(r.out, "closeFollowers", "classMergedPercent"), 82.0);
  EXPECT_GT(Figure(r.out, "all", "speedWithinPercent"), 99.0);
  // The truck shares are percentages, so the found share must be within half a point of the true
  // one. Classes 8 and 9 are then checked by count, within 15 % of the true count.
  const double trueTrucks = NumberAfter(r.out, "trueTruckPercent");
  const double foundTrucks = NumberAfter(r.out, "foundTruckPercent");
  EXPECT_NEAR(foundTrucks, trueTrucks, 0.5);
  const std::size_t trueAt = r.out.find("\"trueByClass\":");
  const std::size_t foundAt = r.out.find("\"foundByClass\":");
  for (const char* c : {"8", "9"}) {
    const double t = NumberAfter(r.out, c, trueAt);
    const double f = NumberAfter(r.out, c, foundAt);
    EXPECT_NEAR(f, t, t * 0.15) << "class " << c;
  }
}

TEST(AccuracyCommand, ReadsItsWords) {
  // Each row holds the words after --accuracy and what parsing must give: success, --json, the
  // --scheme value and the case count, which is 25 without --cases.
  const struct {
    std::vector<const char*> words;
    bool ok;
    bool json;
    const char* scheme;
    std::size_t cases;
  } table[] = {
      {{"t.csv", "s.owb"}, true, false, "", 25},
      {{"--json", "t.csv", "s.owb", "--scheme", "AustRoads"}, true, true, "AustRoads", 25},
      {{"t.csv", "--cases", "3", "s.owb"}, true, false, "", 3},
      {{"t.csv"}, false, false, "", 25},
      {{"t.csv", "s.owb", "extra"}, false, false, "", 25},
  };
  for (const auto& row : table) {
    // argv begins with the program name and --accuracy, as main would get them. Parsing starts at
    // index 2, the first word after the option.
    std::vector<char*> argv{const_cast<char*>("orlenta-workbench"), const_cast<char*>("--accuracy")};
    for (const char* w : row.words) argv.push_back(const_cast<char*>(w));
    AccuracyCommand command;
    std::FILE* err = std::tmpfile();
    const bool ok = ParseAccuracyCommand(static_cast<int>(argv.size()), argv.data(), 2, command, err);
    const std::string said = ReadBack(err);
    EXPECT_EQ(ok, row.ok) << row.words.size();
    // Both failing rows, one file only or a third positional word, give the same message.
    if (!ok) {
      EXPECT_EQ(said, "orlenta-workbench: --accuracy needs a truth file and a study file\n");
      continue;
    }
    EXPECT_EQ(command.truthPath, "t.csv");
    EXPECT_EQ(command.studyPath, "s.owb");
    EXPECT_EQ(command.json, row.json);
    EXPECT_EQ(command.schemeName, row.scheme);
    EXPECT_EQ(command.cases, row.cases);
  }
}

TEST(AccuracyCommand, FilesThatCannotBeReadEndWithCodeTenAndTheReason) {
  App a;
  // A truth file holding only its header row, used once the missing truth file has been reported.
  test::WriteWholeFile(a.home.File("truth.csv"), "record,seconds,lane,class,axles,speed_kmh,spacings_cm\n");
  AccuracyCommand command;
  command.truthPath = a.home.File("missing.csv");
  command.studyPath = a.home.File("missing.owb");
  // With both paths missing, the truth file is checked first and named in the error.
  Outcome r = RunAccuracy(a.app, command);
  EXPECT_EQ(r.result, kDumpJsonUnreadable);
  EXPECT_NE(r.err.find("missing.csv: the truth file cannot be read"), std::string::npos) << r.err;

  command.truthPath = a.home.File("truth.csv");
  r = RunAccuracy(a.app, command);
  EXPECT_EQ(r.result, kDumpJsonUnreadable);
  EXPECT_NE(r.err.find("cannot open " + command.studyPath + ": no such file"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(AccuracyCommand, AnUnknownSchemeIsNamed) {
  App a;
  trafficgen::Scenario scenario;
  scenario.days = 1;
  // One day of 200 vehicles keeps the generated study small.
  scenario.dailyVolume = {200.0};
  const std::string study = a.home.File("small.owb");
  const std::string truth = a.home.File("small.csv");
  Generate(scenario, study, truth);
  AccuracyCommand command;
  command.truthPath = truth;
  command.studyPath = study;
  command.schemeName = "Nonesuch";
  const Outcome r = RunAccuracy(a.app, command);
  EXPECT_EQ(r.result, kDumpJsonUnreadable);
  EXPECT_EQ(r.err, "orlenta-workbench: no scheme named \"Nonesuch\"\n");

  // FHWA is found by name. Without --json the report is text that contains "True vehicles ".
  command.schemeName = "FHWA";
  const Outcome ok = RunAccuracy(a.app, command);
  EXPECT_EQ(ok.result, 0) << ok.err;
  EXPECT_NE(ok.out.find("True vehicles "), std::string::npos);
}

}  // namespace
}  // namespace owb
