// The generated benchmark month (four lanes, two hose pairs, a little over ten million hits) the
// way the program takes it:
//  - BM_DecodeStudyMonthFourLanes: DecodeStudy alone, as the program runs it (speed and gap bins
//    of the preferences, with and without the delivered FHWA scheme), with the days spread over
//    threads and on one thread; hits per second and the peak memory the run adds;
//  - BM_OpenAndDecodeMonth: what `--summary` does with the month's file (load it, decode it),
//    next to BM_BareReadMonth, one plain pass over the same file's bytes;
//  - BM_OverlappedDaysMatchOneThread: not a timing: the JSON dump of the month decoded with its
//    days spread over threads must be byte for byte the dump of the month decoded on one thread.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "delivered_scheme.h"
#include "exports/json_dump.h"
#include "processing/decode_study.h"
#include "schemes/scheme_file.h"
#include "schemes/scheme_list.h"
#include "settings/bin_defaults.h"
#include "study/study_file.h"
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

// As the program prepares a study it opens: the speed and gap bins of the preferences (their
// defaults), so every vehicle is binned by speed and gap and into the class-by-speed matrices.
void UseDefaultBins(DeviceData& study) {
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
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
  UseDefaultBins(month->study);
  month->hits = traffic.hitCount;
  return month;
}

DayThreads ThreadsOf(std::int64_t arg) { return arg != 0 ? DayThreads::kOverlapped : DayThreads::kOne; }

// Arguments: classified (0, 1), days spread over threads (0, 1).
void BM_DecodeStudyMonthFourLanes(benchmark::State& state) {
  const std::unique_ptr<Month> month = GenerateMonth(state.range(0) != 0);
  const DayThreads threads = ThreadsOf(state.range(1));
  DefaultAnswerPrompt prompt;
  long peak = 0;
  for (auto _ : state) {
    month->study.ClearDerived();
    ResetPeakResident();
    const long before = PeakResidentBytes();
    DecodeStudy(month->study, false, prompt, nullptr, {}, threads);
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
BENCHMARK(BM_DecodeStudyMonthFourLanes)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// The month's study file, written once.
const std::string& MonthFile() {
  static const std::string path = [] {
    const std::unique_ptr<Month> month = GenerateMonth(true);
    std::string p = (std::filesystem::temp_directory_path() / "owb-benchmark-month.owb").string();
    SaveStudy(month->study, p, SaveStamp{});
    return p;
  }();
  return path;
}

// One plain pass over the file's bytes: read into memory and add them up.
void BM_BareReadMonth(benchmark::State& state) {
  const std::string& path = MonthFile();
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    bytes.resize(std::filesystem::file_size(path));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::uint64_t sum = 0;
    for (const std::uint8_t b : bytes) sum += b;
    benchmark::DoNotOptimize(sum);
    bytes = std::vector<std::uint8_t>();  // each pass gets fresh memory, as a program would
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1048576.0;
}
BENCHMARK(BM_BareReadMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What `--summary` does with the file: load the study, give it the preferences' bins and decode
// it, the days spread over threads (1) or on one thread (0).
void BM_OpenAndDecodeMonth(benchmark::State& state) {
  const std::string& path = MonthFile();
  const DayThreads threads = ThreadsOf(state.range(0));
  const ClassificationSchemeList noSchemes;
  DefaultAnswerPrompt prompt;
  long peak = 0;
  std::int32_t loaded = 0;
  for (auto _ : state) {
    ResetPeakResident();
    const long before = PeakResidentBytes();
    auto study = std::make_unique<DeviceData>();
    loaded = LoadStudy(*study, path, noSchemes);
    UseDefaultBins(*study);
    DecodeStudy(*study, false, prompt, nullptr, {}, threads);
    benchmark::DoNotOptimize(study->totals[totals_slot::kVehicles]);
    study.reset();
    peak = PeakResidentBytes() - before;
  }
  if (loaded != kStudyFileOk) state.SkipWithError("the month's file cannot be loaded");
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1048576.0;
}
BENCHMARK(BM_OpenAndDecodeMonth)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

std::string DumpOf(DeviceData& study, DayThreads threads) {
  std::FILE* out = std::tmpfile();
  StudyJsonWriter json(out);
  json.Begin(study);
  DefaultAnswerPrompt prompt;
  DecodeCounts counts;
  DecodeStudy(study, false, prompt, &counts, [&](const DeviceData& s) { json.Vehicles(s); }, threads);
  json.End(study, counts);
  std::string text;
  std::rewind(out);
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  std::fclose(out);
  return text;
}

void BM_OverlappedDaysMatchOneThread(benchmark::State& state) {
  const std::unique_ptr<Month> month = GenerateMonth(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string overlapped = DumpOf(month->study, DayThreads::kOverlapped);
    const std::string one = DumpOf(month->study, DayThreads::kOne);
    if (overlapped != one) {
      state.SkipWithError("the month's dump differs between overlapped days and one thread");
      return;
    }
    bytes = overlapped.size();
  }
  state.counters["dump_MB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_OverlappedDaysMatchOneThread)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
