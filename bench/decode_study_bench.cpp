// DecodeStudy over the generated benchmark month (four lanes, two hose pairs, a little over ten
// million hits): day segmentation, the processing run of every day with the delivered FHWA
// scheme, and binning. Reports hits per second and the peak memory the run itself adds (the
// generator's own memory is dropped before it starts).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "delivered_scheme.h"
#include "processing/decode_study.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb {
namespace {

// Peak resident memory since the last reset, in bytes (Linux); 0 when unknown.
long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

void ResetPeakResident() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

struct Month {
  DeviceData study;
  std::size_t hits = 0;
};

trafficgen::Scenario BenchmarkScenario() {
  std::ifstream in(OWB_BENCHMARK_SCENARIO);
  std::ostringstream text;
  text << in.rdbuf();
  trafficgen::Scenario scenario;
  trafficgen::ApplyScenarioText(scenario, text.str());
  return scenario;
}

// classify: attach the delivered FHWA scheme, so every day is classified and binned by class;
// without it the run pairs hits into axles and bins them only.
std::unique_ptr<Month> GenerateMonth(bool classify) {
  const trafficgen::Scenario scenario = BenchmarkScenario();
  auto month = std::make_unique<Month>();
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
  ClassificationScheme fhwa;
  if (classify) fhwa = LoadDeliveredSchemeOrExit();
  trafficgen::FillStudy(month->study, scenario, layout, traffic, classify ? &fhwa : nullptr);
  month->hits = traffic.hitCount;
  return month;
}

void BM_DecodeStudyMonthFourLanes(benchmark::State& state) {
  const std::unique_ptr<Month> month = GenerateMonth(state.range(0) != 0);
  DefaultAnswerPrompt prompt;
  long peak = 0;
  for (auto _ : state) {
    month->study.ClearDerived();
    ResetPeakResident();
    const long before = PeakResidentBytes();
    DecodeStudy(month->study, false, prompt);
    peak = PeakResidentBytes() - before;
    benchmark::DoNotOptimize(month->study.totals[totals_slot::HitsKept(0)]);
  }
  state.counters["hits"] = static_cast<double>(month->hits);
  state.counters["hits_per_second"] = benchmark::Counter(
      static_cast<double>(month->hits) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["memory_bytes"] = static_cast<double>(month->study.rawMemory.size());
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1048576.0;
  state.counters["bins"] = static_cast<double>(month->study.derived.binnedData.size());
  state.counters["vehicles"] = static_cast<double>(month->study.totals[totals_slot::kVehicles]);
}
BENCHMARK(BM_DecodeStudyMonthFourLanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
