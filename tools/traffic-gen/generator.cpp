#include "traffic-gen/generator.h"

namespace owb::trafficgen {

EncodeOptions EncodeOptionsOf(const Scenario& scenario) {
  EncodeOptions options;
  options.timeMarks = scenario.timeMarks;
  options.start = scenario.start;
  options.days = scenario.days;
  return options;
}

GeneratedTraffic GenerateTraffic(const Scenario& scenario, const LAYOUT_DATA& layout) {
  GeneratedTraffic out;
  out.road = PlaceHoses(layout);
  out.vehicles = GenerateVehicles(scenario, out.road);
  HoseHits hoseHits = GenerateHits(scenario, out.road, out.vehicles);
  out.hits = std::move(hoseHits.hits);
  out.faults = std::move(hoseHits.faults);
  out.memory = EncodeMemory(out.hits, scenario.format, EncodeOptionsOf(scenario));
  for (Fault& f : CorruptBytes(out.memory, scenario.corruptBytes, scenario.seed)) out.faults.push_back(f);
  return out;
}

}  // namespace owb::trafficgen
