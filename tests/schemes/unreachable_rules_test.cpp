/*
 * Tests UnreachableRules, which returns one flag per stored rule. A flag marks a rule that can
 * never act because the rules before it in the tree already decide every value it would pass. Each
 * case lists rules as depth and rule pairs, and BuildTree links them into a scheme with nine
 * classes. Flags reports the results in listing order, one character each. The cases cover ranges
 * covered by one or several earlier ranges, inverted and Always rules, ELSE rules, continuing and
 * stopping rules, sub-rules, empty ranges and rules left out of the tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schemes/rule_tree_builder.h"
#include "schemes/scheme_builders.h"
#include "schemes/unreachable_rules.h"

namespace owb {
namespace {

using test::Always;
using test::Classify;
using test::Else;
using test::Inverted;
using test::Rule;
using test::TreeEntry;

struct Case {
  const char* name;
  std::vector<TreeEntry> tree;
  std::string expected;  // one character per entry: 'x' unreachable, '.' reachable
};

// Flags are indexed by storage position, so the order BuildTree returns is what maps each listed
// entry to its flag.
std::string Flags(const std::vector<TreeEntry>& tree) {
  ClassificationScheme s = test::SchemeWithClasses(9);
  const std::vector<RuleIndex> order = test::BuildTree(s, tree);
  const std::vector<bool> flags = UnreachableRules(s);
  EXPECT_EQ(flags.size(), s.rules.size());
  std::string text;
  for (RuleIndex r : order) text += flags[static_cast<std::size_t>(r)] ? 'x' : '.';
  return text;
}

// Largest uint32, used as the open upper end of a range.
constexpr std::uint32_t kTop = 0xFFFFFFFFu;

TEST(UnreachableRules, OnlyRulesThatCanNeverActAreMarked) {
  // A rule is shadowed only by earlier rules that test the same thing at the same index. 3..4
  // inside 2..5 is marked but 3..6 is not. 0..5 and 6..10 together cover 3..8, while 0..5 and
  // 7..10 leave 6 open. A rule that stops its level shadows only later rules at that level: the
  // depth-1 2..3 is marked, the depth-0 2..3 is not. A rule whose minimum exceeds its maximum
  // never passes, so its sub-rules are marked, yet it shadows nothing.
  const std::vector<Case> cases = {
      {"inside an earlier range", {{0, Classify(kTestNumAxles, 0, 2, 5, 1)},
                                   {0, Classify(kTestNumAxles, 0, 3, 4, 2)}}, ".x"},
      {"partly outside", {{0, Classify(kTestNumAxles, 0, 2, 5, 1)},
                          {0, Classify(kTestNumAxles, 0, 3, 6, 2)}}, ".."},
      {"another index", {{0, Classify(kTestAxleSpacing, 1, 0, 500, 1)},
                         {0, Classify(kTestAxleSpacing, 2, 100, 200, 2)}}, ".."},
      {"another test", {{0, Classify(kTestNumAxles, 0, 2, 5, 1)},
                        {0, Classify(kTestNumGroups, 0, 2, 5, 2)}}, ".."},
      {"two ranges together cover it", {{0, Classify(kTestNumAxles, 0, 0, 5, 1)},
                                        {0, Classify(kTestNumAxles, 0, 6, 10, 2)},
                                        {0, Classify(kTestNumAxles, 0, 3, 8, 3)}}, "..x"},
      {"a gap between them", {{0, Classify(kTestNumAxles, 0, 0, 5, 1)},
                              {0, Classify(kTestNumAxles, 0, 7, 10, 2)},
                              {0, Classify(kTestNumAxles, 0, 3, 8, 3)}}, "..."},
      {"earlier rule continues testing", {{0, Rule(kTestNumAxles, 0, 0, 10, kResultContinueTesting)},
                                          {1, Classify(kTestNumGroups, 0, 1, 1, 1)},
                                          {0, Classify(kTestNumAxles, 0, 3, 4, 2)}}, "..."},
      {"continuing rule without sub-rules", {{0, Rule(kTestNumAxles, 0, 0, 10, kResultContinueTesting)},
                                             {0, Classify(kTestNumAxles, 0, 3, 4, 2)}}, ".."},
      {"earlier ELSE rule can be skipped", {{0, Rule(kTestNumGroups, 0, 1, 1, kResultContinueTesting)},
                                            {1, Classify(kTestNumAxles, 0, 9, 9, 1)},
                                            {0, Else(Classify(kTestNumAxles, 0, 0, 10, 2))},
                                            {0, Classify(kTestNumAxles, 0, 3, 4, 3)}}, "...."},
      {"later ELSE rule is still shadowed", {{0, Classify(kTestNumAxles, 0, 0, 10, 1)},
                                             {0, Else(Classify(kTestNumAxles, 0, 3, 4, 2))}}, ".x"},
      {"inverted earlier rule leaves only its range",
       {{0, Inverted(Classify(kTestNumAxles, 0, 2, 5, 1))},
        {0, Classify(kTestNumAxles, 0, 7, 9, 2)},
        {0, Classify(kTestNumAxles, 0, 4, 9, 3)}}, ".x."},
      {"inverted later rule", {{0, Classify(kTestNumAxles, 0, 0, 5, 1)},
                               {0, Inverted(Classify(kTestNumAxles, 0, 6, kTop, 2))}}, ".x"},
      {"always ends everything after it", {{0, Always(kResultNotAVehicle)},
                                           {0, Classify(kTestNumAxles, 0, 2, 2, 1)},
                                           {0, Rule(kTestNumAxles, 0, 3, 3, kResultContinueTesting)},
                                           {1, Classify(kTestNumGroups, 0, 1, 1, 2)}}, ".xxx"},
      {"inverted always passes nothing", {{0, Inverted(Always(kResultClassify, 1))},
                                          {0, Classify(kTestNumAxles, 0, 2, 2, 1)}}, ".."},
      {"full range cut in two ends everything", {{0, Classify(kTestNumAxles, 0, 0, 5, 1)},
                                                 {0, Classify(kTestNumAxles, 0, 6, kTop, 2)},
                                                 {0, Always(kResultClassify, 3)}}, "..x"},
      {"sub-rules of a classifying rule", {{0, Classify(kTestNumAxles, 0, 2, 2, 1)},
                                           {1, Classify(kTestNumGroups, 0, 1, 1, 2)}}, ".x"},
      {"leaving a level shadows its later rules only",
       {{0, Rule(kTestNumAxles, 0, 2, 9, kResultContinueTesting)},
        {1, Rule(kTestNumGroups, 0, 1, 4, kResultStopThisRule)},
        {1, Classify(kTestNumGroups, 0, 2, 3, 1)},
        {0, Classify(kTestNumGroups, 0, 2, 3, 2)}}, "..x."},
      {"a range above its maximum never passes, but is not shadowing",
       {{0, Classify(kTestNumAxles, 0, 5, 2, 1)},
        {0, Classify(kTestNumAxles, 0, 3, 4, 2)}}, ".."},
      {"sub-rules of a rule that never passes",
       {{0, Rule(kTestNumAxles, 0, 5, 2, kResultContinueTesting)},
        {1, Classify(kTestNumAxles, 0, 3, 4, 2)}}, ".x"},
      // Processing joins a range that starts just above another range's top: 101..200 becomes
      // 100..200 there, and 0..99 with it covers 100..150.
      {"joined spacing ranges", {{0, Classify(kTestAxleSpacing, 1, 0, 99, 1)},
                                 {0, Classify(kTestAxleSpacing, 1, 101, 200, 2)},
                                 {0, Classify(kTestAxleSpacing, 1, 100, 150, 3)}}, "..x"},
  };
  // Worked cases: inverted 2..5 lets only 2..5 through, so 7..9 is marked and 4..9 is not.
  // Inverted 6..top passes only 0..5, which the rule before it already took. 0..5 followed by
  // 6..top leaves nothing for a later Always.
  for (const Case& c : cases) EXPECT_EQ(Flags(c.tree), c.expected) << c.name;
}

TEST(UnreachableRules, RulesOutsideTheTreeAreNotMarked) {
  // A scheme with no rules yields an empty flag vector.
  ClassificationScheme s = test::SchemeWithClasses(2);
  EXPECT_TRUE(UnreachableRules(s).empty());
  const RuleIndex a = s.AddRule(Always(kResultClassify, 1));
  const RuleIndex b = s.AddRule(Classify(kTestNumAxles, 0, 2, 2, 2));
  // Cutting a's sibling link leaves b stored but outside the tree. b is therefore not marked, even
  // though it is stored after an Always rule.
  s.rule(a).nextSibling = kNoRule;  // b unlinked, as the editor leaves a deleted rule
  const std::vector<bool> flags = UnreachableRules(s);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_FALSE(flags[static_cast<std::size_t>(b)]);
}

}  // namespace
}  // namespace owb
