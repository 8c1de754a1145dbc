/*
 * Tests how a lane's clusters of hose hits become classified vehicles, and what each handling of
 * unclassified clusters does. ClassifyFixture resets a study to a one- or two-lane layout and
 * installs a scheme. It prepares the working scheme and copies its rule index maxima into the
 * study. It then runs a stream built by Traffic through RunSegment and reads back vehicles,
 * cluster axle counts and totals. The tested handlings are always-classify, divide, percentage
 * table, nothing, and re-clustering of all axles or the front part only, with its further handling
 * when a split fails. Separate tests cover the axle moves of re-clustering and the merge of lane
 * vehicle lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "processing/axle_count_scheme.h"
#include "processing/classify_lane.h"
#include "processing/merge_lane_vehicles.h"
#include "processing/recluster_moves.h"
#include "processing/run_layout.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"
#include "schemes/rule_evaluation.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::AxleCountScheme;
using test::Traffic;

// Hose spacing in cm given both to the layouts and to every Traffic call, so that generated hit
// times and the processed distance agree.
constexpr int kSpacing = 200;
// Used both to build streams and to set up the study, so the two agree on how the stream is read.
constexpr StreamEncoding kEncoding = StreamEncoding::kNibbleHigh;

// A study on a single lane over two hoses, processed with the given scheme.
class ClassifyFixture : public ::testing::Test {
 protected:
  // Call before Run: it resets the study to the layout, sets metric units and prepares the working
  // scheme, failing the test unless preparation returns 0. The four maxima set how many spacing
  // and group values are kept per cluster.
  void UseScheme(const ClassificationScheme& scheme,
                 const LAYOUT_DATA& layout = test::OneLanePair(kSpacing)) {
    test::SetUpStudy(study_, kEncoding, layout);
    study_.settings.metric = 1;
    study_.studyScheme = std::make_unique<ClassificationScheme>(scheme);
    RuleIndexMaxima maxima;
    ASSERT_EQ(PrepareWorkingScheme(study_.studyScheme.get(), study_.workingScheme, maxima), 0);
    study_.maxAxleSpacingIndex = maxima.maxAxleSpacingIndex;
    study_.maxGroupSpacingIndex = maxima.maxGroupSpacingIndex;
    study_.maxGroupAxlesIndex = maxima.maxGroupAxlesIndex;
    study_.maxSpacingFromFirstIndex = maxima.maxSpacingFromFirstIndex;
  }
  // Handling fields are changed on this prepared copy, after UseScheme.
  ClassificationScheme& working() { return *study_.workingScheme; }

  // totals_ accumulate over runs, while the derived vehicle list holds only the latest run's
  // vehicles, as the percentage-table test shows.
  void Run(const Traffic& traffic) { test::RunSegment(study_, traffic.Stream(), totals_); }

  // (class, axles) of the study's vehicles in order.
  std::vector<std::pair<int, int>> Vehicles() const {
    std::vector<std::pair<int, int>> out;
    for (const VEHICLE_DATA& v : study_.derived.vehicles) out.emplace_back(v.vehicleClass, v.axleCount);
    return out;
  }
  // Walks from First through Next until kNoLink, so clusters replaced or added by re-clustering
  // appear in list order.
  std::vector<std::uint32_t> ClusterAxles(int lane = 1) const {
    std::vector<std::uint32_t> out;
    const ClusterList& clusters = study_.derived.laneClusters[static_cast<std::size_t>(lane - 1)];
    for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) out.push_back(clusters[c].axles);
    return out;
  }

  DeviceData study_;
  COUNTER_DATA totals_;
};

using VehicleRows = std::vector<std::pair<int, int>>;

// Two 3-axle vehicles whose facing axles are 400 cm apart, at 40 km/h: one 6-axle cluster.
Traffic TwoTrucksInOneCluster(double seconds = 10.0) {
  Traffic traffic(kEncoding);
  // The middle 400 cm is the gap between the trucks; at 40 km/h it is close enough that all six
  // axles fall in one cluster.
  traffic.Vehicle(0, 1, kSpacing, seconds, 40.0, {300, 120, 400, 300, 120});
  return traffic;
}

TEST_F(ClassifyFixture, ClassifiedClustersBecomeVehiclesWithSpacingsAndTotals) {
  UseScheme(AxleCountScheme({{2, 2}, {3, 6}}));
  Traffic traffic(kEncoding);
  traffic.Car(10.0, 60.0, 300, kSpacing);
  traffic.Vehicle(0, 1, kSpacing, 15.0, 45.0, {420, 130});
  Run(traffic);

  EXPECT_EQ(Vehicles(), (VehicleRows{{2, 2}, {6, 3}}));
  const VehicleList& vehicles = study_.derived.vehicles;
  const auto spacings = vehicles.Spacings(vehicles[1]);
  ASSERT_EQ(spacings.size(), 2u);
  // Spacings come from hit times and speed, so they are checked to within 1 cm.
  EXPECT_NEAR(spacings[0], 420, 1);
  EXPECT_NEAR(spacings[1], 130, 1);
  EXPECT_NEAR(vehicles[0].speed, 60.0, 0.5);
  EXPECT_EQ(vehicles[0].lane, 1);
  EXPECT_NEAR(vehicles[1].firstHitA.seconds, 15.0, 0.001);
  EXPECT_EQ(totals_[totals_slot::Class(2)], 1);
  EXPECT_EQ(totals_[totals_slot::Class(6)], 1);
  EXPECT_EQ(totals_[totals_slot::LaneClass(1, 6)], 1);
  EXPECT_EQ(totals_[totals_slot::kVehicles], 2);
  EXPECT_EQ(totals_[totals_slot::LaneVehicles(1)], 2);
  // Each axle hits both hoses once: 2 + 3 axles give 10 used hits.
  EXPECT_EQ(totals_[totals_slot::kUsedHits], 2 * 5);
  EXPECT_EQ(study_.derived.laneVehicles[0].size(), 2u);
}

// The merged hit list is made only where something reads it: binning takes the hits of a run
// that found no vehicles, and readers of hits ask for a hits-only run.
TEST_F(ClassifyFixture, OnlyARunWithoutVehiclesMergesItsHits) {
  UseScheme(AxleCountScheme({{2, 2}}));
  Traffic cars(kEncoding);
  cars.Car(10.0, 60.0, 300, kSpacing).Car(20.0, 50.0, 300, kSpacing);
  Run(cars);
  EXPECT_EQ(study_.derived.vehicles.size(), 2u);
  // With vehicles found, no merged hit list is made and binning counts vehicles.
  EXPECT_TRUE(study_.derived.studyHits.empty());
  EXPECT_EQ(study_.derived.binnedData[0][bin_slot::LaneVehicles(1)], 2);

  Traffic trucks(kEncoding);  // three axles: no rule classifies them
  trucks.Vehicle(0, 1, kSpacing, 70.0, 45.0, {420, 130});
  Run(trucks);
  EXPECT_TRUE(study_.derived.vehicles.empty());
  // Three axles on two hoses give 6 hits, 3 of them on channel 0.
  EXPECT_EQ(study_.derived.studyHits.size(), 6u);
  EXPECT_EQ(study_.derived.binnedData.back()[bin_slot::Hits(0)], 3);

  // A hits-only run rebuilds the hit list even though the cars would classify: 2 cars x 2 axles x
  // 2 hoses = 8 hits.
  test::RunSegment(study_, cars.Stream(), totals_, /*hitsOnly=*/true);
  EXPECT_EQ(study_.derived.studyHits.size(), 8u);
}

TEST_F(ClassifyFixture, SpeedsAreInMilesPerHourForStudiesInImperialUnits) {
  UseScheme(AxleCountScheme({{2, 2}}));
  study_.settings.metric = 0;
  Traffic traffic(kEncoding);
  traffic.Car(10.0, 60.0, 300, kSpacing);
  Run(traffic);
  ASSERT_EQ(study_.derived.vehicles.size(), 1u);
  // The cluster's whole 60 km/h is 37.28227152 mph; half a mile an hour is added so that the
  // reports' truncation rounds.
  EXPECT_DOUBLE_EQ(study_.derived.vehicles[0].speed, 37.78227152);
}

TEST_F(ClassifyFixture, WithoutAWorkingSchemeTheLaneGetsNoVehicles) {
  // SetUpStudy without UseScheme leaves no working scheme; Run then yields no vehicles and a
  // direct ClassifyLane call returns -1.
  test::SetUpStudy(study_, kEncoding, test::OneLanePair(kSpacing));
  Traffic traffic(kEncoding);
  traffic.Car(10.0, 60.0, 300, kSpacing);
  Run(traffic);
  EXPECT_TRUE(study_.derived.vehicles.empty());
  COUNTER_DATA totals;
  // Picks lane 1's four counter slots from a fresh totals record for the direct call.
  const LaneCounterSlots slots{totals[totals_slot::LaneClustersAdded(1)],
                               totals[totals_slot::LaneReclusterings(1)],
                               totals[totals_slot::LaneUnusedAxles(1)],
                               totals[totals_slot::LaneUnclassified(1)]};
  EXPECT_EQ(ClassifyLane(study_, ReadRunLayout(study_.layout, study_.processing), 1,
                         study_.derived.laneClusters[0], study_.derived.laneVehicles[0], slots),
            -1);
}

TEST_F(ClassifyFixture, AClusterWhoseFirstBHitIsNotLaterThanItsFirstAHitIsSkipped) {
  UseScheme(AxleCountScheme({{2, 2}}));
  working().unclassifiedHandling = kHandlingAlwaysClassify;
  working().alwaysCount = 1;
  Traffic traffic(kEncoding);
  traffic.Hit(1, 2.0);  // a stray B hit long before the traffic
  traffic.Car(10.0, 60.0, 300, kSpacing);
  traffic.Car(20.0, 60.0, 300, kSpacing);
  Run(traffic);
  ASSERT_EQ(study_.derived.vehicles.size(), 2u);

  // The first cluster now starts on B at the stray hit, before its A hit.
  ClusterList& clusters = study_.derived.laneClusters[0];
  clusters[clusters.First()].firstB = 0;
  // The lane's vehicle list is emptied so the direct call's output stands alone.
  study_.derived.laneVehicles[0].Clear();
  COUNTER_DATA totals;
  const LaneCounterSlots slots{totals[totals_slot::LaneClustersAdded(1)],
                               totals[totals_slot::LaneReclusterings(1)],
                               totals[totals_slot::LaneUnusedAxles(1)],
                               totals[totals_slot::LaneUnclassified(1)]};
  // The call still succeeds but skips the altered cluster without counting it anywhere; only the
  // car at 20 s becomes a vehicle.
  ASSERT_EQ(ClassifyLane(study_, ReadRunLayout(study_.layout, study_.processing), 1, clusters,
                         study_.derived.laneVehicles[0], slots),
            0);
  const VehicleList& lane = study_.derived.laneVehicles[0];
  ASSERT_EQ(lane.size(), 1u);
  EXPECT_NEAR(lane[0].firstHitA.seconds, 20.0, 0.001);
  for (const std::int32_t& count : {slots.addedClusters, slots.reclusterings, slots.unusedAxles,
                                     slots.unclassified}) {
    EXPECT_EQ(count, 0);
  }
}

TEST_F(ClassifyFixture, AlwaysClassifyMakesTheGivenNumberOfVehiclesPerCluster) {
  struct Case {
    int count;
    VehicleRows expected;
  };
  // Each unclassified cluster becomes alwaysCount vehicles of the class after alwaysClass (14
  // gives 15). The 5-axle truck becomes one 5-axle vehicle, two 2-axle vehicles, or none.
  for (const Case& c : {Case{1, {{2, 2}, {15, 5}}}, Case{2, {{2, 2}, {15, 2}, {15, 2}}},
                        Case{0, {{2, 2}}}}) {
    SCOPED_TRACE(c.count);
    study_.Reset();
    totals_ = COUNTER_DATA();
    UseScheme(AxleCountScheme({{2, 2}}));
    working().unclassifiedHandling = kHandlingAlwaysClassify;
    working().alwaysClass = 14;
    working().alwaysCount = static_cast<std::uint8_t>(c.count);
    Traffic traffic(kEncoding);
    traffic.Car(10.0, 60.0, 300, kSpacing);
    traffic.Vehicle(0, 1, kSpacing, 15.0, 50.0, {400, 130, 500, 130});
    Run(traffic);
    EXPECT_EQ(Vehicles(), c.expected);
    // Even with a count of 0 the truck is not counted unclassified nor are its axles unused.
    EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], 0);
    EXPECT_EQ(totals_[totals_slot::kUnusedAxles], 0);
    EXPECT_EQ(totals_[totals_slot::Class(15)], c.count);
    // Vehicles of the handling carry no spacings.
    if (c.count > 0) {
      EXPECT_TRUE(study_.derived.vehicles.Spacings(study_.derived.vehicles[1]).empty());
    }
  }
}

TEST_F(ClassifyFixture, DivideCarriesTheRemainderToTheNextDividedCluster) {
  UseScheme(AxleCountScheme({}));
  working().unclassifiedHandling = kHandlingDivide;
  // Clusters of no rule are divided by 2.5, each resulting vehicle taking divideClass 1 as class
  // 2, with left-over axles carried to the next divided cluster.
  working().divideBy = 2.5f;
  working().divideClass = 1;
  Traffic traffic(kEncoding);
  traffic.Vehicle(0, 1, kSpacing, 10.0, 50.0, {300, 300, 300, 300, 300, 300});  // 7 axles
  traffic.Vehicle(0, 1, kSpacing, 20.0, 50.0, {300, 300});                      // 3
  traffic.Vehicle(0, 1, kSpacing, 30.0, 50.0, {300});                           // 2
  traffic.Vehicle(0, 1, kSpacing, 40.0, 50.0, {300, 300});                      // 3
  Run(traffic);
  ASSERT_EQ(ClusterAxles(), (std::vector<std::uint32_t>{7, 3, 2, 3}));
  // 7 -> 2 x 3 (carry 2); 3 + 2 -> 2 x 2 (carry 0); 2 -> none (carry 2); 3 + 2 -> 2 x 2.
  EXPECT_EQ(Vehicles(), (VehicleRows{{2, 3}, {2, 3}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}));
  EXPECT_EQ(totals_[totals_slot::Class(2)], 6);
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], 0);
  // All 14 axles end up in vehicles, carried ones included, so all 28 hits count as used.
  EXPECT_EQ(totals_[totals_slot::kUsedHits], 2 * 14);
}

TEST_F(ClassifyFixture, DivideByZeroMakesNoVehicle) {
  UseScheme(AxleCountScheme({}));
  working().unclassifiedHandling = kHandlingDivide;
  // A zero divisor makes no vehicle rather than dividing by zero.
  working().divideBy = 0.0f;
  Traffic traffic(kEncoding);
  traffic.Vehicle(0, 1, kSpacing, 10.0, 50.0, {300, 300});
  Run(traffic);
  EXPECT_TRUE(Vehicles().empty());
}

TEST_F(ClassifyFixture, PercentageTableKeepsTheMixAcrossSegments) {
  ClassificationScheme scheme = AxleCountScheme({});
  // Table entries 0, 1 and 2 appear as classes 1, 2 and 3; entry 0 at 0% is never chosen.
  scheme.SetClassCount(3);
  scheme.classTable[0].percent = 0;
  scheme.classTable[1].percent = 60;
  scheme.classTable[2].percent = 40;
  scheme.unclassifiedHandling = kHandlingTable;
  UseScheme(scheme);
  Traffic traffic(kEncoding);
  traffic.Car(10.0, 60.0, 300, kSpacing);
  traffic.Car(20.0, 60.0, 300, kSpacing);
  traffic.Car(30.0, 60.0, 300, kSpacing);
  Run(traffic);
  // The counts fit choosing the class whose percentage most exceeds its share so far. Car 1: 60
  // over 40 gives class 2. Car 2: class 2 stands at 60 - 100 = -40 and class 3 at 40 - 0 = 40, so
  // class 3. Car 3: 60 - 50 = 10 beats 40 - 50 = -10, so class 2.
  EXPECT_EQ(Vehicles(), (VehicleRows{{2, 2}, {3, 2}, {2, 2}}));

  // The next segment goes on from 2 x class 2 and 1 x class 3: class 3 lags behind.
  Traffic next(kEncoding);
  next.Car(10.0, 60.0, 300, kSpacing);
  Run(next);
  // Car 4: 60 - 66.7 is below 40 - 33.3, so class 3, because the shares carry over from the first
  // segment.
  EXPECT_EQ(Vehicles(), (VehicleRows{{3, 2}}));
  // tableTotal carries the count across segments; the fourth vehicle brings it to 4.
  EXPECT_EQ(study_.derived.tableTotal, 4u);
  EXPECT_EQ(totals_[totals_slot::Class(2)], 2);
  EXPECT_EQ(totals_[totals_slot::Class(3)], 2);
}

TEST_F(ClassifyFixture, PercentageTableTestsAxlesAndSharesTheRestAmongClassesWithoutPercent) {
  ClassificationScheme scheme = AxleCountScheme({});
  scheme.SetClassCount(4);
  scheme.classTable[0].percent = 50;  // 2 axles only
  scheme.classTable[0].minAxles = scheme.classTable[0].maxAxles = 2;
  scheme.classTable[1].percent = 0;   // never chosen
  scheme.classTable[2].percent = -1;  // target (100 - 50) / 2 = 25
  scheme.classTable[3].percent = -1;
  for (std::size_t i = 2; i < 4; ++i) {
    scheme.classTable[i].minAxles = 3;
    scheme.classTable[i].maxAxles = 9;
  }
  scheme.unclassifiedHandling = kHandlingTable;
  // Only classes whose axle range holds the vehicle's axle count are candidates, so the 2-axle car
  // can only take class 1.
  scheme.tableTestAxles = 1;
  UseScheme(scheme);
  Traffic traffic(kEncoding);
  traffic.Vehicle(0, 1, kSpacing, 10.0, 50.0, {300, 300});  // 3 axles: class 3 (first of 25, 25)
  traffic.Vehicle(0, 1, kSpacing, 20.0, 50.0, {300, 300});  // class 4 (25 - 100 < 25)
  traffic.Car(30.0, 60.0, 300, kSpacing);                    // class 1, the only 2-axle class
  Run(traffic);
  EXPECT_EQ(Vehicles(), (VehicleRows{{3, 3}, {4, 3}, {1, 2}}));
}

TEST_F(ClassifyFixture, HandlingNothingLeavesClustersOutOfEveryCount) {
  UseScheme(AxleCountScheme({{2, 2}}));
  working().unclassifiedHandling = kHandlingNothing;
  Traffic traffic(kEncoding);
  traffic.Car(10.0, 60.0, 300, kSpacing);
  traffic.Vehicle(0, 1, kSpacing, 15.0, 50.0, {300, 300, 300});
  Run(traffic);
  EXPECT_EQ(Vehicles(), (VehicleRows{{2, 2}}));
  for (const int slot : {totals_slot::kUnusedAxles, totals_slot::LaneUnusedAxles(1),
                         totals_slot::LaneReclusterings(1), totals_slot::LaneClustersAdded(1),
                         totals_slot::LaneUnclassified(1)}) {
    EXPECT_EQ(totals_[slot], 0) << slot;
  }
  EXPECT_EQ(totals_[totals_slot::kVehicles], 1);
  // The unclassified 4-axle truck stays in the cluster list though it becomes no vehicle.
  EXPECT_EQ(ClusterAxles(), (std::vector<std::uint32_t>{2, 4}));
}

TEST_F(ClassifyFixture, ReclusterAllAxlesSplitsAtTheGapAndCommitsBothParts) {
  UseScheme(AxleCountScheme({{3, 6}}));
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 1;
  Run(TwoTrucksInOneCluster());
  EXPECT_EQ(Vehicles(), (VehicleRows{{6, 3}, {6, 3}}));
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(1)], 1);
  // The back part is added as a new cluster, and the re-clustering is counted once for the source
  // cluster.
  EXPECT_EQ(totals_[totals_slot::LaneClustersAdded(1)], 1);
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], 0);
  // The parts replaced the cluster; the second vehicle starts at the fourth axle.
  EXPECT_EQ(ClusterAxles(), (std::vector<std::uint32_t>{3, 3}));
  const VehicleList& vehicles = study_.derived.vehicles;
  // 300 + 120 + 400 = 820 cm at 40 km/h, which is 1111.1 cm/s, puts the fourth axle 0.738 s after
  // 10 s.
  const double fourthAxle = 10.0 + (300 + 120 + 400) / (40.0 * 100000.0 / 3600.0);
  EXPECT_NEAR(vehicles[1].firstHitA.seconds, fourthAxle, 0.001);
  EXPECT_NEAR(vehicles[1].speed, 40.0, 0.5);
  const auto spacings = vehicles.Spacings(vehicles[1]);
  ASSERT_EQ(spacings.size(), 2u);
  EXPECT_NEAR(spacings[0], 300, 1);
  EXPECT_NEAR(spacings[1], 120, 1);
}

TEST_F(ClassifyFixture, ReclusterFrontPartOnlyCommitsAtOnceAndExaminesTheRemainderAfterwards) {
  UseScheme(AxleCountScheme({{3, 6}}));
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 0;
  Run(TwoTrucksInOneCluster());
  EXPECT_EQ(Vehicles(), (VehicleRows{{6, 3}, {6, 3}}));
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(1)], 1);
  // With the front part only, the first three axles are committed at once and the remainder is
  // examined afterwards, so no cluster is counted as added.
  EXPECT_EQ(totals_[totals_slot::LaneClustersAdded(1)], 0);
  EXPECT_EQ(ClusterAxles(), (std::vector<std::uint32_t>{3, 3}));
}

TEST_F(ClassifyFixture, ReclusterTestsSendSmallClustersToTheOtherHandling) {
  UseScheme(AxleCountScheme({{3, 6}}));
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 1;
  // Clusters of no more than reclusterMinAxles are sent to reclusterOtherwise instead of being
  // split.
  working().reclusterTests = kReclusterTestAxles;
  working().reclusterMinAxles = 6;  // six axles are not more than six
  working().reclusterOtherwise = kFurtherAlwaysClassify;
  working().alwaysClass = 14;
  working().alwaysCount = 1;
  Run(TwoTrucksInOneCluster());
  // The whole 6-axle cluster becomes one class-15 vehicle and no re-clustering is counted.
  EXPECT_EQ(Vehicles(), (VehicleRows{{15, 6}}));
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(1)], 0);
}

TEST_F(ClassifyFixture, AFailedReclusterGetsTheFurtherHandlingOrCountsAsUnclassified) {
  for (const bool further : {true, false}) {
    SCOPED_TRACE(further);
    study_.Reset();
    totals_ = COUNTER_DATA();
    UseScheme(AxleCountScheme({{4, 9}}));  // no split of the pair makes a 4-axle front part
    working().unclassifiedHandling = kHandlingRecluster;
    working().reclusterAllAxles = 1;
    // When no split works, always-classify makes one 6-axle class-15 vehicle; nothing counts the
    // cluster unclassified with all 6 axles unused.
    working().reclusterFailed = further ? kFurtherAlwaysClassify : kFurtherNothing;
    working().alwaysClass = 14;
    working().alwaysCount = 1;
    Run(TwoTrucksInOneCluster());
    EXPECT_EQ(Vehicles(), (further ? VehicleRows{{15, 6}} : VehicleRows{}));
    EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], further ? 0 : 1);
    EXPECT_EQ(totals_[totals_slot::LaneUnusedAxles(1)], further ? 0 : 6);
    EXPECT_EQ(totals_[totals_slot::kUnusedAxles], further ? 0 : 6);
    EXPECT_EQ(totals_[totals_slot::LaneReclusterings(1)], 0);
    EXPECT_EQ(totals_[totals_slot::LaneClustersAdded(1)], 0);
    // The source cluster stays in the lane's list.
    EXPECT_EQ(ClusterAxles(), (std::vector<std::uint32_t>{6}));
  }
}

TEST_F(ClassifyFixture, ReclusterBacktracksWhenALaterPartCannotBeClassified) {
  // Three axles are a truck; two axles are a car only when they are at most 350 cm apart.
  ClassificationScheme scheme = AxleCountScheme({{3, 6}});
  RULE_DATA twoAxles;
  twoAxles.testType = kTestNumAxles;
  twoAxles.minValue = twoAxles.maxValue = 2;
  // A 2-axle cluster goes on to its child rule, so two axles are a car only when their total
  // spacing is 0 to 350 cm.
  twoAxles.resultType = kResultContinueTesting;
  const RuleIndex parent = scheme.AddRule(twoAxles);
  RULE_DATA shortCar;
  shortCar.testType = kTestTotalAxleSpacing;
  shortCar.minValue = 0;
  shortCar.maxValue = 350;
  shortCar.resultType = kResultClassify;
  shortCar.resultValue = 2;
  scheme.AddRule(shortCar, parent);
  // Two lanes without a median: parts are split axle by axle.
  LAYOUT_DATA layout = test::TwoLanesWithMedian(kSpacing);
  layout.medianLanes = 0;
  UseScheme(scheme, layout);
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 1;
  Traffic traffic(kEncoding);
  // A car and a truck close behind it. Split 3 + 2, the front passes as a truck but the back
  // (500 cm) is no car; the front then gives up its third axle: a car, and a truck behind.
  traffic.Vehicle(2, 3, kSpacing, 10.0, 40.0, {300, 300, 120, 500});
  Run(traffic);
  EXPECT_EQ(Vehicles(), (VehicleRows{{2, 2}, {6, 3}}));
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(2)], 1);
  EXPECT_EQ(totals_[totals_slot::LaneClustersAdded(2)], 1);
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(2)], 0);
  // Lane 2's list ends with a 2-axle and a 3-axle cluster in place of the 5-axle one.
  EXPECT_EQ(ClusterAxles(2), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(study_.derived.vehicles[1].lane, 2);
}

TEST_F(ClassifyFixture, FrontPartReclusteringAxleByAxleEndsWithEmptyPartsAsUnclassified) {
  // No rule a car passes: every car is split down to an empty front part (whose spacings are
  // still measured) and left unclassified.
  ClassificationScheme scheme = AxleCountScheme({});
  RULE_DATA longSpacing;
  longSpacing.testType = kTestAxleSpacing;
  // No car here has a spacing of 5000 to 6000 cm, so no rule classifies anything.
  longSpacing.testIndex = 1;
  longSpacing.minValue = 5000;
  longSpacing.maxValue = 6000;
  longSpacing.resultType = kResultClassify;
  longSpacing.resultValue = 3;
  scheme.AddRule(longSpacing);
  LAYOUT_DATA layout = test::TwoLanesWithMedian(kSpacing);
  layout.medianLanes = 0;
  UseScheme(scheme, layout);
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 0;
  Traffic traffic(kEncoding);
  for (int i = 0; i < 50; ++i) traffic.Vehicle(2, 3, kSpacing, 10.0 + 4.0 * i, 60.0, {300});
  Run(traffic);
  EXPECT_TRUE(Vehicles().empty());
  // Each of the 50 cars is unclassified with its 2 axles unused, 100 in all; no split succeeds, so
  // no re-clustering is counted.
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(2)], 50);
  EXPECT_EQ(totals_[totals_slot::LaneUnusedAxles(2)], 100);
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(2)], 0);
  // Every cluster is left holding its 2 axles.
  EXPECT_EQ(ClusterAxles(2), std::vector<std::uint32_t>(50, 2));
}

// The mark of a re-cluster committed with its front part only belongs to its remainder: once the
// remainder is classified, a later cluster's failed re-cluster gets its further handling.
TEST_F(ClassifyFixture, CommittedRemainderMarkDoesNotReachLaterClusters) {
  UseScheme(AxleCountScheme({{3, 6}}));
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 0;
  working().reclusterFailed = kFurtherAlwaysClassify;
  working().alwaysClass = 14;
  working().alwaysCount = 1;
  Traffic traffic = TwoTrucksInOneCluster(10.0);
  traffic.Vehicle(0, 1, kSpacing, 30.0, 40.0, {300, 120, 120, 120});  // 5 axles, no part a truck
  Run(traffic);
  // The 5-axle cluster's failed re-cluster gets always-classify because the earlier remainder's
  // mark ended with that remainder.
  EXPECT_EQ(Vehicles(), (VehicleRows{{6, 3}, {6, 3}, {15, 5}}));
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], 0);
  EXPECT_EQ(totals_[totals_slot::LaneUnusedAxles(1)], 0);
}

TEST_F(ClassifyFixture, AFailedReclusterOfACommittedRemainderGetsNoFurtherHandling) {
  UseScheme(AxleCountScheme({{3, 6}}));
  working().unclassifiedHandling = kHandlingRecluster;
  working().reclusterAllAxles = 0;
  working().reclusterFailed = kFurtherAlwaysClassify;
  working().alwaysClass = 14;
  working().alwaysCount = 1;
  Traffic traffic(kEncoding);
  // A truck, then at the gap two axles that no rule takes.
  traffic.Vehicle(0, 1, kSpacing, 10.0, 40.0, {300, 120, 400, 300});
  Run(traffic);
  // The 2 axles left after the truck form a committed remainder whose failed re-cluster gets no
  // further handling, so they are counted unclassified and unused.
  EXPECT_EQ(Vehicles(), (VehicleRows{{6, 3}}));
  EXPECT_EQ(totals_[totals_slot::LaneUnclassified(1)], 1);
  EXPECT_EQ(totals_[totals_slot::LaneUnusedAxles(1)], 2);
  EXPECT_EQ(totals_[totals_slot::LaneReclusterings(1)], 1);
}

TEST(ReclusterMoves, MovingAxlesTakesTheLastHitsOfThePart) {
  CLUSTER_DATA part;
  part.firstA = 10;
  part.lastA = 15;
  part.firstB = 20;
  part.lastB = 25;
  part.hitsA = part.hitsB = part.axles = 6;
  CLUSTER_DATA remainder;
  // The last two A and B hits move: the remainder spans 14-15 and 24-25, and the part ends at 13
  // and 23 with 4 axles.
  MoveTwoAxles(part, remainder);
  EXPECT_EQ(remainder.firstA, 14);
  EXPECT_EQ(remainder.lastA, 15);
  EXPECT_EQ(remainder.firstB, 24);
  EXPECT_EQ(remainder.lastB, 25);
  EXPECT_EQ(remainder.axles, 2u);
  EXPECT_EQ(part.lastA, 13);
  EXPECT_EQ(part.lastB, 23);
  EXPECT_EQ(part.axles, 4u);
  // One more hit moves, so the remainder now starts at 13 and holds 3 axles.
  MoveOneAxle(part, remainder);
  EXPECT_EQ(remainder.firstA, 13);
  EXPECT_EQ(remainder.lastA, 15);
  EXPECT_EQ(remainder.axles, 3u);
  EXPECT_EQ(part.lastA, 12);
  // hitsB falls with each move: 6 - 2 - 1 = 3.
  EXPECT_EQ(part.hitsB, 3u);
}

// A remainder that already holds axles keeps its last hits when two more axles join it.
TEST(ReclusterMoves, MovingTwoAxlesIntoAHeldRemainderKeepsItsLastHits) {
  CLUSTER_DATA part;
  part.firstA = 10;
  part.lastA = 14;
  part.firstB = 20;
  part.lastB = 24;
  part.hitsA = part.hitsB = part.axles = 5;
  CLUSTER_DATA remainder;
  remainder.firstA = remainder.lastA = 15;
  remainder.firstB = remainder.lastB = 25;
  remainder.hitsA = remainder.hitsB = remainder.axles = 1;
  MoveTwoAxles(part, remainder);
  // The two axles join at the front of the held remainder, so its first hits move back to 13 and
  // 23 while its last stay at 15 and 25.
  EXPECT_EQ(remainder.firstA, 13);
  EXPECT_EQ(remainder.firstB, 23);
  EXPECT_EQ(remainder.lastA, 15);
  EXPECT_EQ(remainder.lastB, 25);
  EXPECT_EQ(remainder.axles, 3u);
  EXPECT_EQ(part.lastA, 12);
  EXPECT_EQ(part.axles, 3u);
}

TEST(ReclusterMoves, APartThatStepsOffTheListEndsAtItsFirstHits) {
  CLUSTER_DATA part;
  part.firstA = part.firstB = 0;
  part.lastA = part.lastB = 1;
  part.hitsA = part.hitsB = part.axles = 2;
  CLUSTER_DATA remainder;
  // Taking both hits of a part spanning 0-1 leaves it empty; its last hits are set to its first,
  // 0, not below, and its axles fall to 0.
  MoveTwoAxles(part, remainder);
  EXPECT_EQ(part.lastA, 0);
  EXPECT_EQ(part.lastB, 0);
  EXPECT_EQ(part.axles, 0u);
}

VEHICLE_DATA VehicleAt(double seconds, int lane, int cls) {
  VEHICLE_DATA v;
  v.firstHitA.seconds = seconds;
  v.lane = static_cast<std::uint8_t>(lane);
  v.vehicleClass = static_cast<std::uint8_t>(cls);
  v.axleCount = 2;
  return v;
}

TEST(MergeLaneVehicles, OrdersByFirstAHitWithTheLowestLaneFirstOnTies) {
  std::array<VehicleList, 4> lanes;
  const std::int16_t spacing[] = {310};
  lanes[0].Append(VehicleAt(5.0, 1, 1), {});
  lanes[0].Append(VehicleAt(9.0, 1, 2), spacing);
  lanes[1].Append(VehicleAt(1.0, 2, 3), {});
  lanes[1].Append(VehicleAt(9.0, 2, 4), {});
  lanes[2].Append(VehicleAt(9.0, 3, 5), {});
  lanes[3].Append(VehicleAt(0.5, 4, 6), {});  // beyond the lane count
  VehicleList merged;
  merged.Append(VehicleAt(0.0, 1, 9), {});  // an earlier run's list is rebuilt
  // Order is by first A hit; at 9.0 s lanes 1, 2 and 3 tie and come in lane order. The fourth list
  // lies beyond the count of 3 and is left out, and merged's earlier vehicle is dropped.
  MergeLaneVehicles(lanes, 3, merged);
  std::vector<int> classes;
  for (const VEHICLE_DATA& v : merged) classes.push_back(v.vehicleClass);
  EXPECT_EQ(classes, (std::vector<int>{3, 1, 2, 4, 5}));
  ASSERT_EQ(merged.Spacings(merged[2]).size(), 1u);
  // Spacings travel with their vehicle: lane 1's 310 cm spacing follows it to position 2.
  EXPECT_EQ(merged.Spacings(merged[2])[0], 310);
  // The lane lists are read, not emptied.
  EXPECT_EQ(lanes[0].size(), 2u);
}

}  // namespace
}  // namespace owb
