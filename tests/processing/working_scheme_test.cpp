/*
 * Tests PrepareStudyScheme, which copies a working scheme's axle spacings into the study and
 * records the highest measure index each kind of rule uses. The prepared study is then run and its
 * clusters classified through EvaluateRules. Without a scheme, the call is expected to fail and to
 * set a spacing limit that keeps axles from forming clusters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "processing/cluster_measures.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"
#include "processing/working_scheme.h"
#include "schemes/rule_evaluation.h"
#include "schemes/scheme_builders.h"

namespace owb {
namespace {

using test::StreamEncoding;
using test::Traffic;

using test::Rule;

// Two-axle vehicles with 250..350 cm between the axles are class 2; five-axle vehicles whose
// third group has two axles are class 9.
ClassificationScheme SmallScheme() {
  ClassificationScheme s;
  // These spacings are expected to replace the 1000 and 200 that SetUpStudy gives the study.
  s.maxAxleSpacing = 1524;
  s.groupAxleSpacing = 192;
  s.classCount = 9;
  // Rules nest. The spacing test runs only under the two-axle rule, and the spacing-from-first
  // test only under the group test beneath the five-axle rule.
  const RuleIndex two = s.AddRule(Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting));
  s.AddRule(Rule(kTestAxleSpacing, 1, 250, 350, kResultClassify, 2), two);
  const RuleIndex five = s.AddRule(Rule(kTestNumAxles, 0, 5, 5, kResultContinueTesting));
  const RuleIndex groups = s.AddRule(Rule(kTestNumAxlesInGroup, 3, 2, 2, kResultContinueTesting), five);
  s.AddRule(Rule(kTestSpacingFromFirst, 4, 1000, 2000, kResultClassify, 9), groups);
  return s;
}

TEST(PrepareStudyScheme, TakesTheSpacingsAndArraySizesFromTheWorkingScheme) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(200));
  const ClassificationScheme scheme = SmallScheme();
  study.AttachScheme(&scheme, "Small");
  ASSERT_EQ(PrepareStudyScheme(study), 0);
  ASSERT_NE(study.workingScheme, nullptr);
  EXPECT_EQ(study.maxAxleSpacing, 1524);
  EXPECT_EQ(study.groupAxleSpacing, 192);
  // Each maximum is the largest index used by rules of that kind: spacing 1, group axles 3,
  // spacing from first 4, and 0 since no rule tests group spacing.
  EXPECT_EQ(study.maxAxleSpacingIndex, 1);
  EXPECT_EQ(study.maxGroupSpacingIndex, 0);
  EXPECT_EQ(study.maxGroupAxlesIndex, 3);
  EXPECT_EQ(study.maxSpacingFromFirstIndex, 4);

  Traffic traffic;
  traffic.Car(10.0, 60.0, 300, 200);
  // Spacings of 350, 130, 900 and 125 with 192 cm grouping give groups of 1, 2 and 2 axles, the
  // third with two. The fifth axle lies 1505 cm from the first, inside 1000..2000, so the vehicle
  // is class 9.
  traffic.Vehicle(0, 1, 200, 15.0, 70.0, {350, 130, 900, 125});
  traffic.Car(20.0, 80.0, 500, 200);  // too long for class 2
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);
  const ClusterList& clusters = study.derived.laneClusters[0];
  std::vector<int> classes;
  for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) {
    const ClusterMeasures m = MeasuresOf(clusters, c);
    // Measure arrays follow the prepared maxima, not the vehicle. Every cluster, even the two-axle
    // cars, has three group-axle entries and no group spacings.
    EXPECT_EQ(m.groupSpacings.size(), 0u);
    EXPECT_EQ(m.groupAxles.size(), 3u);
    classes.push_back(EvaluateRules(
        RuleIndexMaxima{study.maxAxleSpacingIndex, study.maxGroupSpacingIndex,
                        study.maxGroupAxlesIndex, study.maxSpacingFromFirstIndex},
        study.workingScheme.get(), &m));
  }
  EXPECT_EQ(classes, (std::vector<int>{2, 9, 0}));
}

TEST(PrepareStudyScheme, WithoutASchemeEveryAxleStandsAlone) {
  DeviceData study;
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(200));
  study.groupAxleSpacing = 150;
  // Without a scheme the call returns -1 and drops maxAxleSpacing to 1, so no two axles share a
  // cluster. groupAxleSpacing keeps its value.
  EXPECT_EQ(PrepareStudyScheme(study), -1);
  EXPECT_EQ(study.maxAxleSpacing, 1);
  EXPECT_EQ(study.groupAxleSpacing, 150);
  Traffic traffic;
  traffic.Car(10.0, 60.0, 300, 200).Car(20.0, 60.0, 300, 200);
  COUNTER_DATA totals;
  test::RunSegment(study, traffic.Stream(), totals);
  // No cluster survives in lane 1's list.
  EXPECT_TRUE(study.derived.laneClusters[0].empty());
  // Each car's first axle still starts a candidate.
  EXPECT_EQ(totals[totals_slot::LaneClusters(1)], 2);
}

}  // namespace
}  // namespace owb
