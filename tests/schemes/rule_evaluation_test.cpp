#include "schemes/rule_evaluation.h"

#include <gtest/gtest.h>

#include "scheme_builders.h"
#include "support/scheme_classifier.h"

namespace owb {
namespace {

using test::Always;
using test::Classify;
using test::Else;
using test::Inverted;
using test::Rule;

using Evaluator = test::SchemeClassifier;

TEST(EvaluateRules, MissingSchemeOrClusterAndHugeClusters) {
  ClassificationScheme s;
  s.AddRule(Always(kResultClassify, 1));
  ClusterMeasures m;
  m.axles = 2;
  RuleIndexMaxima maxima;
  EXPECT_EQ(EvaluateRules(maxima, nullptr, &m), -1);
  EXPECT_EQ(EvaluateRules(maxima, &s, nullptr), -2);
  EXPECT_EQ(EvaluateRules(maxima, &s, &m), 1);
  m.axles = 255;
  EXPECT_EQ(EvaluateRules(maxima, &s, &m), 1);
  m.axles = 256;  // more axles than a vehicle can have: never classified
  EXPECT_EQ(EvaluateRules(maxima, &s, &m), 0);
}

TEST(EvaluateRules, SingleRuleCases) {
  struct Case {
    const char* what;
    RULE_DATA rule;
    std::vector<std::uint32_t> spacings;
    int expected;
  };
  const std::vector<Case> cases = {
      {"axles in range", Classify(kTestNumAxles, 0, 2, 2, 3), {300}, 3},
      {"axles out of range", Classify(kTestNumAxles, 0, 3, 5, 3), {300}, 0},
      {"inverted test", Inverted(Classify(kTestNumAxles, 0, 3, 5, 3)), {300}, 3},
      {"always", Always(kResultClassify, 4), {300}, 4},
      {"inverted always never passes", Inverted(Always(kResultClassify, 4)), {300}, 0},
      {"min above max never passes", Classify(kTestNumAxles, 0, 3, 2, 5), {300, 300}, 0},
      {"min above max inverted always passes", Inverted(Classify(kTestNumAxles, 0, 3, 2, 5)),
       {300, 300}, 5},
      {"groups", Classify(kTestNumGroups, 0, 2, 2, 6), {300, 120}, 6},
      {"axle spacing 2", Classify(kTestAxleSpacing, 2, 100, 150, 7), {300, 120}, 7},
      {"index 5 on 3 axles reads 0", Classify(kTestAxleSpacing, 5, 0, 10, 8), {300, 300}, 8},
      {"index 5 on 3 axles misses a range above 0", Classify(kTestAxleSpacing, 5, 1, 10, 8),
       {300, 300}, 0},
      {"index 0 reads 0", Classify(kTestAxleSpacing, 0, 0, 0, 9), {300}, 9},
      {"group spacing", Classify(kTestGroupSpacing, 1, 250, 350, 10), {120, 300, 120}, 10},
      {"axles in group 2", Classify(kTestNumAxlesInGroup, 2, 2, 2, 11), {300, 120}, 11},
      {"total spacing", Classify(kTestTotalAxleSpacing, 0, 420, 420, 12), {300, 120}, 12},
      {"spacing from first to axle 3", Classify(kTestSpacingFromFirst, 2, 420, 420, 13),
       {300, 120}, 13},
      {"unknown test type reads 0", Classify(9, 1, 0, 0, 14), {300}, 14},
      {"not a vehicle", Rule(kTestNumAxles, 0, 2, 2, kResultNotAVehicle), {300}, 0},
      {"stop this rule at the top", Rule(kTestNumAxles, 0, 2, 2, kResultStopThisRule), {300}, 0},
      {"jump to rule acts like stop", Rule(kTestNumAxles, 0, 2, 2, kResultJumpToRule, 1), {300},
       0},
      {"class number above 255 names no class", Classify(kTestNumAxles, 0, 2, 2, 256), {300}, 0},
  };
  for (const Case& c : cases) {
    ClassificationScheme s;
    s.groupAxleSpacing = 200;
    s.AddRule(c.rule);
    EXPECT_EQ(Evaluator(s).ClassOf(c.spacings), c.expected) << c.what;
  }
}

TEST(EvaluateRules, NoRulesClassifiesNothing) {
  ClassificationScheme s;
  EXPECT_EQ(Evaluator(s).ClassOf({300}), 0);
  EXPECT_EQ(Evaluator(s).ClassOf({300, 120, 500}), 0);
}

TEST(EvaluateRules, TopLevelEndsWithoutClassForNotAVehicleAndStop) {
  for (std::uint32_t result : {kResultNotAVehicle, kResultStopThisRule}) {
    ClassificationScheme s;
    s.AddRule(Rule(kTestNumAxles, 0, 2, 2, result));
    s.AddRule(Always(kResultClassify, 5));
    EXPECT_EQ(Evaluator(s).ClassOf({300}), 0) << result;
    EXPECT_EQ(Evaluator(s).ClassOf({300, 300}), 5) << result;  // the first rule failed
  }
}

// if Num Axles is 2 then continue [with or without sub-rules]
// otherwise Always: Classify as 9
ClassificationScheme ContinueThenElse(bool withSubRules) {
  ClassificationScheme s;
  RuleIndex top = s.AddRule(Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting));
  if (withSubRules) {
    s.AddRule(Classify(kTestAxleSpacing, 1, 0, 100, 1), top);
    s.AddRule(Classify(kTestAxleSpacing, 1, 101, 200, 2), top);
  }
  s.AddRule(Else(Always(kResultClassify, 9)));
  return s;
}

TEST(EvaluateRules, ElseSiblingsAfterContinueTesting) {
  // Sub-rules that all fail: climbing out skips the ELSE sibling.
  EXPECT_EQ(Evaluator(ContinueThenElse(true)).ClassOf({500}), 0);
  EXPECT_EQ(Evaluator(ContinueThenElse(true)).ClassOf({150}), 2);
  // Without sub-rules the passed rule hands on to its next sibling, ELSE or not.
  EXPECT_EQ(Evaluator(ContinueThenElse(false)).ClassOf({500}), 9);
  // A failed rule always hands on to its next sibling.
  EXPECT_EQ(Evaluator(ContinueThenElse(true)).ClassOf({500, 500}), 9);
}

TEST(EvaluateRules, ClimbingSkipsOnlyTheElseRulesRightAfter) {
  // if axles 3 continue
  //   if spacing 1 0..100 continue
  //     if spacing 2 0..100 classify 1
  //   if spacing 1 0..300 classify 2        <- reached when the nested level ends
  // otherwise always classify 8              <- skipped after the level ran out
  // always classify 7
  ClassificationScheme s;
  RuleIndex top = s.AddRule(Rule(kTestNumAxles, 0, 3, 3, kResultContinueTesting));
  RuleIndex mid = s.AddRule(Rule(kTestAxleSpacing, 1, 0, 100, kResultContinueTesting), top);
  s.AddRule(Classify(kTestAxleSpacing, 2, 0, 100, 1), mid);
  s.AddRule(Classify(kTestAxleSpacing, 1, 0, 300, 2), top);
  s.AddRule(Else(Always(kResultClassify, 8)));
  s.AddRule(Always(kResultClassify, 7));
  Evaluator e(s);
  EXPECT_EQ(e.ClassOf({50, 50}), 1);
  EXPECT_EQ(e.ClassOf({50, 500}), 2);   // nested level ends, its parent's next sibling is tried
  EXPECT_EQ(e.ClassOf({500, 500}), 7);  // the level of "axles 3" ends: the ELSE is skipped
  EXPECT_EQ(e.ClassOf({500}), 8);       // "axles 3" failed: its ELSE sibling is tried

  // "Stop This Rule" below the top abandons the rest of its level.
  ClassificationScheme stop;
  RuleIndex t = stop.AddRule(Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting));
  stop.AddRule(Rule(kTestAxleSpacing, 1, 0, 100, kResultStopThisRule), t);
  stop.AddRule(Always(kResultClassify, 3), t);
  stop.AddRule(Else(Always(kResultClassify, 4)));
  stop.AddRule(Always(kResultClassify, 5));
  Evaluator es(stop);
  EXPECT_EQ(es.ClassOf({50}), 5);
  EXPECT_EQ(es.ClassOf({150}), 3);
}

TEST(EvaluateRules, ComparisonsAreUnsigned) {
  // A negative measured value is a huge unsigned one.
  ClassificationScheme s;
  s.AddRule(Classify(kTestAxleSpacing, 1, 0, 1000, 1));
  s.AddRule(Classify(kTestAxleSpacing, 1, 0x80000000u, 0xFFFFFFFFu, 2));
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima;
  ASSERT_EQ(PrepareWorkingScheme(&s, working, maxima), 0);
  std::vector<std::int32_t> spacings{-5};
  ClusterMeasures m;
  m.axles = 2;
  m.axleSpacings = spacings;
  EXPECT_EQ(EvaluateRules(maxima, working.get(), &m), 2);
}

TEST(PrepareWorkingScheme, WithoutStudySchemeNothingChanges) {
  std::unique_ptr<ClassificationScheme> working = std::make_unique<ClassificationScheme>();
  working->schemeId = 42;
  RuleIndexMaxima maxima{1, 2, 3, 4};
  EXPECT_EQ(PrepareWorkingScheme(nullptr, working, maxima), -1);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(working->schemeId, 42);
  EXPECT_EQ(maxima, (RuleIndexMaxima{1, 2, 3, 4}));
}

TEST(PrepareWorkingScheme, SetsTheRuleIndexMaxima) {
  ClassificationScheme s;
  RuleIndex top = s.AddRule(Rule(kTestNumAxles, 0, 2, 9, kResultContinueTesting));
  s.AddRule(Classify(kTestAxleSpacing, 3, 0, 10, 1), top);
  s.AddRule(Classify(kTestAxleSpacing, 1, 0, 10, 1), top);
  s.AddRule(Classify(kTestGroupSpacing, 2, 0, 10, 1), top);
  s.AddRule(Classify(kTestNumAxlesInGroup, 4, 0, 10, 1));
  s.AddRule(Classify(kTestSpacingFromFirst, 6, 0, 10, 1));
  s.AddRule(Classify(kTestNumGroups, 50, 0, 10, 1));  // no index used
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima{9, 9, 9, 9};
  ASSERT_EQ(PrepareWorkingScheme(&s, working, maxima), 0);
  EXPECT_EQ(maxima, (RuleIndexMaxima{3, 2, 4, 6}));

  ClassificationScheme none;
  ASSERT_EQ(PrepareWorkingScheme(&none, working, maxima), 0);
  EXPECT_EQ(maxima, (RuleIndexMaxima{0, 0, 0, 0}));
}

// A damaged index (one flipped bit made 4 194 306 of an axle number) must not size the arrays
// every cluster measures; no cluster can have such an axle, so the rule reads 0 all the same.
TEST(PrepareWorkingScheme, IndexesNoClusterCanHaveLeaveTheMaximaAlone) {
  ClassificationScheme s;
  s.AddRule(Classify(kTestAxleSpacing, 4194306, 0, 0, 5));
  s.AddRule(Classify(kTestGroupSpacing, 256, 0, 0, 5));
  s.AddRule(Classify(kTestNumAxlesInGroup, 0x80000000u, 0, 0, 5));
  s.AddRule(Classify(kTestSpacingFromFirst, kMaxRuleTestIndex, 0, 10, 1));
  s.AddRule(Classify(kTestAxleSpacing, 2, 0, 10, 2));
  Evaluator evaluate(s);
  EXPECT_EQ(evaluate.maxima(), (RuleIndexMaxima{2, 0, 0, 255}));
  // The damaged rules read 0 and pass their 0..0 range, as they would with any maxima.
  EXPECT_EQ(evaluate.ClassOf({300}), 5);
}

TEST(PrepareWorkingScheme, ClosesSmallGapsInTheWorkingCopyOnly) {
  struct Case {
    std::uint32_t secondMin;
    std::uint32_t expected;
  };
  for (Case c : {Case{152, 151}, Case{153, 151}, Case{154, 154}, Case{155, 155}, Case{151, 151},
                 Case{150, 150}, Case{100, 100}}) {
    ClassificationScheme s;
    s.AddRule(Classify(kTestAxleSpacing, 1, 0, 150, 1));
    RuleIndex second = s.AddRule(Classify(kTestAxleSpacing, 2, c.secondMin, 300, 2));
    std::unique_ptr<ClassificationScheme> working;
    RuleIndexMaxima maxima;
    ASSERT_EQ(PrepareWorkingScheme(&s, working, maxima), 0);
    EXPECT_EQ(working->rule(second).minValue, c.expected) << c.secondMin;
    EXPECT_EQ(s.rule(second).minValue, c.secondMin);
  }

  // Group spacings close against group spacings only; the first top that fits is taken.
  ClassificationScheme g;
  g.AddRule(Classify(kTestAxleSpacing, 1, 0, 199, 1));
  g.AddRule(Classify(kTestGroupSpacing, 1, 0, 150, 1));
  g.AddRule(Classify(kTestGroupSpacing, 1, 0, 149, 1));
  RuleIndex groupRule = g.AddRule(Classify(kTestGroupSpacing, 1, 152, 300, 2));
  RuleIndex axleRule = g.AddRule(Classify(kTestAxleSpacing, 1, 202, 300, 2));
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima;
  ASSERT_EQ(PrepareWorkingScheme(&g, working, maxima), 0);
  EXPECT_EQ(working->rule(groupRule).minValue, 151u);
  EXPECT_EQ(working->rule(axleRule).minValue, 200u);
}

TEST(PrepareWorkingScheme, ReplacesTheOldWorkingScheme) {
  ClassificationScheme s;
  s.schemeId = 5;
  s.AddRule(Always(kResultClassify, 1));
  std::unique_ptr<ClassificationScheme> working = std::make_unique<ClassificationScheme>();
  working->schemeId = 4;
  RuleIndexMaxima maxima;
  ASSERT_EQ(PrepareWorkingScheme(&s, working, maxima), 0);
  EXPECT_EQ(working->schemeId, 5);
  EXPECT_EQ(working->RuleCount(), 1u);
}

}  // namespace
}  // namespace owb
