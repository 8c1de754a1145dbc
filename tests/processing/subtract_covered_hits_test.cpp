#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

// Two lanes, four hoses: hoses 1 and 2 (channels A, B) cross lane 1 only; hoses 3 and 4
// (channels C, D) cross both lanes and lie 60 cm after hoses 1 and 2. Lane 2's count is its
// long pair minus what the short pair explains.
constexpr int kCoveredSpacing = 200;
constexpr int kOffset = 60;

LAYOUT_DATA ShortLongPairs() {
  LAYOUT_DATA layout;
  layout.hoseCount = 4;
  layout.laneCount = 2;
  for (int h = 0; h < 4; ++h) layout.hoses[static_cast<std::size_t>(h)].enabled = 1;
  layout.hoses[0].firstLane = layout.hoses[0].lastLane = 1;
  layout.hoses[1].firstLane = layout.hoses[1].lastLane = 1;
  layout.hoses[2].firstLane = 1;
  layout.hoses[2].lastLane = 2;
  layout.hoses[3].firstLane = 1;
  layout.hoses[3].lastLane = 2;
  LANE_DATA& lane1 = layout.lanes[0];
  lane1.enabled = 1;
  lane1.hoseA = 1;
  lane1.hoseB = 2;
  lane1.spacingCm = kCoveredSpacing;
  LANE_DATA& lane2 = layout.lanes[1];
  lane2.enabled = 1;
  lane2.hoseA = 3;
  lane2.hoseB = 4;
  lane2.spacingCm = kCoveredSpacing;
  lane2.hoseC = 1;
  lane2.hoseD = 2;
  return layout;
}

// A vehicle in lane 1 strikes all four hoses; one in lane 2 only the long ones.
void Lane1(Traffic& traffic, double seconds, double kmh, const std::vector<int>& spacings) {
  traffic.Vehicle(0, 1, kCoveredSpacing, seconds, kmh, spacings);
  traffic.Vehicle(2, 3, kCoveredSpacing, seconds + kOffset / (kmh / 0.036), kmh, spacings);
}
void Lane2(Traffic& traffic, double seconds, double kmh, const std::vector<int>& spacings) {
  traffic.Vehicle(2, 3, kCoveredSpacing, seconds, kmh, spacings);
}

std::vector<std::uint64_t> TicksOnChannel(const std::vector<test::TimedHit>& hits, int channel) {
  std::vector<std::uint64_t> out;
  for (const auto& h : hits) {
    if (h.channel == channel) out.push_back(h.ticks);
  }
  return out;
}

std::vector<std::uint64_t> HitTicks(const HoseHitList& list) {
  std::vector<std::uint64_t> out;
  for (const auto& h : list) out.push_back(h.time.ticks);
  return out;
}

std::size_t ClusterCount(const ClusterList& list) { return list.size(); }

class SubtractCoveredHitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpStudy(study, StreamEncoding::kNibbleHigh, ShortLongPairs());
    study.maxAxleSpacing = 1000;
  }
  DeviceData study;
  COUNTER_DATA totals;
};

// Each axle on the first short hose is taken with the next hit on the second one, so the axles
// of these vehicles lie further apart than the hoses.
TEST_F(SubtractCoveredHitsTest, RemovesExactlyTheHitsOfVehiclesInTheCoveredLane) {
  Traffic traffic;
  Lane1(traffic, 10.0, 60.0, {300});
  Lane2(traffic, 15.0, 70.0, {280});
  Lane1(traffic, 20.0, 45.0, {420, 240});
  Lane2(traffic, 25.0, 50.0, {260});
  Lane1(traffic, 30.0, 80.0, {310});
  Traffic lane2Only;
  Lane2(lane2Only, 15.0, 70.0, {280});
  Lane2(lane2Only, 25.0, 50.0, {260});

  test::RunSegment(study, traffic.Stream(), totals);
  const auto expected = lane2Only.Hits();
  EXPECT_EQ(HitTicks(study.derived.filteredHits[2]), TicksOnChannel(expected, 2));
  EXPECT_EQ(HitTicks(study.derived.filteredHits[3]), TicksOnChannel(expected, 3));
  // The short pair keeps everything it saw.
  EXPECT_EQ(study.derived.filteredHits[0].size(), 7u);
  EXPECT_EQ(study.derived.filteredHits[1].size(), 7u);
  EXPECT_EQ(ClusterCount(study.derived.laneClusters[0]), 3u);
  EXPECT_EQ(ClusterCount(study.derived.laneClusters[1]), 2u);
  // Kept hits of the long hoses are what lane 2 is left with; decoded hits are counted before
  // the subtraction.
  EXPECT_EQ(totals[totals_slot::HitsKept(2)], 4);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(2)], 11);
}

TEST_F(SubtractCoveredHitsTest, WithoutAVehicleOnBothPairsNothingIsRemoved) {
  // The first axle of a segment follows no gap, so a single lane 1 vehicle never gives the
  // distance between the pairs.
  Traffic traffic;
  Lane1(traffic, 10.0, 60.0, {300});
  Lane2(traffic, 15.0, 70.0, {280});
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.filteredHits[2].size(), 4u);
  EXPECT_EQ(study.derived.filteredHits[3].size(), 4u);
  EXPECT_EQ(ClusterCount(study.derived.laneClusters[1]), 2u);
}

TEST_F(SubtractCoveredHitsTest, AnUnmappedCoveringHoseTurnsTheSubtractionOff) {
  Traffic traffic;
  Lane1(traffic, 10.0, 60.0, {300});
  Lane1(traffic, 20.0, 45.0, {420, 240});
  study.layout.lanes[1].hoseD = 5;  // no such hose
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.filteredHits[2].size(), 5u);
  study.layout.lanes[1].hoseD = 2;
  totals = COUNTER_DATA();
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.filteredHits[2].size(), 0u);
}

}  // namespace
}  // namespace owb
