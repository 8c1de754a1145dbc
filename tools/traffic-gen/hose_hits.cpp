#include "traffic-gen/hose_hits.h"

#include <algorithm>
#include <array>

#include "traffic-gen/random_source.h"

namespace owb::trafficgen {
namespace {

constexpr std::uint64_t kEffectStream = 7;
constexpr std::uint64_t kStrayStream = 200;
constexpr double kEchoMargin = 0.003;  // echoes come at least 3 ms after, and 3 ms before the dwell ends

std::uint8_t Amplitude(const Vehicle& v, int axle, RandomSource& random) {
  const auto& model = VehicleModels()[v.modelIndex];
  if (v.vehicleClass == 1) return static_cast<std::uint8_t>(random.Integer(6, 12));
  if (!model.heavy) return static_cast<std::uint8_t>(random.Integer(10, 22));
  return static_cast<std::uint8_t>(axle == 0 ? random.Integer(24, 34) : random.Integer(36, 63));
}

void AddVehicleHits(const Scenario& sc, const LaneGeometry& lane, const Vehicle& v, std::uint32_t index,
                    RandomSource& random, HoseHits& out) {
  const double cmPerSecond = v.speedKmh * (100000.0 / 3600.0);
  const bool heavyModel = VehicleModels()[v.modelIndex].heavy;
  for (const HoseStrike& strike : lane.strikes) {
    std::int32_t behind = 0;  // distance of the axle behind the front axle
    for (int axle = 0; axle < v.axles; ++axle) {
      if (axle > 0) behind += v.spacingsCm[axle - 1];
      const double t = v.seconds + (strike.offsetCm + behind) / cmPerSecond;
      const auto channel = static_cast<std::uint8_t>(strike.channel);
      if (random.Chance(sc.missedRate)) {
        out.faults.push_back({FaultKind::Missed, t, strike.channel, index, axle + 1});
        continue;
      }
      const std::uint8_t amplitude = Amplitude(v, axle, random);
      const std::uint8_t heavy = heavyModel && axle > 0 ? 1 : 0;
      out.hits.push_back({t, channel, HitSource::Axle, amplitude, heavy, index});
      if (random.Chance(sc.echoRate)) {
        const double echo = t + random.Uniform(kEchoMargin, sc.dwell - kEchoMargin);
        const auto weak = static_cast<std::uint8_t>(random.Integer(2, 8));
        out.hits.push_back({echo, channel, HitSource::Echo, weak, 0, index});
        out.faults.push_back({FaultKind::Echo, echo, strike.channel, index, axle + 1});
      }
    }
  }
}

void AddStrayHits(const Scenario& sc, const RoadGeometry& road, HoseHits& out) {
  if (sc.strayPerHour <= 0.0) return;
  const double end = sc.days * 86400.0;
  for (int c = 0; c < 4; ++c) {
    if (!road.channelLaid[c]) continue;
    RandomSource random(sc.seed, kStrayStream + static_cast<std::uint64_t>(c));
    for (double t = random.Exponential(sc.strayPerHour / 3600.0); t < end;
         t += random.Exponential(sc.strayPerHour / 3600.0)) {
      const auto amplitude = static_cast<std::uint8_t>(random.Integer(3, 15));
      out.hits.push_back({t, static_cast<std::uint8_t>(c), HitSource::Stray, amplitude, 0, kNoVehicle});
      out.faults.push_back({FaultKind::Stray, t, c});
    }
  }
}

// A real hit that comes within the dwell of the hose's last counted hit is lost to the dwell:
// two vehicles on a hose that crosses two lanes, or a stray pulse just before an axle.
void FindMaskedHits(double dwell, HoseHits& out) {
  std::array<double, 4> lastCounted{-1.0, -1.0, -1.0, -1.0};
  for (const Hit& h : out.hits) {
    double& last = lastCounted[h.channel];
    if (last >= 0.0 && h.seconds - last <= dwell) {
      if (h.source != HitSource::Echo) {
        out.faults.push_back({FaultKind::Masked, h.seconds, h.channel, h.vehicle});
      }
      continue;
    }
    last = h.seconds;
  }
}

}  // namespace

const char* FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::Echo: return "echo";
    case FaultKind::Missed: return "missed";
    case FaultKind::Stray: return "stray";
    case FaultKind::Masked: return "masked";
    case FaultKind::Corrupt: return "corrupt";
  }
  return "";
}

HoseHits GenerateHits(const Scenario& scenario, const RoadGeometry& road, const std::vector<Vehicle>& vehicles) {
  HoseHits out;
  std::size_t expected = 0;
  for (const Vehicle& v : vehicles) expected += v.axles * road.lanes[v.lane - 1].strikes.size();
  out.hits.reserve(expected + expected / 16);

  RandomSource random(scenario.seed, kEffectStream);
  for (std::uint32_t i = 0; i < vehicles.size(); ++i) {
    AddVehicleHits(scenario, road.lanes[vehicles[i].lane - 1], vehicles[i], i, random, out);
  }
  AddStrayHits(scenario, road, out);
  std::sort(out.hits.begin(), out.hits.end(), [](const Hit& a, const Hit& b) {
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.channel < b.channel;
  });
  FindMaskedHits(scenario.dwell, out);
  std::stable_sort(out.faults.begin(), out.faults.end(),
                   [](const Fault& a, const Fault& b) { return a.seconds < b.seconds; });
  return out;
}

}  // namespace owb::trafficgen
