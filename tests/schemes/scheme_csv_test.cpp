/*
 * Tests that turn a scheme's rule tree into CSV text and a file name. FlattenSchemeRules walks the
 * tree into rows, and SchemeCsvText writes them under a header whose columns come from the tests
 * the rules use, each line ending in CRLF.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schemes/rule_tree_builder.h"
#include "schemes/scheme_builders.h"
#include "schemes/scheme_csv.h"

namespace owb {
namespace {

using test::BuildTree;
using test::Classify;
using test::Rule;

// Every tree gets 13 classes; the rule indexes BuildTree returns are not needed here.
ClassificationScheme Tree(const std::vector<test::TreeEntry>& entries) {
  ClassificationScheme s = test::SchemeWithClasses(13);
  BuildTree(s, entries);
  return s;
}

TEST(SchemeCsv, ExactAxleCountsEverywhereGiveTheSingleAxlesColumn) {
  const ClassificationScheme s = Tree({{0, Classify(kTestNumAxles, 0, 2, 2, 2)},
                                       {0, Classify(kTestNumAxles, 0, 3, 3, 4)},
                                       {0, Classify(kTestNumAxles, 0, 5, 5, 9)}});
  // Exact counts of one test give a single column, not a min and max pair, and rows follow rule
  // order as class, then count.
  EXPECT_EQ(SchemeCsvText(s, Measure::kCentimetres),
            "Class,# Axles\r\n2,2\r\n4,3\r\n9,5\r\n");
}

// Continue Testing descends; a leaf that continues gives no row; a rule's own range carries to
// the rows of the siblings after it; spacings follow the measure.
TEST(SchemeCsv, PathsCarryOverAndFollowTheMeasure) {
  // The last Always rule gives class 0, and its row keeps the axle count 3 from the sibling before
  // it.
  const ClassificationScheme s = Tree({
      {0, Rule(kTestNumAxles, 0, 2, 2, kResultContinueTesting)},
      {1, Classify(kTestAxleSpacing, 1, 0, 300, 2)},
      {1, Classify(kTestAxleSpacing, 1, 301, 600, 3)},
      {0, Rule(kTestNumAxles, 0, 3, 3, kResultContinueTesting)},  // no sub-rules: no row
      {0, test::Always(kResultNotAVehicle)},
  });
  EXPECT_EQ(SchemeCsvText(s, Measure::kCentimetres),
            "Class,# Axles,Spacing 1 Min,Spacing 1 Max\r\n"
            "2,2,0,300\r\n"
            "3,2,301,600\r\n"
            "0,3,,\r\n");
  // Centimetres become whole inches by rounding: 300 / 2.54 = 118.1 gives 118, while 301 / 2.54 =
  // 118.5 gives 119.
  EXPECT_EQ(SchemeCsvText(s, Measure::kInches),
            "Class,# Axles,Spacing 1 Min,Spacing 1 Max\r\n"
            "2,2,0,118\r\n"
            "3,2,119,236\r\n"
            "0,3,,\r\n");
}

TEST(SchemeCsv, SpecialRulesRangesAndExactGroupColumns) {
  const ClassificationScheme s = Tree({
      {0, Rule(kTestNumGroups, 0, 2, 3, kResultContinueTesting)},
      {1, Classify(kTestNumAxlesInGroup, 1, 2, 2, 5)},
      {1, test::Inverted(Classify(kTestTotalAxleSpacing, 0, 100, 900, 6))},
      {0, Rule(kTestGroupSpacing, 2, 400, 500, kResultStopThisRule)},
      {0, Classify(kTestSpacingFromFirst, 1, 0, 50, 7)},
      {0, Classify(kTestNumAxlesInGroup, 21, 3, 3, 8)},
  });
  const std::vector<SchemeCsvRow> rows = FlattenSchemeRules(s);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_FALSE(rows[0].special);
  EXPECT_TRUE(rows[1].special);                  // inverted
  EXPECT_FALSE(rows[2].classNumber.has_value()); // leaves the level: no class
  EXPECT_TRUE(rows[2].special);
  EXPECT_TRUE(rows[3].special);                  // spacing from first has no column
  EXPECT_TRUE(rows[4].special);                  // group 21 has no column
  // The groups range 2 to 3 gets a min and max pair, while the exact group axle count 2 gets one
  // column; the stop rule's group spacing 400 to 500 carries into the rows of the two siblings
  // after it.
  EXPECT_EQ(SchemeCsvText(s, Measure::kCentimetres),
            "Class,Min Groups,Max Groups,Min Total Axle Spacing,Max Total Axle Spacing,"
            "Special Rules,# Axles in Group 1,Group Spacing 2 Min,Group Spacing 2 Max\r\n"
            "5,2,3,,,,2,,\r\n"
            "6,2,3,100,900,*,2,,\r\n"
            ",2,3,,,*,,400,500\r\n"
            "7,2,3,,,*,,400,500\r\n"
            "8,2,3,,,*,,400,500\r\n");
}

TEST(SchemeCsv, SchemeWithoutRulesGivesOnlyAnEmptyHeading) {
  EXPECT_EQ(SchemeCsvText(test::SchemeWithClasses(3), Measure::kInches), "\r\n");
}

TEST(SchemeCsv, FileNameFromTheShownName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Trucks / Buses (*)", "Trucks - Buses.csv"},
      {"FHWA", "FHWA.csv"},
      {"  Mine(*)  ", "Mine.csv"},
      {"Odd. (*)", "Odd-.csv"},
      {"a:b?c", "a-b-c.csv"},
      {" (*)", ""},
  };
  // The "(*)" mark and outer spaces go, reserved characters and a last full stop become '-', and a
  // name left empty gives no file name at all.
  for (const auto& [shown, file] : cases) EXPECT_EQ(SchemeCsvFileName(shown), file) << shown;
}

}  // namespace
}  // namespace owb
