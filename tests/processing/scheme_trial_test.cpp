/*
 * Tests TrySchemeOnStudy, which classifies a study's raw memory under both its own scheme and an
 * edited one. It reports per-class counts before and after, lists the vehicles whose class
 * changed, and flags when the two schemes cluster axles differently. Every test builds the same
 * four-vehicle study through MakeStudy and the Traffic helper. The first test also checks that the
 * study is left unprocessed, with its scheme unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "processing/axle_count_scheme.h"
#include "processing/scheme_trial.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::AxleCountScheme;
using test::Traffic;

// One encoding both picks the counter model in SetUpStudy and builds the stream, so the bytes
// match the study's memory format.
constexpr StreamEncoding kTrialEncoding = StreamEncoding::kNibbleHigh;

// A one-lane study over two hoses 200 cm apart, from 1 March 2024 08:00: two cars, a three-axle
// truck and another car.
void MakeStudy(DeviceData& study, const ClassificationScheme& scheme) {
  test::SetUpStudy(study, kTrialEncoding, test::OneLanePair(200));
  study.settings.metric = 1;
  study.status.studyStart = QVDateTime::FromParts(2024, 3, 1, 8, 0, 0).ToPacked();
  // The study holds its own copy of the scheme, which the trial is expected to leave alone.
  study.studyScheme = std::make_unique<ClassificationScheme>(scheme);
  Traffic traffic(kTrialEncoding);
  traffic.Car(10.0, 60.0).Car(20.0, 60.0).Vehicle(0, 1, 200, 30.0, 60.0, {400, 130}).Car(40.0, 60.0);
  study.rawMemory = traffic.Stream();
}

TEST(SchemeTrial, CountsBeforeAndAfterAndTheClustersThatChange) {
  DeviceData study;
  // Under the study scheme, two-axle vehicles are class 2 and three-axle vehicles class 6.
  MakeStudy(study, AxleCountScheme({{2, 2}, {3, 6}}));
  const ClassificationScheme studySchemeBefore = *study.studyScheme;

  // The edited scheme moves the cars to class 3 and leaves the truck unclassified.
  const SchemeTrial trial = TrySchemeOnStudy(study, AxleCountScheme({{2, 3}}));
  ASSERT_EQ(trial.result, 0);
  // Counts are indexed by class number, with 0 for unclassified, in 256 entries on each side.
  ASSERT_EQ(trial.before.size(), 256u);
  ASSERT_EQ(trial.after.size(), 256u);
  // Before: three cars in class 2 and the truck in class 6. After: the cars in class 3 and the
  // truck in class 0.
  EXPECT_EQ(trial.before[2], 3u);
  EXPECT_EQ(trial.before[6], 1u);
  EXPECT_EQ(trial.before[0], 0u);
  EXPECT_EQ(trial.after[2], 0u);
  EXPECT_EQ(trial.after[3], 3u);
  EXPECT_EQ(trial.after[6], 0u);
  EXPECT_EQ(trial.after[0], 1u);
  EXPECT_FALSE(trial.clusteringDiffers);
  // All four vehicles changed class and are listed in time order, so entry 2 is the truck, the
  // third vehicle.
  EXPECT_EQ(trial.changedCount, 4u);
  ASSERT_EQ(trial.changes.size(), 4u);
  const ClassChange truck = trial.changes[2];
  EXPECT_EQ(truck.lane, 1);
  EXPECT_EQ(truck.axles, 3u);
  EXPECT_EQ(truck.classBefore, 6);
  EXPECT_EQ(truck.classAfter, 0);
  EXPECT_EQ(trial.changes[0].classBefore, 2);
  EXPECT_EQ(trial.changes[0].classAfter, 3);
  // The first car passes 10 s after the 08:00 study start.
  EXPECT_EQ(trial.changes[0].time.Hour(), 8);
  EXPECT_EQ(trial.changes[0].time.Second(), 10);
  EXPECT_LT(trial.changes[1].time, trial.changes[2].time);

  // The study itself is untouched: not processed, its scheme as it was.
  EXPECT_TRUE(study.derived.vehicles.empty());
  // No working scheme is left attached after the trial.
  EXPECT_TRUE(study.workingScheme == nullptr);
  EXPECT_TRUE(SameRules(*study.studyScheme, studySchemeBefore));
}

TEST(SchemeTrial, TheSameSchemeChangesNothing) {
  DeviceData study;
  const ClassificationScheme scheme = AxleCountScheme({{2, 2}, {3, 6}});
  MakeStudy(study, scheme);
  const SchemeTrial trial = TrySchemeOnStudy(study, scheme);
  ASSERT_EQ(trial.result, 0);
  // Counts match class by class and no vehicle is listed.
  EXPECT_EQ(trial.before, trial.after);
  EXPECT_EQ(trial.changedCount, 0u);
  EXPECT_TRUE(trial.changes.empty());
}

TEST(SchemeTrial, OtherClusteringSpacingsCompareCountsOnly) {
  DeviceData study;
  MakeStudy(study, AxleCountScheme({{2, 2}, {3, 6}}));
  ClassificationScheme edited = AxleCountScheme({{2, 2}, {3, 6}});
  edited.maxAxleSpacing = 350;  // the truck's 400 cm spacing now ends a cluster
  const SchemeTrial trial = TrySchemeOnStudy(study, edited);
  ASSERT_EQ(trial.result, 0);
  // When clusterings differ, vehicles cannot be paired, so no changes are listed and only counts
  // are compared. Once split, the truck leaves class 6.
  EXPECT_TRUE(trial.clusteringDiffers);
  EXPECT_TRUE(trial.changes.empty());
  EXPECT_EQ(trial.before[6], 1u);
  EXPECT_EQ(trial.after[6], 0u);
}

TEST(SchemeTrial, AStudyWithoutSchemeOrMemoryGivesNoCounts) {
  DeviceData noScheme;
  MakeStudy(noScheme, AxleCountScheme({{2, 2}}));
  // Without a study scheme the trial fails with a nonzero result and empty counts.
  noScheme.studyScheme.reset();
  const SchemeTrial trial = TrySchemeOnStudy(noScheme, AxleCountScheme({{2, 2}}));
  EXPECT_NE(trial.result, 0);
  EXPECT_TRUE(trial.before.empty());
  EXPECT_TRUE(trial.after.empty());
}

}  // namespace
}  // namespace owb
