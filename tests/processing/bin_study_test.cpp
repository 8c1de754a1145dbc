#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "settings/bin_defaults.h"
#include "processing/bin_study.h"
#include "processing/time_limit.h"
#include "processing/study_fixture.h"

namespace owb {
namespace {

QVDateTime At(int hour, int minute, int second) {
  return QVDateTime::FromParts(2024, 3, 5, static_cast<std::uint8_t>(hour),
                               static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second));
}

// A study of one lane pair with the default speed and gap bins and a scheme of 13 classes.
void SetUpBinning(DeviceData& study, QVDateTime start) {
  study.startTime = start;
  study.layout = test::OneLanePair(300);
  study.ResetActive();
  SetDefaultSpeedBins(study.speedBins);
  SetDefaultGapBins(study.gapBins);
  study.studyScheme = std::make_unique<ClassificationScheme>();
  study.studyScheme->SetClassCount(13);
}

VEHICLE_DATA Vehicle(double firstA, double lastA, std::uint8_t lane, std::uint8_t cls, double speed,
                     std::uint8_t axles) {
  VEHICLE_DATA v;
  v.firstHitA.SetFromSeconds(firstA);
  v.lastHitA.SetFromSeconds(lastA);
  v.lastHitB.SetFromSeconds(lastA + 0.02);
  v.lane = lane;
  v.vehicleClass = cls;
  v.speed = speed;
  v.axleCount = axles;
  return v;
}

TIMESTAMP_DATA Hit(double seconds, std::uint8_t channel) {
  TIMESTAMP_DATA h;
  h.time.SetFromSeconds(seconds);
  h.channel = channel;
  return h;
}

TEST(BinStudy, SkipsEmptyMinutesAndCountsThemAfterTheBusyOne) {
  DeviceData study;
  SetUpBinning(study, At(10, 3, 27));
  VehicleList vehicles;
  vehicles.Append(Vehicle(23.0, 23.3, 1, 2, 55.0, 2), {});   // 10:03:50
  vehicles.Append(Vehicle(103.0, 103.3, 1, 2, 55.0, 2), {});  // 10:05:10
  COUNTER_DATA totals;
  BinList& bins = study.derived.binnedData;
  ASSERT_EQ(BinStudy(study, totals, vehicles, 1, bins, {}), 0);

  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0].binStart, At(10, 3, 27));
  EXPECT_EQ(bins[0].emptyAfter, 1);
  EXPECT_EQ(bins[0][bin_slot::LaneVehicles(1)], 1);
  EXPECT_EQ(bins[1].binStart, At(10, 5, 0));
  EXPECT_EQ(bins[1].emptyAfter, 0);
  EXPECT_EQ(bins[1][bin_slot::LaneVehicles(1)], 1);
}

TEST(BinStudy, AQuietStretchCostsOneBinPerBusyMinute) {
  DeviceData study;
  SetUpBinning(study, At(0, 0, 0));
  VehicleList vehicles;
  vehicles.Append(Vehicle(10.0, 10.2, 1, 2, 50.0, 2), {});
  vehicles.Append(Vehicle(50.0, 50.2, 1, 2, 50.0, 2), {});
  vehicles.Append(Vehicle(6 * 3600.0 + 5.0, 6 * 3600.0 + 5.2, 1, 2, 50.0, 2), {});
  COUNTER_DATA totals;
  BinList& bins = study.derived.binnedData;
  ASSERT_EQ(BinStudy(study, totals, vehicles, 1, bins, {}), 0);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0][bin_slot::LaneVehicles(1)], 2);
  EXPECT_EQ(bins[0].emptyAfter, 6 * 60 - 1);
  EXPECT_EQ(bins[1].binStart, At(6, 0, 0));
}

TEST(BinStudy, CountsClassesSpeedBinsMatrixAxlesAndTotals) {
  DeviceData study;
  SetUpBinning(study, At(8, 0, 0));
  VehicleList vehicles;
  // Miles per hour: 79.9 is 79 (bin 14, 75-79), 99.9 is 99 (bin 15, 80-99), 100 and 4 fit none.
  vehicles.Append(Vehicle(1.0, 1.2, 1, 2, 79.9, 2), {});
  vehicles.Append(Vehicle(5.0, 5.6, 1, 9, 99.9, 5), {});
  vehicles.Append(Vehicle(9.0, 9.2, 1, 2, 100.0, 2), {});
  vehicles.Append(Vehicle(12.0, 12.2, 1, 3, 4.0, 2), {});
  COUNTER_DATA totals;
  BinList& bins = study.derived.binnedData;
  ASSERT_EQ(BinStudy(study, totals, vehicles, 1, bins, {}), 0);
  ASSERT_EQ(bins.size(), 1u);
  const BINNED_DATA& bin = bins[0];
  EXPECT_EQ(bin[bin_slot::LaneVehicles(1)], 4);
  EXPECT_EQ(bin[bin_slot::LaneClass(1, 2)], 2);
  EXPECT_EQ(bin[bin_slot::LaneClass(1, 9)], 1);
  EXPECT_EQ(bin[bin_slot::LaneClass(1, 3)], 1);
  EXPECT_EQ(bin[bin_slot::LaneSpeed(1, 14)], 1);
  EXPECT_EQ(bin[bin_slot::LaneSpeed(1, 15)], 1);
  EXPECT_EQ(bin[bin_slot::LaneSpeed(1, 0)], 2);
  EXPECT_EQ(bin[bin_slot::LaneAxles(1)], 11);
  EXPECT_EQ(totals[totals_slot::Speed(14)], 1);
  EXPECT_EQ(totals[totals_slot::Speed(15)], 1);
  EXPECT_EQ(totals[totals_slot::Speed(0)], 2);
  EXPECT_EQ(totals[totals_slot::LaneSpeed(1, 14)], 1);
  EXPECT_EQ(totals[totals_slot::LaneSpeed(1, 0)], 2);
  EXPECT_EQ(totals[totals_slot::kVehicleAxles], 11);
  EXPECT_EQ(totals[totals_slot::LaneVehicleAxles(1)], 11);

  ASSERT_EQ(bins.matrixRows(), 15);
  ASSERT_EQ(bins.matrixColumns(), 13);
  const std::vector<std::int32_t> matrix = std::as_const(bins).Matrix(0, 1);
  int sum = 0;
  for (std::int32_t cell : matrix) sum += cell;
  EXPECT_EQ(sum, 2);  // vehicles without a speed bin have no cell
  EXPECT_EQ(matrix[13 * 13 + 1], 1);  // [bin 14][class 2]
  EXPECT_EQ(matrix[14 * 13 + 8], 1);  // [bin 15][class 9]
  for (std::int32_t cell : std::as_const(bins).Matrix(0, 2)) EXPECT_EQ(cell, 0);
}

TEST(BinStudy, GapsRunFromTheEarlierVehiclesLastAxleOrFrontToFrontWithHeadway) {
  for (const bool headway : {false, true}) {
    SCOPED_TRACE(headway);
    DeviceData study;
    SetUpBinning(study, At(8, 0, 0));
    study.useHeadway = headway ? 1 : 0;
    VehicleList vehicles;
    vehicles.Append(Vehicle(10.0, 12.5, 1, 2, 50.0, 2), {});
    // Front to front 3.0 s (bin 3: 2-4); last axle to front 0.5 s (bin 1: 0-1).
    vehicles.Append(Vehicle(13.0, 13.2, 1, 2, 50.0, 2), {});
    COUNTER_DATA totals;
    BinList& bins = study.derived.binnedData;
    ASSERT_EQ(BinStudy(study, totals, vehicles, 1, bins, {}), 0);
    const int g = headway ? 3 : 1;
    EXPECT_EQ(bins[0][bin_slot::LaneGap(1, g)], 1);  // the first vehicle has no gap
    EXPECT_EQ(totals[totals_slot::Gap(g)], 1);
    EXPECT_EQ(totals[totals_slot::LaneGap(1, g)], 1);
    int gaps = 0;
    for (int b = 0; b <= 3; ++b) gaps += totals[totals_slot::Gap(b)];
    EXPECT_EQ(gaps, 1);
  }
}

TEST(BinStudy, HitsOnlyCountsChannelsHitGapsAndDirectionalPairs) {
  DeviceData study;
  SetUpBinning(study, At(8, 0, 0));
  study.processing.countHitPairs = 1;
  const HitList hits = {
      Hit(1.0, 0),    // A: remembered
      Hit(1.1, 0),    // A again: lane 1 waits for its B, A stays remembered
      Hit(1.2, 1),    // B within 0.5 s of the remembered A: one pair
      Hit(5.0, 1),    // B alone: remembered (no lane starts on B)
      Hit(5.1, 0),    // A: B is no lane's A channel, so A is remembered
      Hit(5.9, 1),    // B 0.8 s after A: too late, B is remembered instead
      Hit(1000.0 + 5.9 + 0.5, 0),  // 1000.5 s gap: fits no gap bin
  };
  COUNTER_DATA totals;
  BinList& bins = study.derived.binnedData;
  ASSERT_EQ(BinStudy(study, totals, VehicleList(), 1, bins, hits), 0);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0][bin_slot::Hits(0)], 3);
  EXPECT_EQ(bins[0][bin_slot::Hits(1)], 3);
  EXPECT_EQ(bins[0][bin_slot::LaneAxles(1)], 1);
  EXPECT_EQ(bins[1][bin_slot::Hits(0)], 1);
  // Six gaps: 0.1, 0.1 (bin 1), 3.8 (bin 3), 0.1 (bin 1), 0.8 (bin 1), 1000.5 (none).
  EXPECT_EQ(bins[0][523 + 1], 4);
  EXPECT_EQ(bins[0][523 + 3], 1);
  EXPECT_EQ(bins[1][523], 1);
  EXPECT_EQ(totals[totals_slot::Gap(1)], 4);
  EXPECT_EQ(totals[totals_slot::LaneGap(1, 3)], 1);
  EXPECT_EQ(totals[totals_slot::Gap(0)], 1);
}

TEST(BinStudy, ALaterSegmentContinuesTheLastBin) {
  DeviceData study;
  SetUpBinning(study, At(8, 0, 0));
  BinList& bins = study.derived.binnedData;
  COUNTER_DATA totals;
  VehicleList first;
  first.Append(Vehicle(30.0, 30.2, 1, 2, 50.0, 2), {});
  ASSERT_EQ(BinStudy(study, totals, first, 1, bins, {}), 0);
  VehicleList second;
  second.Append(Vehicle(40.0, 40.2, 1, 2, 50.0, 2), {});
  second.Append(Vehicle(200.0, 200.2, 1, 2, 50.0, 2), {});
  ASSERT_EQ(BinStudy(study, totals, second, 1, bins, {}), 0);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0][bin_slot::LaneVehicles(1)], 2);
  EXPECT_EQ(bins[0].emptyAfter, 2);
  EXPECT_EQ(bins[1].binStart, At(8, 3, 0));
}

// After a first bin at the study's odd start second, the next segment's windows stay on whole
// minutes: a vehicle at 10:04:30 opens the 10:04:00 bin, not one at 10:04:27.
TEST(BinStudy, AContinuedListKeepsItsWindowsOnWholeMinutes) {
  DeviceData study;
  SetUpBinning(study, At(10, 3, 27));
  BinList& bins = study.derived.binnedData;
  COUNTER_DATA totals;
  VehicleList first;
  first.Append(Vehicle(5.0, 5.2, 1, 2, 50.0, 2), {});  // 10:03:32
  ASSERT_EQ(BinStudy(study, totals, first, 1, bins, {}), 0);
  VehicleList second;
  second.Append(Vehicle(63.0, 63.2, 1, 2, 50.0, 2), {});  // 10:04:30
  second.Append(Vehicle(90.0, 90.2, 1, 2, 50.0, 2), {});  // 10:04:57
  ASSERT_EQ(BinStudy(study, totals, second, 1, bins, {}), 0);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[1].binStart, At(10, 4, 0));
  EXPECT_EQ(bins[1][bin_slot::LaneVehicles(1)], 2);
  EXPECT_EQ(bins[0].emptyAfter, 0);
}

// Windows are skipped in one step however far ahead the next item lies, and every skipped
// window is counted: 4000 days of empty minutes after the first bin, and, with 15-minute bins,
// the windows between two items of a continued list.
TEST(BinStudy, AnItemFarAheadCountsEveryEmptyWindowBetween) {
  DeviceData study;
  SetUpBinning(study, At(10, 3, 27));
  BinList& bins = study.derived.binnedData;
  COUNTER_DATA totals;
  constexpr double kDays = 4000.0;
  const HitList hits = {
      Hit(3.0, 0),                              // 10:03:30, first window
      Hit(32.9, 0),                             // 10:03:59.9, still the first window
      Hit(33.0 + kDays * 86400.0 + 30.0, 1),    // 10:04:30 four thousand days later
      Hit(33.0 + kDays * 86400.0 + 60.0, 1),    // 10:05:00 of that day
  };
  ASSERT_EQ(BinStudy(study, totals, VehicleList(), 1, bins, hits), 0);
  ASSERT_EQ(bins.size(), 3u);
  EXPECT_EQ(bins[0].emptyAfter, 4000 * 1440);
  EXPECT_EQ(bins[0][bin_slot::Hits(0)], 2);
  QVDateTime later = At(10, 4, 0);
  later.AddDays(4000);
  EXPECT_EQ(bins[1].binStart, later);
  EXPECT_EQ(bins[1].emptyAfter, 0);
  EXPECT_EQ(bins[2][bin_slot::Hits(1)], 1);

  DeviceData quarter;
  SetUpBinning(quarter, At(10, 3, 27));
  BinList& q = quarter.derived.binnedData;
  ASSERT_EQ(BinStudy(quarter, totals, VehicleList(), 15, q, {Hit(3.0, 0)}), 0);
  // 12:20:00 lies in the window from 12:15; the windows from 10:15 to 12:00 are empty.
  ASSERT_EQ(BinStudy(quarter, totals, VehicleList(), 15, q, {Hit(2 * 3600.0 + 16 * 60.0 + 33.0, 0)}), 0);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].emptyAfter, 8);
  EXPECT_EQ(q[1].binStart, At(12, 15, 0));
}

// The quick side test agrees with the exact sum everywhere, right at the moment included: times a
// few units of the last place around each limit, a limit on the start itself, and times beyond
// any counter's range.
TEST(TimeLimit, AgreesWithTheExactSumAroundTheLimit) {
  const QVDateTime start = QVDateTime(At(10, 3, 27).value() + 123457);
  for (const double limitSeconds : {0.0, 0.000001, 32.876543, 86399.999999, 86400.0, 1e6 + 0.5, 3.78e8}) {
    const QVDateTime limit(start.value() + static_cast<std::uint64_t>(limitSeconds * 1e6 + 0.5));
    const TimeLimit before(start, limit);
    double s = limitSeconds;
    for (int i = 0; i < 64; ++i) s = std::nextafter(s, -1.0);
    for (int i = 0; i < 128; ++i, s = std::nextafter(s, 1e300)) {
      ASSERT_EQ(before.Before(s), start.AddSeconds(s) < limit) << limitSeconds << " " << s;
    }
    for (const double far : {limitSeconds - 1.5e-6, limitSeconds - 0.9e-6, limitSeconds + 0.9e-6,
                             limitSeconds + 1.5e-6, limitSeconds + 3600.0}) {
      if (far < 0.0) continue;
      ASSERT_EQ(before.Before(far), start.AddSeconds(far) < limit) << limitSeconds << " " << far;
    }
  }
  EXPECT_FALSE(TimeLimit(start, start).Before(0.0));
  EXPECT_TRUE(TimeLimit(start, QVDateTime(start.value() + 1)).Before(0.0));
}

TEST(BinStudy, RejectsANonPositiveBinLength) {
  DeviceData study;
  SetUpBinning(study, At(8, 0, 0));
  COUNTER_DATA totals;
  EXPECT_EQ(BinStudy(study, totals, VehicleList(), 0, study.derived.binnedData, {}), -1);
  EXPECT_TRUE(study.derived.binnedData.empty());
}

}  // namespace
}  // namespace owb
