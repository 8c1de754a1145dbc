// The scheme compiler's source language.
#include "scheme_source.h"

#include <gtest/gtest.h>

namespace owb {
namespace {

const char* kMinimal = R"(# a comment
id 42
max-axle-spacing 12.00 m
class 1 "Car"   # a comment after a value
class 2 "Truck #2" truck
rules
)";

// Appends the rule text to the header and compiles the whole source in one call.
SchemeSourceResult Compile(const std::string& rules, const std::string& header = kMinimal) {
  return CompileSchemeSource(header + rules);
}

TEST(SchemeSource, HeaderAndClasses) {
  SchemeSourceResult r = Compile("");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.scheme.schemeId, 42);
  // 12.00 m is stored as 1200 centimetres.
  EXPECT_EQ(r.scheme.maxAxleSpacing, 1200u);
  ASSERT_EQ(r.scheme.classCount, 2);
  EXPECT_EQ(r.scheme.classes[1].description.str(), "Truck #2");
  // The trailing word truck sets truckClass to 1, and a class's table percent starts at -1.
  EXPECT_EQ(r.scheme.classes[1].truckClass, 1);
  EXPECT_EQ(r.scheme.classTable[1].percent, -1);
  EXPECT_FALSE(r.scheme.hasRules());
}

TEST(SchemeSource, LengthsInFeetMakeAdjacentCentimetreRanges) {
  // 10.10 ft is 307.85 cm yet ends the range at 307, while 10.11 ft starts the next at 308, so
  // consecutive foot ranges meet with neither gap nor overlap. A single value such as 5 cm gives
  // 5..5, and 'not always' gives 0..0.
  SchemeSourceResult r = Compile(
      "if spacing 1 6.00..10.10 ft then class 1\n"
      "if spacing 1 10.11..13.30 ft then class 2\n"
      "if length 3.21..12.00 m then class 2\n"
      "if from-first 2 5 cm then class 2\n"
      "if not always then not-a-vehicle\n");
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  ForEachRuleInOrder(r.scheme, [&](RuleIndex i) {
    ranges.emplace_back(r.scheme.rule(i).minValue, r.scheme.rule(i).maxValue);
  });
  EXPECT_EQ(ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                        {183, 307}, {308, 405}, {321, 1200}, {5, 5}, {0, 0}}));
}

TEST(SchemeSource, IndentationBuildsTheTree) {
  // Two blanks of indentation make a rule a sub-rule of the nearest line above it that has one
  // level less. A leading 'else' marks an otherwise rule at its own level.
  SchemeSourceResult r = Compile(
      "if axles 2 then continue\n"
      "  if spacing 1 0..3.00 m then class 1\n"
      "  if groups 1..2 then continue\n"
      "    if group-axles 1 2 then stop\n"
      "else if axles 3..255 then class 2\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(DescribeSchemeRules(r.scheme),
            "if Num Axles is 2 then \n"
            "  if Axle Spacing #1 is between 0 and 300 then Classify as 1\n"
            "  if Num Groups is between 1 and 2 then \n"
            "    if Group #1's Num Axles is 2 then Leave This Test\n"
            "otherwise if Num Axles is between 3 and 255 then Classify as 2\n");
}

TEST(SchemeSource, ErrorsNameTheirLine) {
  struct Case {
    std::string rules;
    int line;  // counted from the first rule line
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"if axles 2 then class 3\n", 1, "class 3 is not defined"},
      {"if axles 2 then class 1\n  if axles 2 then class 1\n", 2, "then continue"},
      {"if axles 2 then continue\n    if axles 2 then class 1\n", 2, "more than one level"},
      {"if axles 2 then continue\n   if axles 2 then class 1\n", 2, "two blanks"},
      {"if spacing 0 1..2 ft then class 1\n", 1, "numbered from 1"},
      {"if spacing 1 1.234..2 ft then class 1\n", 1, "two decimals"},
      {"if spacing 1 1..2 yards then class 1\n", 1, "not a unit"},
      {"if axles 3..2 then class 1\n", 1, "empty"},
      {"if wheels 2 then class 1\n", 1, "unknown test"},
      {"if axles 2 class 1\n", 1, "expected 'then'"},
      {"if axles 2 then class 1 now\n", 1, "unexpected 'now'"},
      {"axles 2 then class 1\n", 1, "starts with 'if'"},
  };
  for (const Case& c : cases) {
    SchemeSourceResult r = Compile(c.rules);
    EXPECT_FALSE(r.ok) << c.rules;
    // Error lines count from the start of the whole source, so the six header lines are added.
    EXPECT_EQ(r.line, 6 + c.line) << c.rules;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
  }
  SchemeSourceResult r = CompileSchemeSource("id 1\nclass 2 \"skipped one\"\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 2);
  // 'always' alone is refused after unclassified, and the message points to always-classify
  // instead.
  r = CompileSchemeSource("id 1\nunclassified always\nclass 1 \"x\"\nrules\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("always-classify"), std::string::npos);
}

}  // namespace
}  // namespace owb
