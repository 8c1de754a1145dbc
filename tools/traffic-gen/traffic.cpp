#include "traffic-gen/traffic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "traffic-gen/random_source.h"

namespace owb::trafficgen {
namespace {

std::array<double, 24> Normalised(std::array<double, 24> weights) {
  double total = 0.0;
  for (double w : weights) total += w;
  for (double& w : weights) w /= total;
  return weights;
}

// Commuter peaks from 7 to 9 and from 16 to 18; weekends peak around midday.
const std::array<double, 24> kWeekday = Normalised({0.8, 0.5, 0.4, 0.4, 0.7, 1.8, 4.5, 7.5, 7.0, 5.5, 5.2, 5.5,
                                                    5.8, 5.7, 6.0, 6.8, 7.8, 8.0, 6.2, 4.5, 3.5, 2.8, 2.0, 1.3});
const std::array<double, 24> kWeekend = Normalised({1.5, 1.0, 0.8, 0.6, 0.6, 0.9, 1.6, 2.6, 4.0, 5.5, 6.8, 7.6,
                                                    8.0, 8.0, 7.8, 7.5, 7.2, 6.8, 6.0, 5.0, 4.0, 3.2, 2.5, 1.9});

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinSpeedKmh = 15.0;
constexpr double kMaxSpeedKmh = 130.0;
constexpr double kMinGapM = 1.5;  // bumper to bumper, the closest anyone follows

double SpeedOffsetOfClass(int vehicleClass) {
  if (vehicleClass == 1) return 3.0;
  if (vehicleClass >= 4) return -6.0;
  return 0.0;
}

int DrawClass(const std::array<double, 14>& mix, double total, RandomSource& random) {
  double pick = random.Uniform() * total;
  int last = 2;
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    if (mix[c] <= 0.0) continue;
    last = c;
    pick -= mix[c];
    if (pick < 0.0) return c;
  }
  return last;
}

double RoundSpeed(double kmh) { return std::round(std::clamp(kmh, kMinSpeedKmh, kMaxSpeedKmh) * 10.0) / 10.0; }

// The earliest time the follower's front axle may reach the reference hose so that it stays
// kMinGapM behind the leader's rear end everywhere between the first and the last hose.
double EarliestFollow(const Vehicle& leader, const VehicleShape& shape, double speedKmh, const LaneGeometry& lane) {
  const auto& models = VehicleModels();
  const double vL = leader.speedKmh / 3.6;
  const double vF = speedKmh / 3.6;
  const double leaderBack = leader.wheelbaseCm / 100.0 + models[leader.modelIndex].rearOverhangM;
  const double front = models[shape.modelIndex].frontOverhangM;
  double earliest = leader.seconds;
  for (double p : {lane.strikes.front().offsetCm / 100.0, lane.strikes.back().offsetCm / 100.0}) {
    earliest = std::max(earliest, leader.seconds + (leaderBack + front + kMinGapM + p) / vL - p / vF);
  }
  return earliest;
}

void GenerateLane(const Scenario& sc, const LaneGeometry& lane, int laneNumber, std::vector<Vehicle>& out) {
  RandomSource random(sc.seed, 100 + static_cast<std::uint64_t>(laneNumber));
  const double volume = LaneValue(sc.dailyVolume, laneNumber - 1);
  const double meanSpeed = sc.postedSpeedKmh * 1.05 + LaneValue(sc.laneSpeedOffsetKmh, laneNumber - 1);
  double mixTotal = 0.0;
  for (int c = kFirstClass; c <= kLastClass; ++c) mixTotal += sc.classMix[c];

  const double end = sc.days * kSecondsPerDay;
  const std::uint64_t startMicros = sc.start.value();
  const double startOfDaySeconds = static_cast<double>(startMicros % QVDateTime::kDay) / 1e6;
  const std::int64_t startDay = static_cast<std::int64_t>(startMicros / QVDateTime::kDay);

  std::optional<Vehicle> previous;
  // Traffic starts a few seconds in, so that no hose is struck before the counter's tick zero.
  double t = 5.0;
  while (t < end) {
    const double wall = startOfDaySeconds + t;
    const double dayIndex = std::floor(wall / kSecondsPerDay);
    const int hour = static_cast<int>((wall - dayIndex * kSecondsPerDay) / 3600.0);
    const int dayOfWeek = static_cast<int>(((startDay + static_cast<std::int64_t>(dayIndex)) % 7 + 4) % 7 + 1);
    const double hourEnd = (dayIndex * kSecondsPerDay + (hour + 1) * 3600.0) - startOfDaySeconds;
    const auto& profile = (dayOfWeek == 1 || dayOfWeek == 7) ? kWeekend : kWeekday;
    const double rate = volume * DayFactor(dayOfWeek) * profile[hour] / 3600.0;
    if (rate <= 0.0) {
      t = hourEnd;
      continue;
    }
    const double arrival = t + random.Exponential(rate);
    if (arrival >= hourEnd) {
      t = hourEnd;  // arrivals have no memory: start afresh with the next hour's rate
      continue;
    }

    Vehicle v;
    v.lane = static_cast<std::uint8_t>(laneNumber);
    v.vehicleClass = static_cast<std::uint8_t>(DrawClass(sc.classMix, mixTotal, random));
    const VehicleShape shape = DrawVehicle(v.vehicleClass, random);
    v.axles = static_cast<std::uint8_t>(shape.axles);
    v.modelIndex = static_cast<std::uint8_t>(shape.modelIndex);
    for (int k = 0; k < kMaxAxles - 1; ++k) v.spacingsCm[k] = static_cast<std::uint16_t>(shape.spacingsCm[k]);
    v.wheelbaseCm = static_cast<std::uint16_t>(shape.wheelbaseCm);
    const double cruising = meanSpeed + SpeedOffsetOfClass(v.vehicleClass);
    double when = arrival;
    double speed = random.Normal(cruising, sc.speedSpread * cruising);
    if (previous && random.Chance(sc.closeFollowing)) {
      // A platoon: the follower keeps close to its leader's speed and under a second behind.
      when = std::min(arrival, previous->seconds + random.Uniform(0.5, 0.95));
      speed = previous->speedKmh + random.Normal(0.0, 2.0);
    }
    v.speedKmh = RoundSpeed(speed);
    if (previous) {
      when = std::max(when, EarliestFollow(*previous, shape, v.speedKmh, lane));
      v.following = when - previous->seconds < 1.0;
    }
    if (when >= end) break;
    v.seconds = when;
    out.push_back(v);
    previous = v;
    // A follower pulled forward keeps the arrival clock where it was, so platoons do not add
    // to the volume; one held back for room pushes the clock with it.
    t = std::max(arrival, when);
  }
}

}  // namespace

const std::array<double, 24>& WeekdayProfile() { return kWeekday; }
const std::array<double, 24>& WeekendProfile() { return kWeekend; }

double DayFactor(int dayOfWeek) {
  switch (dayOfWeek) {
    case 1: return 0.60;  // Sunday
    case 6: return 1.05;  // Friday
    case 7: return 0.75;  // Saturday
    default: return 1.0;
  }
}

std::vector<Vehicle> GenerateVehicles(const Scenario& scenario, const RoadGeometry& road) {
  // Each lane's vehicles come in time order; the lanes are merged (lane order on equal times).
  std::array<std::vector<Vehicle>, 4> lanes;
  std::size_t total = 0;
  for (int n = 1; n <= road.laneCount; ++n) {
    const LaneGeometry& lane = road.lanes[n - 1];
    if (!lane.enabled || lane.strikes.empty()) continue;
    lanes[n - 1].reserve(static_cast<std::size_t>(LaneValue(scenario.dailyVolume, n - 1) * 1.1 * scenario.days) + 16);
    GenerateLane(scenario, lane, n, lanes[n - 1]);
    total += lanes[n - 1].size();
  }
  std::vector<Vehicle> vehicles;
  vehicles.reserve(total);
  std::array<std::size_t, 4> next{};
  while (vehicles.size() < total) {
    int pick = -1;
    for (int n = 0; n < 4; ++n) {
      if (next[n] < lanes[n].size() &&
          (pick < 0 || lanes[n][next[n]].seconds < lanes[pick][next[pick]].seconds)) {
        pick = n;
      }
    }
    vehicles.push_back(lanes[pick][next[pick]++]);
  }
  return vehicles;
}

}  // namespace owb::trafficgen
