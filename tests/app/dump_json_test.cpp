#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dump_json.h"
#include "app/owb_base.h"
#include "core/wall_clock.h"
#include "platform/memory_registry_store.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb {
namespace {

std::string ShareDir() { return std::string(std::getenv("OWB_BINARY_DIR")) + "/share/orlenta-workbench"; }

struct App {
  test::TempDir home;
  OWBBase app{{[this](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               ShareDir(), nullptr, std::make_unique<MemoryRegistryStore>()}};
  App() { app.Initialize("1.0.0.1", false, ""); }
};

struct Dump {
  int result = 0;
  std::string out;
  std::string err;
};

Dump RunDump(OWBBase& app, const std::string& path) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Dump d;
  d.result = DumpStudyJson(app, path, out, err);
  for (auto [file, text] : {std::pair{out, &d.out}, std::pair{err, &d.err}}) {
    std::rewind(file);
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
    std::fclose(file);
  }
  return d;
}

// The numbers of the JSON list that follows "key":[.
std::vector<long> NumberList(const std::string& json, const std::string& key) {
  std::vector<long> numbers;
  std::size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return numbers;
  at = json.find('[', at) + 1;
  while (at < json.size() && json[at] != ']') {
    char* end = nullptr;
    numbers.push_back(std::strtol(json.c_str() + at, &end, 10));
    at = static_cast<std::size_t>(end - json.c_str());
    if (json[at] == ',') ++at;
  }
  return numbers;
}

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(DumpJson, AnUnreadableFileEndsWithCodeTenAndTheReason) {
  App a;
  const Dump d = RunDump(a.app, a.home.File("missing.owb"));
  EXPECT_EQ(d.result, kDumpJsonUnreadable);
  EXPECT_TRUE(d.out.empty());
  EXPECT_NE(d.err.find("missing.owb"), std::string::npos);
}

// A generated three-day study counted with one hose per lane, cars only and no field effects:
// every vehicle is two axles, so the axle factor 2 gives the volumes exactly.
TEST(DumpJson, AGeneratedCountOnlyStudyGivesTheTrueVolumes) {
  App a;
  trafficgen::Scenario scenario;
  scenario.layout = "median";
  scenario.days = 3;
  scenario.dailyVolume = {400.0};
  scenario.classMix = {};
  scenario.classMix[2] = 100.0;
  scenario.echoRate = 0.0;
  scenario.missedRate = 0.0;
  scenario.strayPerHour = 0.0;
  ASSERT_EQ(trafficgen::CheckScenario(scenario), "");
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout);
  DeviceData study;
  trafficgen::FillStudy(study, scenario, layout, traffic, nullptr);
  const std::string path = a.home.File("generated.owb");
  ASSERT_EQ(SaveStudy(study, path, SaveStamp{}), 0);

  const Dump d = RunDump(a.app, path);
  ASSERT_EQ(d.result, 0) << d.err;
  // Per lane: true vehicles and true axles. Lane n's hose is channel n.
  std::vector<long> vehicles(5, 0);
  std::vector<long> axles(5, 0);
  for (const trafficgen::Vehicle& v : traffic.vehicles) {
    vehicles[v.lane] += 1;
    axles[v.lane] += v.axles;
  }
  ASSERT_GT(vehicles[1] + vehicles[2], 1000);
  const std::vector<long> totals = NumberList(d.out, "totals");
  ASSERT_EQ(totals.size(), 1010u);
  for (int lane = 1; lane <= 2; ++lane) {
    SCOPED_TRACE(lane);
    // Every axle is one kept hit; the volume is the axles over the factor 2, the half vehicles
    // carried from minute to minute. Some cars pull a trailer, so this is a little above the
    // true number of vehicles.
    EXPECT_EQ(totals[static_cast<std::size_t>(lane - 1)], axles[static_cast<std::size_t>(lane)]);
    EXPECT_EQ(totals[static_cast<std::size_t>(1006 + lane - 1)],
              axles[static_cast<std::size_t>(lane)] / 2);
    EXPECT_GE(totals[static_cast<std::size_t>(1006 + lane - 1)],
              vehicles[static_cast<std::size_t>(lane)]);
    EXPECT_LE(totals[static_cast<std::size_t>(1006 + lane - 1)],
              vehicles[static_cast<std::size_t>(lane)] * 103 / 100);
  }
  EXPECT_EQ(totals[1005], totals[1006] + totals[1007]);
  EXPECT_EQ(d.out.back(), '\n');
  EXPECT_EQ(Occurrences(d.out, "\"identity\":"), 1u);
  EXPECT_NE(d.out.find("\"scheme\":{\"name\":\"FHWA\""), std::string::npos);  // the default
  EXPECT_NE(d.out.find("\"corruptedBytes\":0,\"backwardSteps\":0"), std::string::npos);
}

}  // namespace
}  // namespace owb
