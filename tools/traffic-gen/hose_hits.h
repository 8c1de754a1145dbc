#pragma once
// From vehicles to the pulses the counter records: one hit per axle on every hose the vehicle's
// lane crosses, then the field effects a real site shows — echoes within the dwell, axles a hose
// misses, stray pulses — each listed as a fault of the ground truth.

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "traffic-gen/road_geometry.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/traffic.h"

namespace owb::trafficgen {

enum class HitSource : std::uint8_t { Axle, Echo, Stray };

inline constexpr std::uint32_t kNoVehicle = std::numeric_limits<std::uint32_t>::max();

struct Hit {
  double seconds = 0.0;       // since the study start, exact
  std::uint8_t channel = 0;   // 0 = A .. 3 = D
  HitSource source = HitSource::Axle;
  std::uint8_t amplitude = 0; // pulse strength 0..63: heavier axles press harder
  std::uint8_t heavy = 0;     // 1 for a dual-tyre axle (the long pulse of a truck)
  std::uint32_t vehicle = kNoVehicle;  // index into the vehicles, for axle hits and echoes
};

enum class FaultKind : std::uint8_t {
  Echo,     // an extra hit within the dwell after a real one
  Missed,   // the hose did not register an axle
  Stray,    // a hit without a vehicle
  Masked,   // a real hit within the dwell of the hose's previous hit: the counter's dwell hides it
  Corrupt,  // a byte of the memory overwritten
};

const char* FaultName(FaultKind kind);

struct Fault {
  FaultKind kind = FaultKind::Echo;
  double seconds = -1.0;      // time of the hit concerned; negative for corrupt bytes
  int channel = -1;           // 0 = A .., -1 when none
  std::uint32_t vehicle = kNoVehicle;
  int axle = 0;               // 1-based axle of the vehicle, 0 when none
  std::int64_t offset = -1;   // byte offset in the memory, for corrupt bytes
  std::uint8_t before = 0;    // the byte's value before and after, for corrupt bytes
  std::uint8_t after = 0;
};

struct HoseHits {
  std::vector<Hit> hits;      // sorted by time, channel on equal times
  std::vector<Fault> faults;  // sorted by time
};

// Receives the hits in time order (channel on equal times), a batch at a time.
using HitConsumer = std::function<void(std::span<const Hit>)>;

// Generates the hits and hands them over as they are merged into time order; returns the faults,
// sorted by time.
std::vector<Fault> GenerateHits(const Scenario& scenario, const RoadGeometry& road,
                                const std::vector<Vehicle>& vehicles, const HitConsumer& consume);

HoseHits GenerateHits(const Scenario& scenario, const RoadGeometry& road, const std::vector<Vehicle>& vehicles);

}  // namespace owb::trafficgen
