// DecodeStudy over a generated month of four-lane traffic: hits per second and the peak memory
// of the decoding run itself (the generator's own memory is dropped before it starts).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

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

std::unique_ptr<Month> GenerateMonth() {
  trafficgen::Scenario scenario;
  scenario.layout = "dual-multi";
  scenario.lanes = 4;
  scenario.days = 30;
  scenario.dailyVolume = {19000.0};
  auto month = std::make_unique<Month>();
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
  trafficgen::FillStudy(month->study, scenario, layout, traffic, nullptr);
  month->hits = traffic.hitCount;
  return month;
}

void BM_DecodeStudyMonthFourLanes(benchmark::State& state) {
  static std::unique_ptr<Month> month = GenerateMonth();
  DefaultAnswerPrompt prompt;
  long peak = 0;
  for (auto _ : state) {
    month->study.ClearDerived();
    ResetPeakResident();
    const long before = PeakResidentBytes();
    DecodeStudy(month->study, false, prompt);
    peak = PeakResidentBytes() - before;
    benchmark::DoNotOptimize(month->study.totals[0]);
  }
  state.counters["hits"] = static_cast<double>(month->hits);
  state.counters["hits_per_second"] = benchmark::Counter(
      static_cast<double>(month->hits) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["memory_bytes"] = static_cast<double>(month->study.rawMemory.size());
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1048576.0;
  state.counters["bins"] = static_cast<double>(month->study.derived.binnedData.size());
}
BENCHMARK(BM_DecodeStudyMonthFourLanes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
