// Hit decoding and a whole processing run over a synthetic day of heavy traffic on a
// classification layout: two lanes with a median, each with its own pair of hoses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "delivered_scheme.h"
#include "processing/decode_hit_stream.h"
#include "processing/process_study.h"
#include "processing/traffic.h"
#include "processing/working_scheme.h"
#include "schemes/scheme_builders.h"
#include "schemes/scheme_file.h"
#include "settings/bin_defaults.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

// Distance between the two hoses of each lane, in centimetres as spacingCm takes it. HeavyDay
// passes the same value to Traffic::Vehicle, so the generated hit times fit the layout the study
// is decoded with.
constexpr int kHoseSpacing = 200;

// 4 hoses, 2 lanes with a median: lane 1 from hose 2 to hose 1, lane 2 from hose 3 to hose 4.
LAYOUT_DATA MedianLayout() {
  LAYOUT_DATA layout;
  layout.hoseCount = 4;
  layout.laneCount = 2;
  layout.medianLanes = 1;
  // h is a zero-based index while lanes name hoses from 1, so hoses[0] and hoses[1] are hoses 1
  // and 2 of lane 1, and hoses[2] and hoses[3] are hoses 3 and 4 of lane 2.
  for (int h = 0; h < 4; ++h) {
    HOSE_DATA& hose = layout.hoses[static_cast<std::size_t>(h)];
    hose.enabled = 1;
    hose.firstLane = hose.lastLane = h < 2 ? 1 : 2;
  }
  layout.lanes[0] = LANE_DATA();
  layout.lanes[0].enabled = 1;
  // Lane 1 runs from hose 2 to hose 1, the opposite order to lane 2. This matches the zero-based
  // channel pair {1, 0} that HeavyDay uses for it.
  layout.lanes[0].hoseA = 2;
  layout.lanes[0].hoseB = 1;
  layout.lanes[0].spacingCm = kHoseSpacing;
  layout.lanes[1].enabled = 1;
  layout.lanes[1].hoseA = 3;
  layout.lanes[1].hoseB = 4;
  layout.lanes[1].spacingCm = kHoseSpacing;
  return layout;
}

// A day of heavy traffic: about 40,000 vehicles per lane, mostly cars, a share of two-, three-
// and five-axle trucks, speeds around 80 km/h, and a few echo hits.
Traffic HeavyDay(StreamEncoding encoding, unsigned seed) {
  std::mt19937 random(seed);
  // Each gap is 0.6 s plus an exponential draw with a mean of 1.9 s, so about 2.5 s on average.
  // Over 86,389 s that gives each lane roughly 34,500 vehicles.
  std::exponential_distribution<double> headway(1.0 / 1.9);
  std::normal_distribution<double> speed(80.0, 12.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Traffic traffic(encoding);
  const int channels[2][2] = {{1, 0}, {2, 3}};
  for (const auto& lane : channels) {
    // Each lane starts its own clock and stops ten seconds short of the 86,400-second day. The
    // longest five-axle vehicle spans at most 449+135+900+125 = 1,609 cm, which takes about 2.3 s
    // at the 25 km/h floor, so its later axle hits still fall inside the day.
    double t = 1.0;
    while (true) {
      t += 0.6 + headway(random);
      if (t > 86390.0) break;
      const double kmh = std::clamp(speed(random), 25.0, 140.0);
      const double kind = unit(random);
      std::vector<int> spacings;
      // The spacings list has one entry per gap between axles, so its length is the axle count
      // minus one. A draw below 0.80 gives a 240–319 cm two-axle car, below 0.86 a 500–699 cm
      // two-axle truck, below 0.94 a three-axle truck, and any other draw a five-axle truck.
      if (kind < 0.80) {
        spacings = {240 + static_cast<int>(unit(random) * 80)};
      } else if (kind < 0.86) {
        spacings = {500 + static_cast<int>(unit(random) * 200)};
      } else if (kind < 0.94) {
        spacings = {420 + static_cast<int>(unit(random) * 150), 135};
      } else {
        spacings = {350 + static_cast<int>(unit(random) * 100), 135, 900, 125};
      }
      traffic.Vehicle(lane[0], lane[1], kHoseSpacing, t, kmh, spacings);
      // In 3% of vehicles, an extra hit on the lane's first channel 10 ms after t stands for an
      // echo.
      if (unit(random) < 0.03) traffic.Hit(lane[0], t + 0.01);
    }
  }
  return traffic;
}

// hits is the number of hits the stream encodes. The rate counters take it as their count per
// iteration.
struct Day {
  std::vector<std::uint8_t> stream;
  std::size_t hits = 0;
};

// Each encoding's day is built on first use with seed 1 and then kept, indexed by the enum's
// value. An empty stream marks a day not built yet, so every benchmark of an encoding decodes
// identical bytes.
const Day& DayOf(StreamEncoding encoding) {
  static Day days[4];
  Day& day = days[static_cast<int>(encoding)];
  if (day.stream.empty()) {
    const Traffic traffic = HeavyDay(encoding, 1);
    day.stream = traffic.Stream();
    day.hits = traffic.Hits().size();
  }
  return day;
}

void SetUpStudy(DeviceData& study) {
  study.SetModel("KD4100");  // four channels, high-resolution nibble records
  study.layout = MedianLayout();
  study.ResetActive();
  // Binned by speed and gap as the program bins a study: with the default bins of the preferences.
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
  // LoadDeliveredSchemeOrExit ends the program when the scheme does not load, so these figures are
  // only ever taken with the FHWA scheme attached.
  ClassificationScheme fhwa = LoadDeliveredSchemeOrExit();
  study.AttachScheme(&fhwa, "FHWA");
  PrepareStudyScheme(study);
}

void BM_DecodeHitStream(benchmark::State& state) {
  const auto encoding = static_cast<StreamEncoding>(state.range(0));
  const Day& day = DayOf(encoding);
  // The eight-byte encoding and the nibble encoding are read with different formats, and the
  // format must match the encoding Traffic wrote.
  const HitStreamFormat format =
      encoding == StreamEncoding::kEightByte ? ChooseHitStreamFormat(5, 8, true)
                                             : ChooseHitStreamFormat(5, 5, true);
  HitList hits;
  for (auto _ : state) {
    // Without clearing, hits would pile up across iterations, and the final hits counter would
    // count more than one decode.
    hits.clear();
    DecodeHitStream(format, 0, day.stream, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits/s"] = benchmark::Counter(
      static_cast<double>(day.hits) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  // The size of the list from the last decode, to set beside the hits the stream was built from.
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_DecodeHitStream)
    ->Arg(static_cast<int>(StreamEncoding::kNibbleHigh))
    ->Arg(static_cast<int>(StreamEncoding::kEightByte))
    ->Unit(benchmark::kMillisecond);

void BM_ProcessStudyDay(benchmark::State& state) {
  const Day& day = DayOf(StreamEncoding::kNibbleHigh);
  DeviceData study;
  SetUpStudy(study);
  COUNTER_DATA totals;
  const std::array<std::uint8_t, 6> zero{};
  for (auto _ : state) {
    // Every iteration bins the day afresh, as the first day of a study is binned.
    study.derived.binnedData.Clear();
    // Totals are reset so they describe a single pass over the day rather than a sum of all
    // iterations.
    totals = COUNTER_DATA();
    ProcessStudy(study, &totals, false, true, study.startTime, zero,
                 static_cast<std::int32_t>(day.stream.size()), day.stream.data());
  }
  state.counters["bins"] = static_cast<double>(study.derived.binnedData.size());
  state.counters["hits/s"] = benchmark::Counter(
      static_cast<double>(day.hits) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["hits"] = static_cast<double>(day.hits);
  state.counters["maxAxleSpacing"] = study.maxAxleSpacing;
  state.counters["clusters"] = static_cast<double>(study.derived.laneClusters[0].size() +
                                                   study.derived.laneClusters[1].size());
}
BENCHMARK(BM_ProcessStudyDay)->Unit(benchmark::kMillisecond);

// The same day with a scheme that re-clusters every unclassified cluster and divides the axles
// of failed re-clusters.
ClassificationScheme AxleCountBenchScheme() {
  // The rules map HeavyDay's kinds onto classes: two axles 0–400 cm apart become class 2 and
  // 401–1200 cm become class 5, three axles become class 6, and five axles become class 9 only if
  // they form three groups. Any other cluster falls to the reclustering settings.
  ClassificationScheme scheme;
  scheme.SetClassCount(13);
  scheme.maxAxleSpacing = 1200;
  scheme.groupAxleSpacing = 240;
  scheme.unclassifiedHandling = kHandlingRecluster;
  scheme.reclusterAllAxles = 1;
  scheme.reclusterFailed = kFurtherDivide;
  scheme.divideBy = 2.0f;
  scheme.divideClass = 1;
  const auto rule = [&](std::uint32_t type, std::uint32_t index, std::uint32_t min,
                        std::uint32_t max, std::uint32_t result, std::uint32_t value,
                        RuleIndex parent) {
    return scheme.AddRule(test::Rule(type, index, min, max, result, value), parent);
  };
  // A kResultContinueTesting rule returns the index that its child rules take as their parent.
  // kNoRule makes a rule a top-level test.
  const RuleIndex two = rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting, 0, kNoRule);
  rule(kTestAxleSpacing, 1, 0, 400, kResultClassify, 2, two);
  rule(kTestAxleSpacing, 1, 401, 1200, kResultClassify, 5, two);
  rule(kTestNumAxles, 0, 3, 3, kResultClassify, 6, kNoRule);
  const RuleIndex five = rule(kTestNumAxles, 0, 5, 5, kResultContinueTesting, 0, kNoRule);
  rule(kTestNumGroups, 0, 3, 3, kResultClassify, 9, five);
  return scheme;
}

void BM_ProcessStudyDayClassified(benchmark::State& state) {
  const Day& day = DayOf(StreamEncoding::kNibbleHigh);
  DeviceData study;
  SetUpStudy(study);
  // This replaces the scheme SetUpStudy attached, so PrepareStudyScheme runs again after the
  // replacement.
  study.studyScheme = std::make_unique<ClassificationScheme>(AxleCountBenchScheme());
  PrepareStudyScheme(study);
  COUNTER_DATA totals;
  const std::array<std::uint8_t, 6> zero{};
  for (auto _ : state) {
    study.derived.binnedData.Clear();
    totals = COUNTER_DATA();
    ProcessStudy(study, &totals, false, true, study.startTime, zero,
                 static_cast<std::int32_t>(day.stream.size()), day.stream.data());
  }
  state.counters["hits/s"] = benchmark::Counter(
      static_cast<double>(day.hits) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  // These totals come from the last iteration only, since each iteration resets them.
  state.counters["vehicles"] = totals[totals_slot::kVehicles];
  // Totals are kept per lane, numbered from 1, so the two lanes are added together.
  state.counters["reclusterings"] =
      totals[totals_slot::LaneReclusterings(1)] + totals[totals_slot::LaneReclusterings(2)];
  state.counters["unclassified"] =
      totals[totals_slot::LaneUnclassified(1)] + totals[totals_slot::LaneUnclassified(2)];
}
BENCHMARK(BM_ProcessStudyDayClassified)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace owb

BENCHMARK_MAIN();
