// The streaming lists of the standard CSV export.
//
// BM_VehicleLines/<format>: the vehicle lines of the generated benchmark month (about 2.25
// million vehicles on four lanes) written to a file, in each time stamp format (0 seconds,
// 1 day numbers, 2 date and time). The vehicles are taken from one decoding run beforehand, so
// the figure is the writer's own: vehicle lines per second.
//
// BM_VehicleListExportMonth: the whole vehicle list export of that month through the driver:
// the processing run on a copy of the study, segment by segment, and the lines as they come.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "exports/csv_timestamp_lines.h"
#include "exports/default_export_files.h"
#include "exports/export_driver.h"
#include "processing/decode_study.h"
#include "schemes/scheme_file.h"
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

// The decoded month and every vehicle of it in one list.
struct Month {
  DeviceData study;
  VehicleList vehicles;
};

Month& TheMonth() {
  static const std::unique_ptr<Month> month = [] {
    auto m = std::make_unique<Month>();
    const trafficgen::Scenario scenario = BenchmarkScenario();
    const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
    trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout, false);
    ClassificationScheme fhwa;
    const bool haveScheme = LoadScheme(fhwa, OWB_BENCH_SCHEME_FILE) == 0;
    trafficgen::FillStudy(m->study, scenario, layout, traffic, haveScheme ? &fhwa : nullptr);
    DefaultAnswerPrompt quiet;
    DecodeStudy(m->study, false, quiet, nullptr, [&](const DeviceData& segment) {
      const VehicleList& list = segment.derived.vehicles;
      for (const VEHICLE_DATA& v : list) m->vehicles.Append(v, list.Spacings(v));
    });
    return m;
  }();
  return *month;
}

std::string OutputPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/owb-csv-export-bench.csv";
}

void BM_VehicleLines(benchmark::State& state) {
  Month& month = TheMonth();
  RangeSelection range;
  SetWholeDaysOfData(month.study, range);
  range.timestampFormat = static_cast<std::int32_t>(state.range(0));
  const std::string path = OutputPath();
  long bytes = 0;
  for (auto _ : state) {
    VehicleLines lines(month.study, range);
    ExportFile file;
    file.Create(path);
    lines.Write(file, month.vehicles);
    file.Close();
    state.PauseTiming();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    bytes = std::ftell(f);
    std::fclose(f);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.counters["lines"] = static_cast<double>(month.vehicles.size());
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(month.vehicles.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_VehicleLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_VehicleListExportMonth(benchmark::State& state) {
  Month& month = TheMonth();
  RangeSelection range;
  SetWholeDaysOfData(month.study, range);
  range.entries = {{kKindVehicleList, 0}};
  const std::string path = OutputPath();
  FilenameSelection files;
  files.SetDirectory(path.substr(0, path.rfind('/')));
  files.Append(path.substr(path.rfind('/') + 1), kKindVehicleList, 0);
  Exports exports;
  for (auto _ : state) {
    benchmark::DoNotOptimize(exports.Export(month.study, files, "", range));
  }
  std::remove(path.c_str());
  state.counters["vehicles_per_second"] = benchmark::Counter(
      static_cast<double>(month.vehicles.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VehicleListExportMonth)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
