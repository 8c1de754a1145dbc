// The report tables of the generated benchmark month (30 days, four lanes, about 1.6 million
// classified vehicles) at a 15-minute interval: the four standard tables (volume, classes,
// speeds, gaps) with every lane and the total selected, the custom table with its class-by-speed
// matrices, and a walk of every cell text of the class table as a CSV writer would read it.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "processing/decode_study.h"
#include "reports/report_provider.h"
#include "schemes/scheme_file.h"
#include "settings/bin_defaults.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb {
namespace {

trafficgen::Scenario BenchmarkScenario() {
  std::ifstream in(OWB_BENCHMARK_SCENARIO);
  std::ostringstream text;
  text << in.rdbuf();
  trafficgen::Scenario scenario;
  trafficgen::ApplyScenarioText(scenario, text.str());
  return scenario;
}

// The decoded, classified and binned month; made once for all benchmarks.
const DeviceData& Month() {
  static const std::unique_ptr<DeviceData> month = [] {
    auto study = std::make_unique<DeviceData>();
    const trafficgen::Scenario scenario = BenchmarkScenario();
    const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
    {
      trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
      ClassificationScheme fhwa;
      const bool haveScheme = LoadScheme(fhwa, OWB_BENCH_SCHEME_FILE) == 0;
      trafficgen::FillStudy(*study, scenario, layout, traffic, haveScheme ? &fhwa : nullptr);
    }
    SetDefaultSpeedBins(study->speedBins);
    SetDefaultGapBins(study->gapBins);
    DefaultAnswerPrompt prompt;
    DecodeStudy(*study, false, prompt);
    return study;
  }();
  return *month;
}

RangeSelection MonthRange(const DeviceData& study) {
  RangeSelection r;
  r.start = study.startTime.StartOfDay();
  r.end = r.start;
  r.end.AddDays(31);
  r.interval = 15;
  r.columnMeanSpeed = true;
  r.column85thPercentile = true;
  const std::uint32_t all = 0xFu | kLaneTotal;
  r.entries = {{kKindVolume, all}, {kKindClass, all}, {kKindSpeed, all}, {kKindGap, all}};
  return r;
}

void Counters(benchmark::State& state, const DeviceData& study) {
  state.counters["bins"] = static_cast<double>(study.derived.binnedData.size());
  state.counters["vehicles"] = static_cast<double>(study.totals[totals_slot::kVehicles]);
}

void BM_StandardTables(benchmark::State& state) {
  const DeviceData& study = Month();
  const RangeSelection range = MonthRange(study);
  ReportProvider provider;
  provider.options = {state.range(0) != 0, range.interval, false};
  for (auto _ : state) {
    provider.BuildReportData(study, range, ReportContext{});
    benchmark::DoNotOptimize(provider.speeds.Pages().data());
  }
  Counters(state, study);
  state.counters["pages"] = static_cast<double>(provider.classes.Pages().size());
}
BENCHMARK(BM_StandardTables)->ArgName("export")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CustomTable(benchmark::State& state) {
  const DeviceData& study = Month();
  const RangeSelection range = MonthRange(study);
  ReportProvider provider;
  for (auto _ : state) {
    provider.BuildCustomData(study, range, state.range(0) != 0, true, ReportContext{});
    benchmark::DoNotOptimize(provider.custom.Intervals().data());
  }
  Counters(state, study);
  state.counters["records"] = static_cast<double>(provider.custom.Intervals().size());
}
BENCHMARK(BM_CustomTable)->ArgName("matrix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a print or an export of everything costs: the four tables and the custom table, without
// the class-by-speed matrices (printing) and with them (the PRN speed-by-class export).
void BM_AllTables(benchmark::State& state) {
  const DeviceData& study = Month();
  const RangeSelection range = MonthRange(study);
  ReportProvider provider;
  provider.options = {false, range.interval, false};
  for (auto _ : state) {
    provider.BuildReportData(study, range, ReportContext{});
    provider.BuildCustomData(study, range, state.range(0) != 0, false, ReportContext{});
    benchmark::DoNotOptimize(provider.custom.Intervals().data());
  }
  Counters(state, study);
}
BENCHMARK(BM_AllTables)->ArgName("matrix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every "Count" text of the class table's five sections, as the class CSV part reads them.
void BM_WalkClassCells(benchmark::State& state) {
  const DeviceData& study = Month();
  const RangeSelection range = MonthRange(study);
  ReportProvider provider;
  provider.options = {true, range.interval, false};
  provider.BuildReportData(study, range, ReportContext{});
  ReportData& t = provider.classes;
  std::size_t cells = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    cells = 0;
    for (t.PageDataSet().First(); !t.PageDataSet().Eof(); t.PageDataSet().Next()) {
      ReportDataSet& c = t.CellDataSet();
      for (c.First(); !c.Eof(); c.Next(), ++cells) bytes += c.GetValue("Count")->size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["cells_per_second"] = benchmark::Counter(
      static_cast<double>(cells) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkClassCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
