/*
 * Runs one study from layout to memory: hoses are placed, vehicles generated, and their hits
 * streamed batch by batch into a MemoryEncoder. The finished memory is then corrupted, and those
 * faults follow the time-sorted hit faults.
 */
#include "traffic-gen/generator.h"

namespace owb::trafficgen {

EncodeOptions EncodeOptionsOf(const Scenario& scenario) {
  EncodeOptions options;
  options.timeMarks = scenario.timeMarks;
  options.start = scenario.start;
  options.days = scenario.days;
  return options;
}

GeneratedTraffic GenerateTraffic(const Scenario& scenario, const LAYOUT_DATA& layout, bool keepHits) {
  GeneratedTraffic out;
  out.road = PlaceHoses(layout);
  out.vehicles = GenerateVehicles(scenario, out.road);
  std::size_t expected = 0;
  // Lanes are 1-based, and the estimate counts only axle hits: a 3-axle vehicle in a lane with 2
  // hoses adds 6.
  for (const Vehicle& v : out.vehicles) expected += v.axles * out.road.lanes[v.lane - 1].strikes.size();
  MemoryEncoder encoder(scenario.format, EncodeOptionsOf(scenario), expected);
  // The extra sixteenth leaves room for echoes and stray hits.
  if (keepHits) out.hits.reserve(expected + expected / 16);
  out.faults = GenerateHits(scenario, out.road, out.vehicles, [&](std::span<const Hit> batch) {
    encoder.Add(batch);
    out.hitCount += batch.size();
    if (keepHits) out.hits.insert(out.hits.end(), batch.begin(), batch.end());
  });
  out.memory = encoder.Finish();
  // Corruption must come after Finish so that it works on the complete byte stream.
  for (Fault& f : CorruptBytes(out.memory, scenario.corruptBytes, scenario.seed)) out.faults.push_back(f);
  return out;
}

}  // namespace owb::trafficgen
