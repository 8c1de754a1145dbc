// Scenario files and the command line set the same options; bad values are refused with a
// message naming the option (and the line of a scenario file).

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "traffic-gen/command_line.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/study_output.h"

namespace owb::trafficgen {
namespace {

// One map for the whole test program, so files added by one test stay visible to later tests.
std::map<std::string, std::string>& FakeFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

// Serves ParseCommandLine's file reads from FakeFiles; a path not in the map returns false, which
// the parser reports as "cannot read scenario file".
bool ReadFake(const std::string& path, std::string& contents) {
  const auto it = FakeFiles().find(path);
  if (it == FakeFiles().end()) return false;
  contents = it->second;
  return true;
}

// Spaces around '=' are optional, '#' starts a comment, blank lines are skipped and a CRLF line
// end is accepted; with four channels and nibble-high, ModelCodeOf names KD4100.
TEST(ScenarioFile, SetsOptionsByNameWithCommentsAndBlankLines) {
  Scenario s;
  const std::string error = ApplyScenarioText(s,
                                              "# a busy arterial\n"
                                              "layout = median-dual\n"
                                              "lanes = 4\n"
                                              "\n"
                                              "days=30   # a month\r\n"
                                              "start = 2024-02-29 06:15\n"
                                              "volume = 9000, 8000\n"
                                              "format = nibble-high\n"
                                              "class-mix = 9:10, 2:60\n"
                                              "time-marks = off\n"
                                              "lane-names = North,South\n");
  ASSERT_EQ(error, "");
  EXPECT_EQ(s.layout, "median-dual");
  EXPECT_EQ(LaneCountOf(s), 4);
  EXPECT_EQ(ChannelCountOf(s), 4);
  EXPECT_STREQ(ModelCodeOf(s), "KD4100");
  EXPECT_EQ(s.days, 30);
  // February 29 is accepted in the leap year 2024; the same date in 2025 is refused below.
  EXPECT_EQ(s.start, QVDateTime::FromParts(2024, 2, 29, 6, 15, 0));
  EXPECT_EQ(s.dailyVolume, (std::vector<double>{9000.0, 8000.0}));
  // Index 3 lies past the two listed volumes, and LaneValue gives the last one.
  EXPECT_EQ(LaneValue(s.dailyVolume, 3), 8000.0);
  EXPECT_EQ(s.classMix[9], 10.0);
  EXPECT_EQ(s.classMix[2], 60.0);
  EXPECT_EQ(s.classMix[3], 20.0);  // untouched
  EXPECT_FALSE(s.timeMarks);
  EXPECT_EQ(s.laneNames[1], "South");
  EXPECT_EQ(CheckScenario(s), "");
}

TEST(ScenarioFile, ErrorsNameTheLineAndTheOption) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each case holds one bad line, and the message counts lines from 1.
  const Case cases[] = {
      {"days = 7\nlayout dual\n", "line 2: expected \"name = value\""},
      {"speed = 3\n", "line 1: unknown option \"speed\""},
      {"days = -1\n", "line 1: option \"days\": \"-1\" is not a day count from 1 to 400"},
      {"start = 2025-02-29 10:00\n", "line 1: option \"start\": \"2025-02-29 10:00\" is not a date and time "
                                     "YYYY-MM-DD HH:MM[:SS] in 2000..2099"},
      {"layout = triple\n", "line 1: option \"layout\": \"triple\" is not a known layout"},
      {"echo = 0.1x\n", "line 1: option \"echo\": \"0.1x\" is not a rate from 0 to 0.5"},
      {"class-mix = 14:3\n", "line 1: option \"class-mix\": \"14:3\" is not a list of CLASS:PERCENT with classes 1 to 13"},
  };
  for (const Case& c : cases) {
    Scenario s;
    EXPECT_EQ(ApplyScenarioText(s, c.text), c.error) << c.text;
  }
}

TEST(CheckScenario, RefusesWhatTheCounterCannotStore) {
  Scenario s;
  s.layout = "median-dual";
  s.format = MemoryFormat::EightByte;
  // A layout's hose count is checked against the format's channels: median-dual lays four hoses,
  // eight-byte holds two.
  EXPECT_EQ(CheckScenario(s), "the eight-byte memory holds at most 2 channels; layout \"median-dual\" lays 4 hoses");
  s.layout = "dual";
  s.format = MemoryFormat::Carry;
  // The carry records hold 32 bits of a count running at 1200 per second, 4294967296 / 1200 ≈
  // 3579139 s ≈ 41.4 days, so 41 days pass and 42 do not.
  s.days = 41;
  EXPECT_EQ(CheckScenario(s), "");
  s.days = 42;
  EXPECT_EQ(CheckScenario(s), "42 days do not fit the tick count of the carry memory");
  s.days = 7;
  // A mix of all zeros leaves no class to draw from.
  s.classMix.fill(0.0);
  EXPECT_EQ(CheckScenario(s), "the class mix has no vehicles");
}

TEST(CommandLine, LaterOptionsOverrideTheScenarioFile) {
  // The file sets days 7 and seed 5; the later --days and --seed=9 win, while the layout, given
  // only in the file, stays. Both forms, separate value and '=', are accepted.
  FakeFiles()["week.scn"] = "layout = dual-multi\ndays = 7\nseed = 5\n";
  CommandLine cl;
  const std::string error = ParseCommandLine(
      {"--scenario", "week.scn", "--days", "3", "--seed=9", "--out", "a.owb", "--truth", "t.csv", "--memory", "m.bin"},
      &ReadFake, cl);
  ASSERT_EQ(error, "");
  EXPECT_EQ(cl.scenario.layout, "dual-multi");
  EXPECT_EQ(cl.scenario.days, 3);
  EXPECT_EQ(cl.scenario.seed, 9u);
  EXPECT_EQ(cl.studyPath, "a.owb");
  EXPECT_EQ(cl.truthPath, "t.csv");
  EXPECT_EQ(cl.memoryPath, "m.bin");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--days"}, "option \"--days\" needs a value"},
      {{"study.owb"}, "unexpected argument \"study.owb\""},
      {{"--scenario", "missing.scn"}, "cannot read scenario file \"missing.scn\""},
      {{"--lanes", "5"}, "option \"lanes\": \"5\" is not a lane count from 1 to 4"},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    EXPECT_EQ(ParseCommandLine(c.args, &ReadFake, cl), c.error);
  }
  // An error inside a scenario file is prefixed with the file's name before the line number.
  FakeFiles()["bad.scn"] = "days = 7\nformat = flash\n";
  CommandLine cl;
  EXPECT_EQ(ParseCommandLine({"--scenario", "bad.scn"}, &ReadFake, cl),
            "bad.scn: line 2: option \"format\": \"flash\" is not nibble-high, nibble-low, eight-byte or carry");
}

// The help is read as a user reads it: every option it lists is one the command line takes,
// every layout and memory format it names is taken, and every study file type it offers for
// --out is one the tool writes.
TEST(CommandLine, HelpOffersOnlyWhatTheToolDoes) {
  std::istringstream help(HelpText());
  std::set<std::string> listed;
  std::string line;
  while (std::getline(help, line)) {
    // Only option lines, indented two spaces and starting with "--", are read; the name runs from
    // column 4 to the next space, or to the line end when there is none.
    if (line.rfind("  --", 0) != 0) continue;
    const std::string name = line.substr(4, line.find(' ', 4) - 4);
    listed.insert(name);
    CommandLine cl;
    // Every option gets the value "x"; only an unknown-option error fails here, since a bad value
    // is still a known option.
    const std::string error = ParseCommandLine({"--" + name, "x"}, &ReadFake, cl);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << line;

    // "road layout: single, median, ..." and "counter memory: nibble-high, ...".
    if (name == "layout" || name == "format") {
      // The values follow the first ": " and are split on commas with leading spaces removed, each
      // set through SetOption on a fresh Scenario.
      std::istringstream values(line.substr(line.find(": ") + 2));
      std::string value;
      while (std::getline(values, value, ',')) {
        value.erase(0, value.find_first_not_of(' '));
        Scenario s;
        EXPECT_EQ(SetOption(s, name, value), "") << "--" << name << " " << value;
      }
    }
    if (name == "out") {
      // Each dot followed by lowercase letters on the --out line is taken as an offered extension
      // and must be prepared as "study" plus that extension.
      const std::regex extension(R"(\.[a-z]+\b)");
      int offered = 0;
      for (std::sregex_iterator it(line.begin(), line.end(), extension), end; it != end;
           ++it, ++offered) {
        StudyOutput output;
        EXPECT_EQ(
            PrepareStudyOutput(Scenario(), "study" + it->str(), OWB_DELIVERED_SCHEME_DIR, output),
            "")
            << it->str() << " is offered: " << line;
      }
      // At least one extension must be found, so a line that offers none cannot pass.
      EXPECT_GT(offered, 0) << line;
    }
  }
  // The lines whose values are checked were found.
  for (const char* name : {"out", "layout", "format"}) EXPECT_EQ(listed.count(name), 1u) << name;
}

}  // namespace
}  // namespace owb::trafficgen
