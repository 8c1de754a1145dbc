#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/study_commands.h"
#include "app/owb_base.h"
#include "core/wall_clock.h"
#include "platform/memory_registry_store.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/memory_encoder.h"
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

Dump RunDump(OWBBase& app, const std::string& path, bool explain = false) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Dump d;
  d.result = DumpStudyJson(app, path, out, err, explain);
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
    const long kept = totals[static_cast<std::size_t>(totals_slot::HitsKept(lane - 1))];
    const long laneVehicles = totals[static_cast<std::size_t>(totals_slot::LaneVehicles(lane))];
    EXPECT_EQ(kept, axles[static_cast<std::size_t>(lane)]);
    EXPECT_EQ(laneVehicles, axles[static_cast<std::size_t>(lane)] / 2);
    EXPECT_GE(laneVehicles, vehicles[static_cast<std::size_t>(lane)]);
    EXPECT_LE(laneVehicles, vehicles[static_cast<std::size_t>(lane)] * 103 / 100);
  }
  EXPECT_EQ(totals[totals_slot::kVehicles],
            totals[totals_slot::LaneVehicles(1)] + totals[totals_slot::LaneVehicles(2)]);
  EXPECT_EQ(d.out.back(), '\n');
  EXPECT_EQ(Occurrences(d.out, "\"identity\":"), 1u);
  EXPECT_NE(d.out.find("\"scheme\":{\"name\":\"FHWA\""), std::string::npos);  // the default
  EXPECT_NE(d.out.find("\"corruptedBytes\":0,\"backwardSteps\":0"), std::string::npos);
}

// One vehicle of the dump's "vehicles" list.
struct DumpedVehicle {
  double t = 0.0;
  int lane = 0;
  int vehicleClass = 0;
  double speed = 0.0;
  int axles = 0;
};

// The number after "key": at or after `at`.
double NumberAfter(const std::string& json, const std::string& key, std::size_t at) {
  at = json.find("\"" + key + "\":", at);
  if (at == std::string::npos) return -1.0;
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

std::vector<DumpedVehicle> DumpedVehicles(const std::string& json) {
  std::vector<DumpedVehicle> list;
  const std::size_t start = json.find("\"vehicles\":[");
  if (start == std::string::npos) return list;
  for (std::size_t at = json.find("{\"t\":", start); at != std::string::npos;
       at = json.find("{\"t\":", at + 1)) {
    DumpedVehicle v;
    v.t = NumberAfter(json, "t", at);
    v.lane = static_cast<int>(NumberAfter(json, "lane", at));
    v.vehicleClass = static_cast<int>(NumberAfter(json, "class", at));
    v.speed = NumberAfter(json, "speed", at);
    v.axles = static_cast<int>(NumberAfter(json, "axles", at));
    list.push_back(v);
  }
  return list;
}

// Traffic of a scenario with only the vehicles at least `clearSeconds` behind the vehicle kept
// before them on their lane: free-flowing traffic.
trafficgen::GeneratedTraffic SpacedTraffic(const trafficgen::Scenario& scenario, const LAYOUT_DATA& layout,
                                           double clearSeconds) {
  trafficgen::GeneratedTraffic out;
  out.road = trafficgen::PlaceHoses(layout);
  std::vector<double> lastOfLane(5, -1e9);
  for (const trafficgen::Vehicle& v : trafficgen::GenerateVehicles(scenario, out.road)) {
    if (v.seconds - lastOfLane[v.lane] >= clearSeconds) {
      out.vehicles.push_back(v);
      lastOfLane[v.lane] = v.seconds;
    }
  }
  trafficgen::MemoryEncoder encoder(scenario.format, trafficgen::EncodeOptionsOf(scenario));
  out.faults = trafficgen::GenerateHits(scenario, out.road, out.vehicles,
                                        [&](std::span<const trafficgen::Hit> batch) {
                                          encoder.Add(batch);
                                          out.hitCount += batch.size();
                                        });
  out.memory = encoder.Finish();
  return out;
}

// How the dumped vehicles of a generated study compare with its truth.
struct Agreement {
  std::vector<long> trueVolume = std::vector<long>(5, 0);    // per lane 1..4
  std::vector<long> foundVolume = std::vector<long>(5, 0);
  long matched = 0;     // true vehicles with a dumped vehicle on their lane within 50 ms
  long sameClass = 0;
  long sameAxles = 0;
  double worstSpeed = 0.0;  // km/h
};

Agreement Compare(const std::vector<trafficgen::Vehicle>& truth, const std::vector<DumpedVehicle>& found) {
  Agreement a;
  for (const DumpedVehicle& f : found) a.foundVolume[static_cast<std::size_t>(std::clamp(f.lane, 0, 4))] += 1;
  for (const trafficgen::Vehicle& v : truth) {
    a.trueVolume[v.lane] += 1;
    // The dump lists vehicles in time order; find the first one not earlier than 50 ms before.
    auto at = std::lower_bound(found.begin(), found.end(), v.seconds - 0.05,
                               [](const DumpedVehicle& f, double t) { return f.t < t; });
    for (; at != found.end() && at->t <= v.seconds + 0.05; ++at) {
      if (at->lane != v.lane) continue;
      a.matched += 1;
      a.sameClass += at->vehicleClass == v.vehicleClass ? 1 : 0;
      a.sameAxles += at->axles == v.axles ? 1 : 0;
      a.worstSpeed = std::max(a.worstSpeed, std::fabs(at->speed - v.speedKmh));
      break;
    }
  }
  return a;
}

// A three-day classification study on a hose pair each side of a median, 1500 vehicles per lane
// on weekdays with the generator's class mix.
trafficgen::Scenario DividedRoad(std::uint64_t seed) {
  trafficgen::Scenario scenario;
  scenario.layout = "median-dual";
  scenario.days = 3;
  scenario.seed = seed;
  scenario.dailyVolume = {1500.0};
  return scenario;
}

// Saves the generated traffic as a study file and dumps it.
Dump SaveAndDump(App& a, const trafficgen::Scenario& scenario, const LAYOUT_DATA& layout,
                 const trafficgen::GeneratedTraffic& traffic, const std::string& name) {
  DeviceData study;
  trafficgen::FillStudy(study, scenario, layout, traffic, nullptr);
  const std::string path = a.home.File(name);
  if (SaveStudy(study, path, SaveStamp{}) != 0) return Dump{-1, "", "cannot save " + path};
  return RunDump(a.app, path);
}

// A generated classification study through the whole program:
// decoding by day, axle pairing, the delivered FHWA scheme (attached by the dump, the file has
// none) and binning. With every vehicle five seconds behind the one ahead in its lane (clear of
// the longest truck and of the pairing's rule against impossible closing speeds), the program
// finds every vehicle on its lane, with its axles and class, and its speed within the rounding.
TEST(DumpJson, AGeneratedClassifiedStudyGivesBackItsVehicles) {
  App a;
  trafficgen::Scenario scenario = DividedRoad(7);
  scenario.missedRate = 0.0;
  scenario.strayPerHour = 0.0;  // echoes stay: the dwell filter removes them
  scenario.closeFollowing = 0.0;
  ASSERT_EQ(trafficgen::CheckScenario(scenario), "");
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = SpacedTraffic(scenario, layout, 5.0);

  const Dump d = SaveAndDump(a, scenario, layout, traffic, "classified.owb");
  ASSERT_EQ(d.result, 0) << d.err;
  const std::vector<DumpedVehicle> found = DumpedVehicles(d.out);
  const Agreement agreement = Compare(traffic.vehicles, found);
  const long total = static_cast<long>(traffic.vehicles.size());
  ASSERT_GT(total, 5000);
  std::printf("spaced traffic: %ld vehicles\n", total);
  for (int lane = 1; lane <= 2; ++lane) {
    EXPECT_EQ(agreement.foundVolume[static_cast<std::size_t>(lane)],
              agreement.trueVolume[static_cast<std::size_t>(lane)]) << "lane " << lane;
  }
  EXPECT_EQ(agreement.matched, total);
  EXPECT_EQ(agreement.sameAxles, total);
  EXPECT_EQ(agreement.sameClass, total);
  EXPECT_LT(agreement.worstSpeed, 1.0 + 1e-6);  // the run keeps whole km/h
  const std::vector<long> totals = NumberList(d.out, "totals");
  ASSERT_EQ(totals.size(), 1010u);
  EXPECT_EQ(totals[totals_slot::kVehicles], total);
}

// The same road with the field as it is: close followers (4 %), missed axles and stray pulses. Two
// vehicles under a second apart form one cluster and a missed axle changes a vehicle's shape, so
// the figures are bounds: this seed gives volumes 4.4 % and 3.8 % short and 93 % of the vehicles
// with their class.
TEST(DumpJson, AGeneratedStudyWithFieldEffectsStaysCloseToItsTruth) {
  App a;
  const trafficgen::Scenario scenario = DividedRoad(11);
  ASSERT_EQ(trafficgen::CheckScenario(scenario), "");
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);

  const Dump d = SaveAndDump(a, scenario, layout, traffic, "field.owb");
  ASSERT_EQ(d.result, 0) << d.err;
  const Agreement agreement = Compare(traffic.vehicles, DumpedVehicles(d.out));
  const double total = static_cast<double>(traffic.vehicles.size());
  for (int lane = 1; lane <= 2; ++lane) {
    const auto n = static_cast<std::size_t>(lane);
    EXPECT_GE(agreement.foundVolume[n], agreement.trueVolume[n] * 0.94) << "lane " << lane;
    EXPECT_LE(agreement.foundVolume[n], agreement.trueVolume[n]) << "lane " << lane;
  }
  EXPECT_GT(agreement.sameClass, total * 0.90);
  std::printf("field effects: true %ld/%ld, found %ld/%ld, matched %.2f %%, class %.2f %%, axles %.2f %%\n",
              agreement.trueVolume[1], agreement.trueVolume[2], agreement.foundVolume[1],
              agreement.foundVolume[2], 100.0 * agreement.matched / total,
              100.0 * agreement.sameClass / total, 100.0 * agreement.sameAxles / total);
}

// --explain adds to each vehicle the rule path of the delivered scheme or the unclassified
// handling that made it, and nothing else: without the "rule" fields the document is the same.
TEST(DumpJson, ExplainAddsTheRuleOfEveryVehicleAndChangesNothingElse) {
  App a;
  trafficgen::Scenario scenario = DividedRoad(3);
  scenario.days = 1;
  scenario.dailyVolume = {300.0};
  ASSERT_EQ(trafficgen::CheckScenario(scenario), "");
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
  DeviceData study;
  trafficgen::FillStudy(study, scenario, layout, traffic, nullptr);
  const std::string path = a.home.File("explained.owb");
  ASSERT_EQ(SaveStudy(study, path, SaveStamp{}), 0);

  const Dump plain = RunDump(a.app, path);
  const Dump explained = RunDump(a.app, path, /*explain=*/true);
  ASSERT_EQ(plain.result, 0) << plain.err;
  ASSERT_EQ(explained.result, 0) << explained.err;
  const std::size_t vehicles = DumpedVehicles(plain.out).size();
  ASSERT_GT(vehicles, 100u);
  EXPECT_EQ(Occurrences(plain.out, "\"rule\":"), 0u);
  EXPECT_EQ(Occurrences(explained.out, "\"rule\":\""), vehicles);
  EXPECT_EQ(Occurrences(explained.out, "\"rule\":\"\""), 0u);  // every vehicle says why
  EXPECT_GT(Occurrences(explained.out, "Classify as "), vehicles / 2);

  std::string stripped = explained.out;
  for (std::size_t at = stripped.find(",\"rule\":\""); at != std::string::npos; at = stripped.find(",\"rule\":\"", at)) {
    const std::size_t end = stripped.find('"', at + 9);
    stripped.erase(at, end + 1 - at);
  }
  EXPECT_EQ(stripped, plain.out);
}

}  // namespace
}  // namespace owb
