#include <gtest/gtest.h>

#include <vector>

#include "processing/process_study.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

// Hose spacing 250 cm at 32768 ticks/s: a pair k ticks apart reads 294912 / k km/h.
constexpr std::int32_t kPairSpacing = 250;
constexpr std::uint64_t kPairStart = 32768 * 60;

struct Axle {
  std::uint64_t a;  // tick of the hit on hose A
  std::uint64_t pair;  // ticks from A to B
};

class PairAxlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(kPairSpacing));
    study.maxAxleSpacing = 1000;
  }

  // Runs a segment with the given axles, each a hit on A and one on B.
  void Run(const std::vector<Axle>& axles) {
    Traffic traffic;
    for (const Axle& x : axles) traffic.HitAtTicks(0, x.a).HitAtTicks(1, x.a + x.pair);
    Run(traffic);
  }
  void Run(const Traffic& traffic) {
    totals = COUNTER_DATA();
    test::RunSegment(study, traffic.Stream(), totals);
  }

  const ClusterList& clusters() const { return study.derived.laneClusters[0]; }
  std::vector<CLUSTER_DATA> Clusters() const {
    std::vector<CLUSTER_DATA> out;
    for (Link c = clusters().First(); c != kNoLink; c = clusters().Next(c)) {
      out.push_back(clusters()[c]);
    }
    return out;
  }
  double TimeA(Link hit) const { return study.derived.filteredHits[0][static_cast<std::size_t>(hit)].time.seconds; }

  DeviceData study;
  COUNTER_DATA totals;
};

TEST_F(PairAxlesTest, ACarMakesOneClusterWithItsSpeedAndLength) {
  Traffic traffic;
  traffic.Car(60.0, 60.0, 300, kPairSpacing);
  Run(traffic);
  const std::vector<CLUSTER_DATA> found = Clusters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].speed, 60.0);
  EXPECT_EQ(found[0].axles, 2u);
  EXPECT_EQ(found[0].hitsA, 2u);
  EXPECT_EQ(found[0].hitsB, 2u);
  EXPECT_NEAR(found[0].length, 300, 1);
  EXPECT_EQ(found[0].laneBit, 1);
  EXPECT_EQ(found[0].firstA, 0);
  EXPECT_EQ(found[0].lastA, 1);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 1);
  EXPECT_EQ(totals[totals_slot::HitsKept(0)], 2);
  EXPECT_EQ(totals[totals_slot::HitsKept(1)], 2);
}

// The first vehicle of a segment starts at the first hit of the lane: nothing before it.
TEST_F(PairAxlesTest, TheFirstVehicleOfTheSegmentIsPaired) {
  Traffic traffic;
  traffic.Car(0.5, 50.0, 280, kPairSpacing);
  Run(traffic);
  ASSERT_EQ(Clusters().size(), 1u);
  EXPECT_EQ(Clusters()[0].firstA, 0);
}

TEST_F(PairAxlesTest, PairsFrom5To159KmhStartClusters) {
  struct Case {
    std::uint64_t pair;
    std::int32_t kmh;  // what the pair reads
    bool cluster;
  };
  const Case cases[] = {
      {58983, 4, false}, {58982, 5, true}, {1844, 159, true}, {1843, 160, false}};
  for (const Case& c : cases) {
    // Axles 300 cm apart at the pair's speed.
    const std::uint64_t gap = c.pair * 300 / kPairSpacing;
    Run({{kPairStart, c.pair}, {kPairStart + gap, c.pair}});
    const std::vector<CLUSTER_DATA> found = Clusters();
    ASSERT_EQ(found.size(), c.cluster ? 1u : 0u) << c.kmh;
    EXPECT_EQ(totals[totals_slot::LaneClusters(1)], c.cluster ? 1 : 0) << c.kmh;
    if (c.cluster) {
      EXPECT_EQ(found[0].speed, c.kmh);
      EXPECT_EQ(found[0].axles, 2u);
    }
  }
}

TEST_F(PairAxlesTest, ASpeedChangeOfMoreThan12KmhEndsTheVehicle) {
  // The first pair reads 60 km/h (4915 ticks); the second 72 (4095) or 73 (4039).
  for (const auto& [pair, clusters] : {std::pair<std::uint64_t, std::size_t>{4095, 1},
                                       std::pair<std::uint64_t, std::size_t>{4039, 0}}) {
    Run({{kPairStart, 4915}, {kPairStart + 6000, pair}});
    EXPECT_EQ(Clusters().size(), clusters) << pair;
    // The one-axle candidate is counted even when it is dropped.
    EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 1) << pair;
  }
}

TEST_F(PairAxlesTest, ASpacingEqualToTheMaximumEndsTheVehicle) {
  // Spacing 256 cm, 4096 ticks per pair: d ticks between axles are d / 16 cm, which the
  // earlier-minus-later rounding reads as d / 16 - 1.
  study.layout = test::OneLanePair(256);
  study.maxAxleSpacing = 600;
  Run({{kPairStart, 4096}, {kPairStart + 16 * 601, 4096}});
  EXPECT_EQ(Clusters().size(), 0u);
  Run({{kPairStart, 4096}, {kPairStart + 16 * 600, 4096}});
  ASSERT_EQ(Clusters().size(), 1u);
  EXPECT_EQ(Clusters()[0].axles, 2u);
  EXPECT_EQ(Clusters()[0].length, 600u);
}

// A 100.4 cm spacing reads 100 as a length (later minus earlier) and 99 as an axle spacing
// (earlier minus later); 100.6 cm reads 101 and 100.
TEST_F(PairAxlesTest, LengthAndSpacingRoundDifferently) {
  study.maxAxleSpacingIndex = 1;
  // 5000 ticks per pair over 250 cm: d ticks between axles are d / 20 cm.
  struct Case {
    std::uint64_t gap;
    std::uint32_t length;
    std::int32_t spacing;
  };
  for (const Case& c : {Case{2008, 100, 99}, Case{2012, 101, 100}}) {
    Run({{kPairStart, 5000}, {kPairStart + c.gap, 5000}});
    ASSERT_EQ(Clusters().size(), 1u);
    EXPECT_EQ(Clusters()[0].length, c.length);
    const Link first = clusters().First();
    ASSERT_EQ(clusters().AxleSpacings(first).size(), 1u);
    EXPECT_EQ(clusters().AxleSpacings(first)[0], c.spacing);
  }
}

TEST_F(PairAxlesTest, AVehicleInTheOtherDirectionIsSkipped) {
  Traffic traffic;
  traffic.Vehicle(1, 0, kPairSpacing, 10.0, 60.0, {300});  // strikes B first
  traffic.Vehicle(0, 1, kPairSpacing, 20.0, 70.0, {280});
  Run(traffic);
  const std::vector<CLUSTER_DATA> found = Clusters();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].speed, 70.0);
  EXPECT_EQ(found[0].firstA, 2);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 1);
}

TEST_F(PairAxlesTest, ALaneWithOnlyAnAHoseHasNoClustersButKeepsItsHits) {
  study.layout = test::OneLaneAOnly();
  Traffic traffic;
  traffic.Car(10.0, 60.0, 300, kPairSpacing).Car(20.0, 50.0, 300, kPairSpacing);
  Run(traffic);
  EXPECT_TRUE(clusters().empty());
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 0);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(0)], 4);
  EXPECT_EQ(totals[totals_slot::HitsDecoded(1)], 4);
  EXPECT_EQ(totals[totals_slot::HitsKept(0)], 4);  // lane 1 uses channel A
  EXPECT_EQ(totals[totals_slot::HitsKept(1)], 0);  // channel B carries no lane
  EXPECT_EQ(study.derived.studyHits.size(), 8u);
  EXPECT_TRUE(study.derived.vehicles.empty());
}

TEST_F(PairAxlesTest, TrafficMakesOneClusterPerVehicle) {
  Traffic traffic;
  traffic.Car(10.0, 60.0, 300, kPairSpacing);
  traffic.Vehicle(0, 1, kPairSpacing, 14.0, 45.0, {420, 130});          // three-axle truck
  traffic.Vehicle(0, 1, kPairSpacing, 20.0, 70.0, {350, 900, 120, 120});  // five-axle semi
  traffic.Car(24.0, 95.0, 270, kPairSpacing);
  Run(traffic);
  const std::vector<CLUSTER_DATA> found = Clusters();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].axles, 2u);
  EXPECT_EQ(found[1].axles, 3u);
  EXPECT_EQ(found[1].speed, 45.0);
  EXPECT_NEAR(found[1].length, 550, 1);
  EXPECT_EQ(found[2].axles, 5u);
  EXPECT_NEAR(found[2].length, 1490, 1);
  EXPECT_EQ(found[3].speed, 95.0);
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 4);
  for (std::size_t i = 1; i < found.size(); ++i) {
    EXPECT_LT(TimeA(found[i - 1].lastA), TimeA(found[i].firstA));
  }
}

}  // namespace
}  // namespace owb
