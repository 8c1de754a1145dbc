// Generation of the benchmark study: thirty days on four lanes, about ten million hits, from
// vehicles to counter memory. Reports hits per second.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb::trafficgen {
namespace {

Scenario BenchmarkScenario() {
  std::ifstream in(OWB_BENCHMARK_SCENARIO);
  std::ostringstream text;
  text << in.rdbuf();
  Scenario scenario;
  ApplyScenarioText(scenario, text.str());
  return scenario;
}

void BM_GenerateBenchmarkStudy(benchmark::State& state) {
  const Scenario scenario = BenchmarkScenario();
  const LAYOUT_DATA layout = BuildLayout(scenario);
  std::size_t hits = 0;
  for (auto _ : state) {
    const GeneratedTraffic traffic = GenerateTraffic(scenario, layout, false);
    hits = traffic.hitCount;
    benchmark::DoNotOptimize(traffic.memory.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["hits/s"] =
      benchmark::Counter(static_cast<double>(hits) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateBenchmarkStudy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace owb::trafficgen

BENCHMARK_MAIN();
