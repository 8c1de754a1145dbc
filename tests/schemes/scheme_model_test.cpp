/*
 * Tests the classification scheme model and the text that describes rules. It covers walking the
 * rule tree in pre-order, deep copying, part-by-part comparison, random scheme identities, rule
 * descriptions and the unit conversions behind them. NumberedTree links its rules in an order that
 * differs from how they are stored, so a walk can only yield 0..9 by following the links. PreOrder
 * turns any scheme into the list of resultValues that later tests compare.
 */
#include <gtest/gtest.h>

#include <deque>

#include "scheme_builders.h"
#include "schemes/classification_scheme.h"
#include "schemes/describe_rule.h"

namespace owb {
namespace {

using test::Always;
using test::Classify;
using test::Else;
using test::Inverted;
using test::Rule;

// A tree whose rules carry their pre-order position in resultValue:
// 0 ( 1 ( 2 3 ) 4 ) 5 ( 6 ( 7 ( 8 ) ) ) 9
ClassificationScheme NumberedTree() {
  ClassificationScheme s;
  auto r = [](std::uint32_t n) { return Rule(kTestNumAxles, 0, 0, 0, kResultContinueTesting, n); };
  // Top-level rules are added first and sub-rules later, so storage order is 0 5 9 1 4 2 3 6 7 8
  // while pre-order is 0..9. Passing a parent index puts the new rule after that parent's earlier
  // sub-rules: 1 is added before 4 under rule 0 and comes first in the walk.
  RuleIndex n0 = s.AddRule(r(0));
  RuleIndex n5 = s.AddRule(r(5));
  s.AddRule(r(9));
  RuleIndex n1 = s.AddRule(r(1), n0);
  s.AddRule(r(4), n0);
  s.AddRule(r(2), n1);
  s.AddRule(r(3), n1);
  RuleIndex n6 = s.AddRule(r(6), n5);
  RuleIndex n7 = s.AddRule(r(7), n6);
  s.AddRule(r(8), n7);
  return s;
}

std::vector<std::uint32_t> PreOrder(const ClassificationScheme& s) {
  std::vector<std::uint32_t> order;
  // Starts at firstRule and follows NextRuleInOrder until it returns kNoRule, collecting the
  // resultValue each rule carries.
  for (RuleIndex r = s.firstRule; r != kNoRule; r = NextRuleInOrder(s, r)) {
    order.push_back(s.rule(r).resultValue);
  }
  return order;
}

TEST(SchemeModel, NextRuleInOrderWalksPreOrder) {
  ClassificationScheme s = NumberedTree();
  EXPECT_EQ(PreOrder(s), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Asking for the successor of kNoRule yields kNoRule rather than another rule.
  EXPECT_EQ(NextRuleInOrder(s, kNoRule), kNoRule);
  EXPECT_EQ(s.RuleCount(), 10u);
}

TEST(SchemeModel, CopySchemeIsDeepStoredInPreOrderAndClearsHandles) {
  ClassificationScheme s = NumberedTree();
  s.SetClassCount(3);
  s.classes[2].description = "Trucks";
  s.classTable[1].percent = 40;
  s.schemeId = 1234;
  // Editor handles are set non-zero so that the copy can be seen to reset them.
  for (RULE_DATA& r : s.rules) r.editorHandle = 77;

  ClassificationScheme copy = CopyScheme(s);
  EXPECT_EQ(PreOrder(copy), PreOrder(s));
  // NumberedTree numbers rules by pre-order, so index i holding value i shows that the copy is
  // stored in pre-order. Rule 1, stored fourth in the original, lands at index 1.
  for (std::size_t i = 0; i < copy.rules.size(); ++i) {
    EXPECT_EQ(copy.rules[i].resultValue, i);  // storage follows pre-order
    EXPECT_EQ(copy.rules[i].editorHandle, 0u);
  }
  // The rule, class and handling comparisons all hold even though the copy's storage order and
  // editor handles differ from the original's.
  EXPECT_TRUE(SameRules(copy, s));
  EXPECT_TRUE(SameClasses(copy, s));
  EXPECT_TRUE(SameUnclassifiedHandling(copy, s));
  EXPECT_EQ(copy.schemeId, 1234);

  // Changing the copy leaves the original alone.
  copy.rules[3].maxValue = 5;
  copy.classes[2].description = "Lorries";
  // The chain firstRule, firstSubRule, firstSubRule reaches rule 2 of the original, whose maxValue
  // is still 0 after the copy was edited.
  EXPECT_EQ(s.rules[s.rule(s.rule(s.firstRule).firstSubRule).firstSubRule].maxValue, 0u);
  EXPECT_EQ(s.classes[2].description.str(), "Trucks");
}

TEST(SchemeModel, ComparisonsWorkPartByPart) {
  ClassificationScheme a = NumberedTree();
  a.SetClassCount(2);
  a.maxAxleSpacing = 1500;

  struct Case {
    const char* what;
    std::function<void(ClassificationScheme&)> change;
    // Expected results of SameGeneralSettings, SameUnclassifiedHandling, SameRules and SameClasses
    // after this one change.
    bool general, unclassified, rules, classes;
  };
  // Editor handles and the rulesChanged time affect no comparison. A new class count changes the
  // general, unclassified and class parts at once, but not the rules.
  const std::vector<Case> cases = {
      {"nothing", [](ClassificationScheme&) {}, true, true, true, true},
      {"spacing", [](ClassificationScheme& s) { s.maxAxleSpacing = 1501; }, false, true, true, true},
      {"general value", [](ClassificationScheme& s) { s.generalValue = 1; }, false, true, true,
       true},
      {"handling", [](ClassificationScheme& s) { s.divideBy = 2.5f; }, true, false, true, true},
      {"table", [](ClassificationScheme& s) { s.classTable[0].maxAxles = 3; }, true, false, true,
       true},
      {"rule value", [](ClassificationScheme& s) { s.rules[4].minValue = 1; }, true, true, false,
       true},
      {"extra rule", [](ClassificationScheme& s) { s.AddRule(Always(kResultClassify, 1)); }, true,
       true, false, true},
      {"editor handle", [](ClassificationScheme& s) { s.rules[2].editorHandle = 9; }, true, true,
       true, true},
      {"class text", [](ClassificationScheme& s) { s.classes[1].description = "x"; }, true, true,
       true, false},
      {"class count", [](ClassificationScheme& s) { s.SetClassCount(3); }, false, false, true,
       false},
      {"change time", [](ClassificationScheme& s) { s.rulesChanged = 3.0; }, true, true, true,
       true},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of a, so changes do not build up from case to case.
    ClassificationScheme b = a;
    c.change(b);
    EXPECT_EQ(SameGeneralSettings(a, b), c.general) << c.what;
    EXPECT_EQ(SameUnclassifiedHandling(a, b), c.unclassified) << c.what;
    EXPECT_EQ(SameRules(a, b), c.rules) << c.what;
    EXPECT_EQ(SameClasses(a, b), c.classes) << c.what;
  }

  // The same rules at another level of the tree are different rules.
  ClassificationScheme flat;
  // These two rules match field by field, but here they are siblings and below they are parent and
  // child, so SameRules has to compare the tree shape as well.
  flat.AddRule(Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting));
  flat.AddRule(Classify(kTestAxleSpacing, 1, 0, 100, 1));
  ClassificationScheme nested;
  RuleIndex top = nested.AddRule(Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting));
  nested.AddRule(Classify(kTestAxleSpacing, 1, 0, 100, 1), top);
  EXPECT_FALSE(SameRules(flat, nested));
}

TEST(SchemeModel, NewIdentitiesAvoidTheDeliveredRangeAndTheEnds) {
  // Draws 0, 500 and 999 fall in 0..999, and 0x80000000 and 0x7FFFFFFF read as the two int32 ends,
  // so all five are rejected. The first call therefore returns the sixth draw, 1000. The next call
  // takes 0xFFFFFFFF, which reads as -1 and is kept.
  std::deque<std::uint32_t> draws = {0,          500,        999,        0x80000000u,
                                     0x7FFFFFFFu, 1000,       0xFFFFFFFFu};
  // Returns the scripted draws one per call, front first.
  RandomSource scripted = [&draws] {
    std::uint32_t v = draws.front();
    draws.pop_front();
    return v;
  };
  EXPECT_EQ(NewSchemeId(scripted), 1000);
  EXPECT_EQ(NewSchemeId(scripted), -1);

  RandomSource real = DefaultRandomSource();
  // With the default source the ids are random, so only the excluded range 0..999 is checked, over
  // many draws.
  for (int i = 0; i < 1000; ++i) {
    std::int32_t id = NewSchemeId(real);
    EXPECT_FALSE(id >= 0 && id <= 999);
  }
  // The empty scheme takes its id from the given source, and the given time becomes both its
  // general and its class change time.
  ClassificationScheme empty = MakeEmptyScheme([] { return 123456u; }, 46000.25);
  EXPECT_EQ(empty.schemeId, 123456);
  EXPECT_EQ(empty.classCount, 0);
  EXPECT_FALSE(empty.hasRules());
  EXPECT_EQ(empty.generalChanged, 46000.25);
  EXPECT_EQ(empty.classesChanged, 46000.25);
}

TEST(DescribeRule, Texts) {
  struct Case {
    RULE_DATA rule;
    Measure measure;
    const char* expected;
  };
  // Lengths are stored in centimetres and shown in inches under Measure::kInches: 300..400 cm
  // reads as 118..157, 254 as 100 and 2134 as 840. Counts such as Num Axles are never converted. A
  // continuing rule's text ends after 'then ', and an inverted Always rule loses its condition
  // entirely.
  const std::vector<Case> cases = {
      {Classify(kTestNumAxles, 0, 2, 2, 3), Measure::kInches, "if Num Axles is 2 then Classify as 3"},
      {Inverted(Rule(kTestAxleSpacing, 1, 300, 400, kResultStopThisRule)), Measure::kInches,
       "if Axle Spacing #1 is not between 118 and 157 then Leave This Test"},
      {Inverted(Rule(kTestAxleSpacing, 1, 300, 400, kResultStopThisRule)), Measure::kCentimetres,
       "if Axle Spacing #1 is not between 300 and 400 then Leave This Test"},
      {Else(Classify(kTestNumGroups, 0, 2, 3, 4)), Measure::kInches,
       "otherwise if Num Groups is between 2 and 3 then Classify as 4"},
      {Rule(kTestGroupSpacing, 2, 254, 254, kResultNotAVehicle), Measure::kInches,
       "if Group Spacing #2 is 100 then this is Not A Vehicle"},
      {Rule(kTestNumAxlesInGroup, 3, 2, 2, kResultContinueTesting), Measure::kInches,
       "if Group #3's Num Axles is 2 then "},
      {Classify(kTestTotalAxleSpacing, 0, 0, 2134, 14), Measure::kInches,
       "if Total Axle Spacing is between 0 and 840 then Classify as 14"},
      {Rule(kTestSpacingFromFirst, 4294967295u, 10, 20, kResultJumpToRule, 7),
       Measure::kCentimetres,
       "if Spacing From First Axle to axle #4294967295 is between 10 and 20 then Jump to rule #7"},
      {Else(Always(kResultClassify, 14)), Measure::kInches, "otherwise Classify as 14"},
      {Inverted(Always(kResultNotAVehicle)), Measure::kInches, "this is Not A Vehicle"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeRule(c.rule, c.measure), c.expected);
}

TEST(DescribeRule, InchesRoundTrip) {
  // Conversion rounds to the nearest unit: 400 cm is 157.48 in and gives 157, 1 cm is 0.39 in and
  // gives 0, and 2 cm is 0.79 in and gives 1.
  EXPECT_EQ(CentimetresToInches(300), 118u);
  EXPECT_EQ(CentimetresToInches(400), 157u);
  EXPECT_EQ(CentimetresToInches(1), 0u);
  EXPECT_EQ(CentimetresToInches(2), 1u);
  EXPECT_EQ(InchesToCentimetres(118), 300u);
  EXPECT_EQ(InchesToCentimetres(0), 0u);
  // Every whole inch up to 4999 comes back unchanged after a trip to centimetres, even though a
  // conversion from centimetres alone loses precision.
  for (std::uint32_t in = 0; in < 5000; ++in) {
    EXPECT_EQ(CentimetresToInches(InchesToCentimetres(in)), in);
  }
}

}  // namespace
}  // namespace owb
