// The generated traffic has the volumes, daily profile, class mix, speeds and close following it
// is asked for, and its hose hits are consistent with each vehicle's speed and axle spacings.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb::trafficgen {
namespace {

// One week on one lane, starting Monday 2025-03-03 09:30.
class OneLaneWeek : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scenario_ = new Scenario();
    scenario_->layout = "dual";
    scenario_->days = 7;
    scenario_->seed = 7;
    scenario_->dailyVolume = {6000.0};
    scenario_->echoRate = 0.0;
    scenario_->missedRate = 0.0;
    scenario_->strayPerHour = 0.0;
    traffic_ = new GeneratedTraffic(GenerateTraffic(*scenario_, BuildLayout(*scenario_)));
  }
  static void TearDownTestSuite() {
    delete traffic_;
    delete scenario_;
  }

  // Vehicles whose time falls on a calendar day (day of month in March 2025) and hour range.
  static int Count(int dayOfMonth, int fromHour = 0, int toHour = 24) {
    int n = 0;
    for (const Vehicle& v : traffic_->vehicles) {
      const QVDateTime t = scenario_->start.AddSeconds(v.seconds);
      if (t.Day() == dayOfMonth && t.Hour() >= fromHour && t.Hour() < toHour) ++n;
    }
    return n;
  }

  static Scenario* scenario_;
  static GeneratedTraffic* traffic_;
};

Scenario* OneLaneWeek::scenario_ = nullptr;
GeneratedTraffic* OneLaneWeek::traffic_ = nullptr;

TEST_F(OneLaneWeek, DailyVolumesFollowTheDayOfTheWeek) {
  EXPECT_NEAR(Count(4), 6000, 6000 * 0.04);         // Tuesday
  EXPECT_NEAR(Count(7), 6000 * 1.05, 6300 * 0.04);  // Friday
  EXPECT_NEAR(Count(8), 6000 * 0.75, 4500 * 0.05);  // Saturday
  EXPECT_NEAR(Count(9), 6000 * 0.60, 3600 * 0.05);  // Sunday
  EXPECT_EQ(Count(3, 0, 9), 0);                     // before the hoses were laid
}

TEST_F(OneLaneWeek, WeekdaysPeakMorningAndEveningAndAreQuietAtNight) {
  const int night = Count(5, 1, 4);
  const int morning = Count(5, 7, 9);
  const int evening = Count(5, 16, 18);
  const int midday = Count(5, 10, 12);
  EXPECT_GT(morning, 8 * night);
  EXPECT_GT(morning, midday);
  EXPECT_GT(evening, midday);
  // Weekends peak around midday instead.
  EXPECT_GT(Count(8, 11, 14), Count(8, 7, 9));
}

TEST_F(OneLaneWeek, ClassMixAndSpeedsMatchTheScenario) {
  std::array<int, 16> perClass{};
  double sum = 0.0, sumSq = 0.0;
  int cars = 0;
  for (const Vehicle& v : traffic_->vehicles) {
    ++perClass[v.vehicleClass];
    if (v.vehicleClass == 2) {
      sum += v.speedKmh;
      sumSq += v.speedKmh * v.speedKmh;
      ++cars;
    }
  }
  const double total = static_cast<double>(traffic_->vehicles.size());
  for (int c = 1; c <= 13; ++c) {
    const double expected = scenario_->classMix[c] / 100.0;
    EXPECT_NEAR(perClass[c] / total, expected, 4.0 * std::sqrt(expected * (1 - expected) / total) + 1e-4)
        << "class " << c;
  }
  EXPECT_EQ(perClass[0] + perClass[14] + perClass[15], 0);
  const double mean = sum / cars;
  EXPECT_NEAR(mean, 80 * 1.05, 0.6);
  EXPECT_NEAR(std::sqrt(sumSq / cars - mean * mean), 0.10 * 84, 0.8);
}

TEST_F(OneLaneWeek, SomeVehiclesFollowUnderASecondButNeverTooClose) {
  int following = 0;
  for (std::size_t i = 1; i < traffic_->vehicles.size(); ++i) {
    const double headway = traffic_->vehicles[i].seconds - traffic_->vehicles[i - 1].seconds;
    EXPECT_EQ(traffic_->vehicles[i].following, headway < 1.0);
    following += traffic_->vehicles[i].following ? 1 : 0;
  }
  // Random arrivals follow under a second now and then at the peaks; the platoons add the
  // scenario's share on top.
  Scenario alone = *scenario_;
  alone.closeFollowing = 0.0;
  const GeneratedTraffic without = GenerateTraffic(alone, BuildLayout(alone));
  int natural = 0;
  for (const Vehicle& v : without.vehicles) natural += v.following ? 1 : 0;
  const double share = following / static_cast<double>(traffic_->vehicles.size());
  const double naturalShare = natural / static_cast<double>(without.vehicles.size());
  EXPECT_NEAR(share - naturalShare, scenario_->closeFollowing, 0.015);
  // Bumper to bumper they keep their distance, so no axle of one vehicle comes within the
  // dwell of another's on a hose.
  for (const Fault& f : traffic_->faults) EXPECT_NE(f.kind, FaultKind::Masked) << f.seconds;
}

TEST_F(OneLaneWeek, HitsReproduceEachVehiclesSpeedAndSpacings) {
  // Hits of each vehicle per channel, in time order.
  std::map<std::uint32_t, std::array<std::vector<double>, 2>> byVehicle;
  for (const Hit& h : traffic_->hits) {
    if (h.vehicle < 200) byVehicle[h.vehicle][h.channel].push_back(h.seconds);
  }
  ASSERT_EQ(byVehicle.size(), 200u);
  for (const auto& [index, perChannel] : byVehicle) {
    const Vehicle& v = traffic_->vehicles[index];
    ASSERT_EQ(perChannel[0].size(), v.axles);
    ASSERT_EQ(perChannel[1].size(), v.axles);
    EXPECT_NEAR(perChannel[0][0], v.seconds, 1e-9);
    const double cmPerSecond = 183.0 / (perChannel[1][0] - perChannel[0][0]);
    EXPECT_NEAR(cmPerSecond * 0.036, v.speedKmh, 1e-6);
    for (int a = 1; a < v.axles; ++a) {
      const double spacing = (perChannel[0][a] - perChannel[0][a - 1]) * cmPerSecond;
      EXPECT_NEAR(spacing, v.spacingsCm[a - 1], 1e-6) << "vehicle " << index << " axle " << a;
    }
  }
}

TEST(FieldEffects, EchoesFallWithinTheDwellAndFaultsMatchTheirRates) {
  Scenario s;
  s.layout = "dual";
  s.days = 2;
  s.dailyVolume = {5000.0};
  s.echoRate = 0.03;
  s.missedRate = 0.01;
  s.strayPerHour = 2.0;
  const GeneratedTraffic g = GenerateTraffic(s, BuildLayout(s));
  std::map<FaultKind, int> counts;
  for (const Fault& f : g.faults) ++counts[f.kind];
  std::size_t axleHits = 0;
  for (const Hit& h : g.hits) axleHits += h.source == HitSource::Axle ? 1 : 0;
  const double possible = static_cast<double>(axleHits + counts[FaultKind::Missed]);
  EXPECT_NEAR(counts[FaultKind::Missed] / possible, 0.01, 0.002);
  EXPECT_NEAR(counts[FaultKind::Echo] / static_cast<double>(axleHits), 0.03, 0.004);
  EXPECT_NEAR(counts[FaultKind::Stray], 2.0 * 48 * 2, 4 * std::sqrt(192.0));

  // Each echo follows a real hit of its own vehicle on its hose within the dwell.
  std::array<double, 4> lastReal{-1, -1, -1, -1};
  for (const Hit& h : g.hits) {
    if (h.source == HitSource::Echo) {
      EXPECT_GT(h.seconds - lastReal[h.channel], 0.0);
      EXPECT_LT(h.seconds - lastReal[h.channel], s.dwell);
    } else if (h.source == HitSource::Axle) {
      lastReal[h.channel] = h.seconds;
    }
  }
}

TEST(FieldEffects, DoNotDisturbTheTrafficItself) {
  // Switching field effects on or off leaves the vehicles as they were.
  Scenario s;
  s.layout = "dual-multi";
  s.days = 1;
  const GeneratedTraffic a = GenerateTraffic(s, BuildLayout(s));
  s.echoRate = 0.2;
  s.missedRate = 0.1;
  s.strayPerHour = 50;
  s.corruptBytes = 10;
  const GeneratedTraffic b = GenerateTraffic(s, BuildLayout(s));
  ASSERT_EQ(a.vehicles.size(), b.vehicles.size());
  for (std::size_t i = 0; i < a.vehicles.size(); ++i) {
    EXPECT_EQ(a.vehicles[i].seconds, b.vehicles[i].seconds);
    EXPECT_EQ(a.vehicles[i].spacingsCm, b.vehicles[i].spacingsCm);
  }
}

TEST(Traffic, LanesOfASharedHoseMaskEachOther) {
  // Two directions over one pair: now and then vehicles of both lanes cross a hose within the
  // dwell, and the truth lists the hidden hit.
  Scenario s;
  s.layout = "dual-multi";
  s.days = 2;
  s.dailyVolume = {12000.0};
  s.echoRate = 0.0;
  s.missedRate = 0.0;
  s.strayPerHour = 0.0;
  const GeneratedTraffic g = GenerateTraffic(s, BuildLayout(s));
  int masked = 0;
  for (const Fault& f : g.faults) {
    if (f.kind != FaultKind::Masked) continue;
    ++masked;
    ASSERT_NE(f.vehicle, kNoVehicle);
  }
  EXPECT_GT(masked, 0);
}

}  // namespace
}  // namespace owb::trafficgen
