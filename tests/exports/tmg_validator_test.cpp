// The TMG validator: a clean file of every record type passes, and each fault seeded into it is
// found on its own line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/tmg_validator.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Puts a bar before every copy, so appending the result to a line head adds exactly n fields:
// Repeat("10", 3) is "|10|10|10".
std::string Repeat(const std::string& value, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "|" + value;
  return s;
}

// One line of each record kind: hourly volume lines for direction 1 lane 1 and direction 5 lane 2,
// a classification record, a 15-bin speed record, and two vehicle records (one with spacings, one
// without). The 24 volumes of 10 and 11 keep the directional split near even, so the set yields no
// findings.
std::vector<std::string> CleanLines() {
  return {
      "3|6|1R|STATION1|1|1|2025|03|04|3|0|60" + Repeat("10", 24),
      "3|6|1R|STATION1|5|2|2025|03|04|3|0|60" + Repeat("11", 24),
      "C|6|STATION1|1|1|2025|03|04|10|60|0||0|3|0|0",
      "T|6|STATION1|1|1|2025|03|04|10|60||15|0|" + Repeat("1", 15),
      "I|6|STATION1|1|1|2025|03|04|01|02|03|45|C||453|5|3||130|42",
      "I|6|STATION1|5|2|2025|03|04|01|03|20|00|C||600|2|2|",
  };
}

// Every line, the last one included, ends with CRLF.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Formats one finding per line, so an empty result means no findings and a failing check prints
// all of them.
std::string Describe(const std::vector<TmgFinding>& findings) {
  std::string s;
  for (const TmgFinding& f : findings) s += FormatTmgFinding(f) + "\n";
  return s;
}

TEST(TmgValidator, ACleanFilePasses) {
  EXPECT_EQ(Describe(ValidateTmgText(Join(CleanLines()))), "");
  // Line ends of either kind.
  std::string lf;
  for (const std::string& line : CleanLines()) lf += line + "\n";
  EXPECT_EQ(Describe(ValidateTmgText(lf)), "");
}

TEST(TmgValidator, FindsEverySeededFault) {
  struct Case {
    const char* fault;
    std::size_t line;         // 0-based line replaced
    std::string replacement;  // the broken line
    int foundOn;              // 1-based line the finding names
    const char* finding;      // part of its text
  };
  const std::string hourly = "3|6|1R|STATION1|1|1|2025|03|04|3|0|60";
  const Case cases[] = {
      {"record type", 2, "X|6|STATION1", 3, "unknown record type"},
      {"volume field count", 0, hourly + Repeat("10", 23), 1, "23 volume fields"},
      {"interval", 0, "3|6|1R|STATION1|1|1|2025|03|04|3|0|7" + Repeat("1", 24), 1,
       "does not divide"},
      {"direction", 2, "C|6|STATION1|12|1|2025|03|04|10|60|0||0|3|0|0", 3, "direction of travel"},
      {"lane", 2, "C|6|STATION1|1|A|2025|03|04|10|60|0||0|3|0|0", 3, "lane of travel"},
      {"FIPS code", 2, "C|3|STATION1|1|1|2025|03|04|10|60|0||0|3|0|0", 3, "State FIPS"},
      {"station missing", 4, "I|6||1|1|2025|03|04|01|02|03|45|C||453|5|3||130|42", 5,
       "station ID is missing"},
      {"station too short", 4, "I|6|ST1|1|1|2025|03|04|01|02|03|45|C||453|5|3||130|42", 5,
       "6 to 20"},
      {"no such date", 2, "C|6|STATION1|1|1|2025|02|30|10|60|0||0|3|0|0", 3, "not a date"},
      {"month", 2, "C|6|STATION1|1|1|2025|13|04|10|60|0||0|3|0|0", 3, "month"},
      {"hour", 2, "C|6|STATION1|1|1|2025|03|04|24|60|0||0|3|0|0", 3, "hour"},
      {"day of week", 0, "3|6|1R|STATION1|1|1|2025|03|04|5|0|60" + Repeat("10", 24), 1,
       "does not match"},
      {"negative count", 2, "C|6|STATION1|1|1|2025|03|04|10|60|0||0|-3|0|0", 3, "negative"},
      {"count not a number", 3, "T|6|STATION1|1|1|2025|03|04|10|60||15|0|" + Repeat("x", 15), 4,
       "not a number"},
      {"speed bins", 3, "T|6|STATION1|1|1|2025|03|04|10|60||15|0|" + Repeat("1", 14), 4,
       "14 bin counts"},
      {"class width", 5, "C|6|STATION1|1|1|2025|03|04|11|60|0||0|3|0|0|0", 6, "earlier ones"},
      {"spacings", 4, "I|6|STATION1|1|1|2025|03|04|01|02|03|45|C||453|5|3||130", 5,
       "3 axles has 1 axle spacings"},
      {"fixed field", 4, "I|6|STATION1|1|1|2025|03|04|01|02|03|45|X||453|5|3||130|42", 5,
       "must be \"C\""},
      {"short day", 0, hourly + Repeat("10", 20) + "||||", 1, "20 hours of data, fewer than 24"},
      {"zero hours", 0, hourly + "|10" + Repeat("0", 7) + Repeat("10", 16), 1,
       "7 or more consecutive hours of zero volume from 2025-03-04 01:00"},
      {"directional split", 1, "3|6|1R|STATION1|5|2|2025|03|04|3|0|60" + Repeat("30", 24), 1,
       "directional split 25/75"},
      {"empty line", 5, "", 6, "empty line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> lines = CleanLines();
    // line is a 0-based index into the vector, while foundOn is compared with the 1-based line
    // number in the finding.
    lines[c.line] = c.replacement;
    const std::vector<TmgFinding> findings = ValidateTmgText(Join(lines));
    bool found = false;
    for (const TmgFinding& f : findings) {
      // The line must match and the text must contain the fragment; a fragment found on another
      // line does not count.
      if (f.line == c.foundOn && f.text.find(c.finding) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << Describe(findings);
  }
}

// Zero hours count on across midnight into the next day of the same direction and lane.
TEST(TmgValidator, ZeroHoursRunAcrossMidnight) {
  const std::vector<std::string> lines = {
      "3|6|1R|STATION1|1|1|2025|03|04|3|0|60" + Repeat("10", 20) + Repeat("0", 4),
      "3|6|1R|STATION1|1|1|2025|03|05|4|0|60" + Repeat("0", 3) + Repeat("10", 21),
  };
  const std::vector<TmgFinding> findings = ValidateTmgText(Join(lines));
  ASSERT_EQ(findings.size(), 1u) << Describe(findings);
  EXPECT_EQ(findings[0].line, 2);
  EXPECT_NE(findings[0].text.find("from 2025-03-04 20:00"), std::string::npos);

  // Six hours are no finding.
  const std::vector<std::string> six = {
      "3|6|1R|STATION1|1|1|2025|03|04|3|0|60" + Repeat("10", 21) + Repeat("0", 3),
      "3|6|1R|STATION1|1|1|2025|03|05|4|0|60" + Repeat("0", 3) + Repeat("10", 21),
  };
  // Here 3 + 3 = 6 zero hours in a row, one short of the 7 that raise a finding.
  EXPECT_EQ(Describe(ValidateTmgText(Join(six))), "");
}

TEST(TmgValidator, ReadsFilesAndSaysWhenItCannot) {
  TempDir dir;
  WriteWholeFile(dir.File("clean.vol"), Join(CleanLines()));
  // The vector is filled with a stale entry first, to show that a successful read replaces its
  // contents.
  std::vector<TmgFinding> findings = {{1, "stale"}};
  std::string error;
  ASSERT_TRUE(ValidateTmgFile(dir.File("clean.vol"), findings, error));
  EXPECT_TRUE(findings.empty());

  std::vector<std::string> broken = CleanLines();
  broken[1] = "3|6|1R|STATION1|9|2|2025|03|04|3|0|60" + Repeat("-1", 24);
  WriteWholeFile(dir.File("broken.vol"), Join(broken));
  ASSERT_TRUE(ValidateTmgFile(dir.File("broken.vol"), findings, error));
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(FormatTmgFinding(findings.front()).substr(0, 8), "line 2: ");

  // A file that cannot be opened returns false and sets the error text instead of adding findings.
  EXPECT_FALSE(ValidateTmgFile(dir.File("missing.vol"), findings, error));
  EXPECT_EQ(error, "cannot be opened");
}

}  // namespace
}  // namespace owb::test
