/*
 * Checks ProcessStudy end to end on synthetic hose traffic. The tests cover each memory format
 * giving the same clusters and totals, a median layout pairing each lane on its own hoses,
 * hits-only runs keeping hits without clustering, eight-byte attributes moving into merged hits,
 * repeated runs rebuilding their lists while adding to totals, and random bytes never crashing or
 * hanging. Most tests build a study with test::SetUpStudy, turn test::Traffic into a stream and
 * run it through test::RunSegment. One test checks CountVehicleTotals on vehicle lists built by
 * hand.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "processing/process_study.h"
#include "processing/vehicle_totals.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

// The same spacing goes to the layout and to every Car and Vehicle call, so the speeds read back
// can match the ones generated.
constexpr int kStudySpacing = 200;

// The axle counts are 2, 3, 2, 5 and 2, each axle one hit on A and one on B. That gives the 14
// hits per hose and 28 in all that the tests below expect.
Traffic MorningTraffic(StreamEncoding e) {
  Traffic traffic(e);
  traffic.Car(30.0, 60.0, 300, kStudySpacing);
  traffic.Vehicle(0, 1, kStudySpacing, 34.0, 45.0, {420, 130});
  traffic.Car(40.0, 90.0, 260, kStudySpacing);
  traffic.Vehicle(0, 1, kStudySpacing, 45.0, 70.0, {350, 900, 120, 120});
  traffic.Car(52.0, 50.0, 280, kStudySpacing);
  return traffic;
}

class ProcessEveryEncoding : public ::testing::TestWithParam<StreamEncoding> {};

TEST_P(ProcessEveryEncoding, TurnsTrafficIntoClustersAndTotals) {
  DeviceData study;
  test::SetUpStudy(study, GetParam(), test::OneLanePair(kStudySpacing));
  // The traffic is built in the study's own format, so the stream's records and tick rate match
  // what the decoder expects.
  const Traffic traffic = MorningTraffic(GetParam());
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);

  const ClusterList& clusters = study.derived.laneClusters[0];
  std::vector<std::uint32_t> axles;
  std::vector<double> speeds;
  // Clusters form a linked list walked from First by Next until kNoLink.
  for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) {
    axles.push_back(clusters[c].axles);
    speeds.push_back(clusters[c].speed);
  }
  EXPECT_EQ(axles, (std::vector<std::uint32_t>{2, 3, 2, 5, 2}));
  const double expected[] = {60, 45, 90, 70, 50};
  // 1200 ticks per second cannot tell a pair's speed to the km/h.
  const double tolerance = GetParam() == StreamEncoding::kFourByteCarry ? 4.0 : 0.0;
  // This is an ASSERT so that a wrong count stops the test before the loop indexes expected past
  // the found speeds.
  ASSERT_EQ(speeds.size(), 5u);
  for (std::size_t i = 0; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i], expected[i], tolerance);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(0)], 14);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(1)], 14);
  EXPECT_EQ(totals[totals_slot::HitsKept(0)], 14);
  EXPECT_EQ(totals[totals_slot::HitsKept(1)], 14);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 5);
  // The hits are tenths of a second apart or more, so none should be taken for an echo.
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 0);
  EXPECT_EQ(study.derived.studyHits.size(), 28u);
  EXPECT_EQ(study.processed, 1);
  // The decoder's tick rate must equal the builder's, or every time and speed above would be
  // scaled.
  EXPECT_EQ(study.derived.tickRate, test::TickRateOf(GetParam()));
}

// Each of the four formats runs the same test.
INSTANTIATE_TEST_SUITE_P(Formats, ProcessEveryEncoding,
                         ::testing::Values(StreamEncoding::kNibbleHigh, StreamEncoding::kNibbleLow,
                                           StreamEncoding::kEightByte,
                                           StreamEncoding::kFourByteCarry));

TEST(ProcessStudy, PairsEachLaneOfAMedianLayoutOnItsOwnHoses) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::TwoLanesWithMedian(kStudySpacing));
  Traffic traffic;
  // Lane 1 travels from hose 2 (channel B) to hose 1 (A); lane 2 from hose 3 (C) to hose 4 (D).
  traffic.Vehicle(1, 0, kStudySpacing, 10.0, 60.0, {300});
  // The lane-2 truck starts 0.05 s after the lane-1 car, so the hits of both lanes interleave and
  // pairing must keep each lane on its own hoses.
  traffic.Vehicle(2, 3, kStudySpacing, 10.05, 55.0, {420, 130});
  traffic.Vehicle(1, 0, kStudySpacing, 12.0, 75.0, {290});
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);
  EXPECT_EQ(study.derived.laneClusters[0].size(), 2u);
  ASSERT_EQ(study.derived.laneClusters[1].size(), 1u);
  const ClusterList& lane2 = study.derived.laneClusters[1];
  EXPECT_EQ(lane2[lane2.First()].axles, 3u);
  EXPECT_EQ(lane2[lane2.First()].laneBit, 2);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 2);
  EXPECT_EQ(totals[totals_slot::LaneClusters(2)], 1);
  // The truck's three axles hit C and D three times each, and C and D are channels 2 and 3.
  EXPECT_EQ(totals[totals_slot::HitsKept(2)], 3);
  EXPECT_EQ(totals[totals_slot::HitsKept(3)], 3);
}

TEST(ProcessStudy, HitsOnlyRemovesEchoesAndKeepsEveryHit) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLaneAOnly());
  Traffic traffic;
  // The echo at 1.01 follows the first hit and stays; the one at 2.01 goes.
  traffic.Hit(0, 1.0).Hit(0, 1.01).Hit(0, 2.0).Hit(0, 2.01).Hit(1, 3.0).Hit(1, 3.02);
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals, /*hitsOnly=*/true);
  // Of A's four hits, the one at 2.01 is removed as an echo, which leaves 3.
  EXPECT_EQ(study.derived.filteredHits[0].size(), 3u);
  EXPECT_EQ(study.derived.filteredHits[1].size(), 2u);
  // In hits-only runs the kept hits are in filteredHits and the per-hose lists stay empty.
  EXPECT_TRUE(study.derived.hoseHits[0].empty());
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 1);
  EXPECT_EQ(totals[totals_slot::HitsKept(0)], 3);
  EXPECT_EQ(totals[totals_slot::HitsKept(1)], 2);  // hits-only keeps hoses without a lane too
  EXPECT_EQ(totals[totals_slot::HitsDecoded(0)], 4);
  EXPECT_TRUE(study.derived.laneClusters[0].empty());
  EXPECT_EQ(study.derived.studyHits.size(), 5u);

  // Without dwell removal every hit stays.
  study.removeDwells = 0;
  // Totals add up across runs, so they are reset here to count the second run alone.
  totals = COUNTER_DATA();
  test::RunSegment(study, traffic.Stream(), totals, true);
  // All six hits survive, including the 2.01 echo.
  EXPECT_EQ(study.derived.studyHits.size(), 6u);
  EXPECT_EQ(totals[totals_slot::kEchoesRemoved], 0);
}

TEST(ProcessStudy, MergedHitsAreInTimeOrderWithTheAttributesMoved) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kEightByte, test::TwoLanesWithMedian(kStudySpacing));
  test::HitStreamBuilder builder(StreamEncoding::kEightByte);
  // The counter writes in time order; two hoses struck at the same tick keep hose order.
  builder.HitAtTicks(3, 1000, 0x85).HitAtTicks(1, 2000, 0x07).HitAtTicks(0, 2000, 0x01);
  builder.HitAtTicks(2, 50000, 0x3F);
  COUNTER_DATA totals;
  test::RunSegment(study, builder.bytes(), totals);
  const HitList& merged = study.derived.studyHits;
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].channel, 3);
  EXPECT_EQ(merged[0].attribute1, 2);  // the hit's second attribute
  EXPECT_EQ(merged[0].attribute2, 0);
  EXPECT_EQ(merged[0].attribute3, 0);  // its first attribute
  EXPECT_EQ(merged[0].streamOffset, 5u);  // its third attribute
  // Channel 0 was written after channel 1 at tick 2000, yet it comes first in the merge.
  EXPECT_EQ(merged[1].channel, 0);
  EXPECT_EQ(merged[1].streamOffset, 1u);
  EXPECT_EQ(merged[2].channel, 1);
  EXPECT_EQ(merged[3].channel, 2);
  // Merged times keep the raw tick count as written.
  EXPECT_EQ(merged[3].time.ticks, 50000u);
}

TEST(ProcessStudy, EveryRunRebuildsItsListsAndAddsToTheTotals) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(kStudySpacing));
  const std::vector<std::uint8_t> stream = MorningTraffic(StreamEncoding::kNibbleHigh).Stream();
  COUNTER_DATA totals;
  const std::array<std::uint8_t, 6> zero{};
  for (int run = 0; run < 2; ++run) {
    ProcessStudy(study, &totals, false, true, study.startTime, zero,
                 static_cast<std::int32_t>(stream.size()), stream.data());
  }
  // Decoded, per-hose, cluster and merged lists hold one run's worth after two runs, so each run
  // rebuilds them rather than appending.
  EXPECT_EQ(study.derived.decodedHits.size(), 28u);
  EXPECT_EQ(study.derived.hoseHits[0].size(), 14u);
  EXPECT_EQ(study.derived.laneClusters[0].size(), 5u);
  EXPECT_EQ(study.derived.studyHits.size(), 28u);
  // After a full run filteredHits is empty, unlike in hits-only runs, where it holds the result.
  for (const HoseHitList& list : study.derived.filteredHits) EXPECT_TRUE(list.empty());
  // Totals did add up: 14 hits and 5 clusters per run, doubled.
  EXPECT_EQ(totals[totals_slot::HitsDecoded(0)], 28);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 10);

  // Without a totals record the run counts into a scratch record.
  ProcessStudy(study, nullptr, false, true, study.startTime, zero,
               static_cast<std::int32_t>(stream.size()), stream.data());
  // The scratch record is not the study's own totals, which stay zero.
  EXPECT_EQ(study.totals[totals_slot::HitsDecoded(0)], 0);
  // The lists are still rebuilt when no totals record is given.
  EXPECT_EQ(study.derived.laneClusters[0].size(), 5u);
}

TEST(ProcessStudy, MemoryWithoutHitsGivesEmptyLists) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(kStudySpacing));
  study.SetModel("NEMOTICKER");  // the turning-movement counter stores no hose hits
  const std::vector<std::uint8_t> stream = MorningTraffic(StreamEncoding::kNibbleHigh).Stream();
  COUNTER_DATA totals;
  test::RunSegment(study, stream, totals);
  // With this model nothing is decoded from the stream, yet the study still counts as processed.
  EXPECT_TRUE(study.derived.decodedHits.empty());
  EXPECT_TRUE(study.derived.studyHits.empty());
  EXPECT_EQ(study.processed, 1);
  const std::array<std::uint8_t, 6> zero{};
  // A negative length with null data returns 0 rather than failing.
  EXPECT_EQ(ProcessStudy(study, &totals, false, true, study.startTime, zero, -5, nullptr), 0);
}

TEST(CountVehicleTotals, CountsVehiclesByClassAndLane) {
  LAYOUT_DATA layout;
  layout.hoseCount = 4;
  layout.laneCount = 4;
  for (int n = 0; n < 4; ++n) {
    // Lanes 1..4 use hoses 1..4 as A. Lanes 1..3 share hose 1 as B, and lane 4 has none.
    layout.lanes[static_cast<std::size_t>(n)].hoseA = n + 1;
    layout.lanes[static_cast<std::size_t>(n)].hoseB = n == 3 ? 0 : 1;
  }
  const RunLayout run = ReadRunLayout(layout, ProcessingSettings());
  std::array<VehicleList, 4> lanes;
  VehicleList merged;
  // Each vehicle goes into its lane's list (lane 1 at index 0) and into the merged list.
  auto add = [&](std::uint8_t lane, std::uint8_t cls, std::uint8_t axles) {
    VEHICLE_DATA v;
    v.lane = lane;
    v.vehicleClass = cls;
    v.axleCount = axles;
    lanes[lane - 1u].Append(v, {});
    merged.Append(v, {});
  };
  add(4, 64, 2);   // the last class slot of all
  add(4, 65, 6);   // a class without a slot of its own
  add(1, 2, 2);
  add(3, 9, 5);
  // This vehicle counts toward neither lane 2 nor the vehicle total, but its three axles still
  // count toward used hits.
  add(2, 0, 3);    // not classified
  COUNTER_DATA totals;
  totals[totals_slot::LaneUnusedAxles(1)] = 3;
  totals[totals_slot::LaneUnusedAxles(4)] = 4;
  // The preset 99 must not survive, because the result is the lane sum 3 + 4 rather than an
  // addition to it.
  totals[totals_slot::kUnusedAxles] = 99;
  CountVehicleTotals(run, lanes, merged, totals);
  EXPECT_EQ(totals[totals_slot::LaneClass(4, 64)], 1);
  EXPECT_EQ(totals[totals_slot::Class(64)], 1);
  // Class 65 would count in the speed-bin slots that follow the class slots.
  EXPECT_EQ(totals[totals_slot::Speed(0)], 0);
  EXPECT_EQ(totals[totals_slot::LaneSpeed(1, 0)], 0);
  EXPECT_EQ(totals[totals_slot::LaneClass(1, 2)], 1);
  EXPECT_EQ(totals[totals_slot::Class(2)], 1);
  EXPECT_EQ(totals[totals_slot::Class(9)], 1);
  EXPECT_EQ(totals[totals_slot::LaneVehicles(1)], 1);
  EXPECT_EQ(totals[totals_slot::LaneVehicles(2)], 0);
  EXPECT_EQ(totals[totals_slot::LaneVehicles(3)], 1);
  // The class-65 vehicle still counts toward its lane even though it has no class slot.
  EXPECT_EQ(totals[totals_slot::LaneVehicles(4)], 2);
  EXPECT_EQ(totals[totals_slot::kVehicles], 4);
  EXPECT_EQ(totals[totals_slot::kUnusedAxles], 7);
  // Lanes 1..3 have a B hose: 2 + 5 + 3 axles used two hits each; lane 4 has none.
  EXPECT_EQ(totals[totals_slot::kUsedHits], 20);
}

// Damaged memory in any format ends in hits or nothing, never in a crash or a hang.
TEST(ProcessStudy, SurvivesRandomBytesInEveryFormat) {
  // The fixed seed makes any failure repeat on every run.
  std::mt19937 random(7);
  for (StreamEncoding e : {StreamEncoding::kNibbleHigh, StreamEncoding::kNibbleLow,
                           StreamEncoding::kEightByte, StreamEncoding::kFourByteCarry}) {
    DeviceData study;
    test::SetUpStudy(study, e, test::TwoLanesWithMedian(kStudySpacing));
    study.maxAxleSpacingIndex = 3;
    study.maxGroupSpacingIndex = 2;
    study.maxGroupAxlesIndex = 2;
    study.maxSpacingFromFirstIndex = 3;
    COUNTER_DATA totals;
    for (int run = 0; run < 30; ++run) {
      std::vector<std::uint8_t> bytes(4000);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      // Every fifth run (0, 5, …, 25) is hits-only, and the last argument is a fresh random 24-bit
      // value each run.
      test::RunSegment(study, bytes, totals, run % 5 == 0, random() & 0xFFFFFF);
      // The number of hits is bounded by the input size, which catches hits produced without bytes
      // consumed to make them.
      EXPECT_LE(study.derived.studyHits.size(), bytes.size());
    }
  }
}

}  // namespace
}  // namespace owb
