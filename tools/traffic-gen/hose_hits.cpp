#include "traffic-gen/hose_hits.h"

#include <algorithm>
#include <array>

#include "traffic-gen/random_source.h"

namespace owb::trafficgen {
namespace {

constexpr std::uint64_t kEffectStream = 7;
constexpr std::uint64_t kStrayStream = 200;
constexpr double kEchoMargin = 0.003;  // echoes come at least 3 ms after, and 3 ms before the dwell ends
constexpr std::size_t kBatch = 4096;

std::uint8_t Amplitude(const Vehicle& v, int axle, RandomSource& random) {
  const auto& model = VehicleModels()[v.modelIndex];
  if (v.vehicleClass == 1) return static_cast<std::uint8_t>(random.Integer(6, 12));
  if (!model.heavy) return static_cast<std::uint8_t>(random.Integer(10, 22));
  return static_cast<std::uint8_t>(axle == 0 ? random.Integer(24, 34) : random.Integer(36, 63));
}

// Hits go into one stream per lane and hose (and one of stray hits per hose); each stream is in
// time order by itself, since vehicles of a lane keep their distance and echoes come before the
// next axle.
void AddVehicleHits(const Scenario& sc, const LaneGeometry& lane, std::vector<Hit>* laneStreams,
                    const Vehicle& v, std::uint32_t index, RandomSource& random, std::vector<Fault>& faults) {
  const double cmPerSecond = v.speedKmh * (100000.0 / 3600.0);
  const bool heavyModel = VehicleModels()[v.modelIndex].heavy;
  for (std::size_t k = 0; k < lane.strikes.size(); ++k) {
    const HoseStrike& strike = lane.strikes[k];
    std::vector<Hit>& out = laneStreams[k];
    std::int32_t behind = 0;  // distance of the axle behind the front axle
    for (int axle = 0; axle < v.axles; ++axle) {
      if (axle > 0) behind += v.spacingsCm[axle - 1];
      const double t = v.seconds + (strike.offsetCm + behind) / cmPerSecond;
      const auto channel = static_cast<std::uint8_t>(strike.channel);
      if (random.Chance(sc.missedRate)) {
        faults.push_back({FaultKind::Missed, t, strike.channel, index, axle + 1});
        continue;
      }
      const std::uint8_t amplitude = Amplitude(v, axle, random);
      const std::uint8_t heavy = heavyModel && axle > 0 ? 1 : 0;
      out.push_back({t, channel, HitSource::Axle, amplitude, heavy, index});
      if (random.Chance(sc.echoRate)) {
        const double echo = t + random.Uniform(kEchoMargin, sc.dwell - kEchoMargin);
        const auto weak = static_cast<std::uint8_t>(random.Integer(2, 8));
        out.push_back({echo, channel, HitSource::Echo, weak, 0, index});
        faults.push_back({FaultKind::Echo, echo, strike.channel, index, axle + 1});
      }
    }
  }
}

void AddStrayHits(const Scenario& sc, int channel, std::vector<Hit>& out, std::vector<Fault>& faults) {
  if (sc.strayPerHour <= 0.0) return;
  const double end = sc.days * 86400.0;
  RandomSource random(sc.seed, kStrayStream + static_cast<std::uint64_t>(channel));
  for (double t = random.Exponential(sc.strayPerHour / 3600.0); t < end;
       t += random.Exponential(sc.strayPerHour / 3600.0)) {
    const auto amplitude = static_cast<std::uint8_t>(random.Integer(3, 15));
    out.push_back({t, static_cast<std::uint8_t>(channel), HitSource::Stray, amplitude, 0, kNoVehicle});
    faults.push_back({FaultKind::Stray, t, channel});
  }
}

bool Earlier(const Hit& a, const Hit& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.channel < b.channel;
}

// A real hit that comes within the dwell of the hose's last counted hit is lost to the dwell:
// two vehicles on a hose that crosses two lanes, or a stray pulse just before an axle.
class MaskFinder {
 public:
  MaskFinder(double dwell, std::vector<Fault>& faults) : dwell_(dwell), faults_(faults) {}
  void See(const Hit& h) {
    double& last = lastCounted_[h.channel];
    if (last >= 0.0 && h.seconds - last <= dwell_) {
      if (h.source != HitSource::Echo) faults_.push_back({FaultKind::Masked, h.seconds, h.channel, h.vehicle});
      return;
    }
    last = h.seconds;
  }

 private:
  double dwell_;
  std::vector<Fault>& faults_;
  std::array<double, 4> lastCounted_{-1.0, -1.0, -1.0, -1.0};
};

// Merges the time-ordered streams (stream order on equal times and channels) and hands the
// result over in batches.
void MergeStreams(std::vector<std::vector<Hit>>& streams, MaskFinder& masks, const HitConsumer& consume) {
  for (auto& s : streams) {
    if (!std::is_sorted(s.begin(), s.end(), Earlier)) std::stable_sort(s.begin(), s.end(), Earlier);
  }
  // A heap of the streams' next hits: the earliest on top.
  std::vector<std::pair<std::size_t, std::size_t>> heap;  // (stream, position)
  auto later = [&](const auto& x, const auto& y) {
    const Hit& a = streams[x.first][x.second];
    const Hit& b = streams[y.first][y.second];
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    if (a.channel != b.channel) return a.channel > b.channel;
    return x.first > y.first;
  };
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (!streams[i].empty()) heap.emplace_back(i, 0);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  std::vector<Hit> batch;
  batch.reserve(kBatch);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    auto& top = heap.back();
    const Hit& hit = streams[top.first][top.second];
    masks.See(hit);
    batch.push_back(hit);
    if (batch.size() == kBatch) {
      consume(batch);
      batch.clear();
    }
    if (++top.second < streams[top.first].size()) {
      std::push_heap(heap.begin(), heap.end(), later);
    } else {
      std::vector<Hit>().swap(streams[top.first]);  // done with it: give its memory back early
      heap.pop_back();
    }
  }
  if (!batch.empty()) consume(batch);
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

std::vector<Fault> GenerateHits(const Scenario& scenario, const RoadGeometry& road,
                                const std::vector<Vehicle>& vehicles, const HitConsumer& consume) {
  std::vector<Fault> faults;
  // Streams 4 x lane + strike index, then 16 + channel for the stray hits.
  std::vector<std::vector<Hit>> streams(20);
  std::array<std::size_t, 4> perLane{};
  for (const Vehicle& v : vehicles) perLane[v.lane - 1] += v.axles;
  for (int n = 0; n < road.laneCount; ++n) {
    for (std::size_t k = 0; k < road.lanes[n].strikes.size(); ++k) {
      streams[4 * n + k].reserve(perLane[n] + perLane[n] / 16);
    }
  }

  RandomSource random(scenario.seed, kEffectStream);
  for (std::uint32_t i = 0; i < vehicles.size(); ++i) {
    const int lane = vehicles[i].lane - 1;
    AddVehicleHits(scenario, road.lanes[lane], &streams[4 * lane], vehicles[i], i, random, faults);
  }
  for (int c = 0; c < 4; ++c) {
    if (road.channelLaid[c]) AddStrayHits(scenario, c, streams[16 + c], faults);
  }
  MaskFinder masks(scenario.dwell, faults);
  MergeStreams(streams, masks, consume);
  std::stable_sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) { return a.seconds < b.seconds; });
  return faults;
}

HoseHits GenerateHits(const Scenario& scenario, const RoadGeometry& road, const std::vector<Vehicle>& vehicles) {
  HoseHits out;
  out.faults = GenerateHits(scenario, road, vehicles, [&](std::span<const Hit> batch) {
    out.hits.insert(out.hits.end(), batch.begin(), batch.end());
  });
  return out;
}

}  // namespace owb::trafficgen
