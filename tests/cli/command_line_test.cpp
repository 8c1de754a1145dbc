/*
 * Tests the command-line layer from both ends. FindOptionValue and ParseCommandLine turn one line
 * into CommandLineParameters, and ApplyStudyOptions writes those parameters into a DeviceData.
 * JoinCommandLine rebuilds the line from argv words, and CommandLineWarnings reports what a run
 * ignores. The help text is compared with a golden file. Every parse goes through Parse, so a
 * field that still holds the stored export or report value shows that no option touched it.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "cli/help_text.h"
#include "cli/shell_words.h"
#include "study/layout_presets.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Both kinds are set on purpose: the export kind (class) differs from the report kind (speed), so
// a test can tell which range an option changed. An interval of 15 and export type 2 likewise mark
// values left alone.
CommandLineParameters Parse(std::string_view line) {
  ExportSettings exports;
  exports.entries = {{kKindClass, 1}};
  exports.interval = 15;
  exports.exportType = 2;
  ReportSettings reports;
  reports.entries = {{kKindSpeed, 2}};
  return ParseCommandLine(line, exports, reports);
}

// A null value means no value at all is expected. An empty string means the option is present but
// has no value.
struct ValueCase {
  const char* line;
  const char* name;
  const char* value;  // null: the option is absent
};

TEST(CommandLine, FindsOptionValuesAsTheGrammarSays) {
  // The rows pin down the grammar. Names match in any case but only as whole words, so /CLEAR is
  // not /C. An unquoted value ends at a blank or a slash, while a quoted one keeps both. An
  // unclosed quote runs to the end with trailing blanks dropped. The first occurrence wins, and a
  // slash inside a word does not start an option.
  const ValueCase cases[] = {
      {"owb /O \"C:/Site 4/study.owb\" /E volume", "O", "C:/Site 4/study.owb"},
      {"owb /LOCATION Main/5th /S x.owb", "LOCATION", "Main"},
      {"owb /LOCATION Main St", "LOCATION", "Main"},
      {"owb /location \"Main St\"", "LOCATION", "Main St"},
      {"owb /o file.owb", "O", "file.owb"},
      {"owb /O first.owb /O second.owb", "O", "first.owb"},
      {"owb /COMMENTS \"unclosed text  ", "COMMENTS", "unclosed text"},
      {"owb /S", "S", ""},
      {"owb /C /D", "C", ""},
      {"owb /CLEAR", "C", nullptr},
      {"owb /ID x/O y", "O", nullptr},
      {"/O x.owb", "O", nullptr},  // the program path comes first: no blank before the slash
      {"  owb /D  ", "D", ""},
      {"owb /C 7 /D", "C", "7"},
      {"owb /L1NAME \"North bound\" /L2NAME South", "L2NAME", "South"},
  };
  for (const ValueCase& c : cases) {
    std::optional<std::string> value = FindOptionValue(c.line, c.name);
    if (c.value == nullptr) {
      EXPECT_FALSE(value.has_value()) << c.line;
    } else {
      ASSERT_TRUE(value.has_value()) << c.line;
      EXPECT_EQ(*value, c.value) << c.line;
    }
  }
}

TEST(CommandLine, BatchModeOnlyWithAnOperation) {
  // Only an operation switches batch mode on: /HELP, /O with a file, /C, /D, /CLEAR, or /ID with a
  // non-empty value. /S, /LOCATION or /UPDATING alone do not, and neither do /O or /ID without a
  // usable value.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"orlenta-workbench", false},
      {"orlenta-workbench /UPDATING", false},
      {"orlenta-workbench /S copy.owb /LOCATION here", false},
      {"orlenta-workbench /O", false},
      {"orlenta-workbench /ID \"\"", false},
      {"orlenta-workbench /HELP", true},
      {"orlenta-workbench /o study.owb", true},
      {"orlenta-workbench /C", true},
      {"orlenta-workbench /D", true},
      {"orlenta-workbench /clear", true},
      {"orlenta-workbench /ID NEW1", true},
  };
  for (const auto& [line, batch] : cases) EXPECT_EQ(Parse(line).batchMode, batch) << line;
}

TEST(CommandLine, ParsesCounterAndFileOptions) {
  // The quoted ID keeps its inner blank, and /C takes the number that follows it as the port.
  CommandLineParameters p = Parse("owb /C 3 /D /CLEAR /ID \"Unit 9\" /S out.owb /UPDATING");
  EXPECT_TRUE(p.connectGiven);
  EXPECT_EQ(p.comPort, 3);
  EXPECT_TRUE(p.comDevice.empty());
  EXPECT_TRUE(p.downloadGiven);
  EXPECT_TRUE(p.clearGiven);
  EXPECT_TRUE(p.idGiven);
  EXPECT_EQ(p.newId, "Unit 9");
  EXPECT_EQ(p.saveFile, "out.owb");
  EXPECT_TRUE(p.updatingGiven);

  // A bare /C or a word such as COM3 leaves the port at 0. A quoted device path goes to comDevice
  // instead, with the port still 0.
  EXPECT_EQ(Parse("owb /C").comPort, 0);
  EXPECT_EQ(Parse("owb /C COM3").comPort, 0);
  CommandLineParameters device = Parse("owb /C \"/dev/ttyUSB0\" /D");
  EXPECT_EQ(device.comPort, 0);
  EXPECT_EQ(device.comDevice, "/dev/ttyUSB0");
}

TEST(CommandLine, ExportAndReportOptionsStartFromTheStoredSettings) {
  // With no export or report option, the ranges keep the stored kind, interval and type, and the
  // report stays disabled.
  CommandLineParameters stored = Parse("owb /O a.owb");
  EXPECT_EQ(stored.exportRange.kind, kKindClass);
  EXPECT_EQ(stored.exportRange.interval, 15);
  EXPECT_EQ(stored.exportRange.exportType, 2);
  EXPECT_EQ(stored.reportRange.kind, kKindSpeed);
  EXPECT_FALSE(stored.reportRange.enabled);

  // /P both enables the report and sets its kind. /L and /I apply to both ranges. csv gives export
  // type 0 and Readable gives timestamp format 2. /EF yields one file entry that carries the
  // export kind and lane mask.
  CommandLineParameters p =
      Parse("owb /O a.owb /E VOLUME /P class /L 19 /I 5 /ET csv /ETS Readable "
            "/EF \"/out/site 4/vol.csv\"");
  EXPECT_TRUE(p.exportGiven);
  EXPECT_EQ(p.exportRange.kind, kKindVolume);
  EXPECT_TRUE(p.printGiven);
  EXPECT_TRUE(p.reportRange.enabled);
  EXPECT_EQ(p.reportRange.kind, kKindClass);
  // 19 = lanes 1 and 2 and the total column.
  EXPECT_EQ(p.exportRange.laneMask, 3u | kLaneTotal);
  EXPECT_EQ(p.reportRange.laneMask, 3u | kLaneTotal);
  EXPECT_EQ(p.exportRange.interval, 5);
  EXPECT_EQ(p.reportRange.interval, 5);
  EXPECT_EQ(p.exportRange.exportType, 0);
  EXPECT_EQ(p.exportRange.timestampFormat, 2);
  EXPECT_EQ(p.exportFolder, "/out/site 4");
  ASSERT_EQ(p.exportFiles.size(), 1u);
  EXPECT_EQ(p.exportFiles[0], (CommandLineExportFile{"vol.csv", kKindVolume, 3u | kLaneTotal}));

  // The folder is what stands before the last slash; a file right under the root keeps the root.
  for (const auto& [given, folder, file] :
       {std::tuple{"vol.csv", "", "vol.csv"}, std::tuple{"/vol.csv", "/", "vol.csv"},
        std::tuple{"/a/b/vol.csv", "/a/b", "vol.csv"}}) {
    // The quotes keep a path that starts with a slash from being read as an option.
    const CommandLineParameters split = Parse(std::string("owb /O a.owb /EF \"") + given + "\"");
    EXPECT_EQ(split.exportFolder, folder) << given;
    ASSERT_EQ(split.exportFiles.size(), 1u) << given;
    EXPECT_EQ(split.exportFiles[0].fileName, file) << given;
  }

  // Unknown words leave the stored kinds and type in place, yet /E still counts as given. A
  // non-numeric /I sets the interval to 0 rather than keeping 15.
  CommandLineParameters unknown = Parse("owb /O a.owb /E everything /P weekly /ET xls /I x");
  EXPECT_TRUE(unknown.exportGiven);
  EXPECT_EQ(unknown.exportRange.kind, kKindClass);
  EXPECT_EQ(unknown.reportRange.kind, kKindSpeed);
  EXPECT_EQ(unknown.exportRange.exportType, 2);
  EXPECT_EQ(unknown.exportRange.interval, 0);
  EXPECT_EQ(Parse("owb /E gap").exportRange.kind, kKindGap);
  EXPECT_EQ(Parse("owb /E hit-list").exportRange.kind, kKindHoseHitList);

  // The agency types by their words, in any case.
  for (const auto& [word, type] :
       {std::pair{"tmg", 12}, std::pair{"Geocounts", 9}, std::pair{"WSDOT", 8},
        std::pair{"nysdot", 7}, std::pair{"prn-hdot", 5}, std::pair{"PRN-ConnDOT", 3},
        std::pair{"prn-fdot", 4}, std::pair{"prn-indot", 6}, std::pair{"prn-odot", 10},
        std::pair{"PRN-MnDOT", 13}}) {
    EXPECT_EQ(Parse(std::string("owb /O a.owb /ET ") + word).exportRange.exportType, type) << word;
  }
}

TEST(CommandLine, ParsesStudyOptions) {
  // The layout and dwell words are lowercased, but the scheme keeps its case. The channel letters
  // become channel numbers, and unnamed positions stay 0. Only lanes 1 and 4 are marked as named.
  CommandLineParameters p = Parse(
      "owb /O a.owb /MEASURE Metric /LOCATION \"Main St\" /COMMENTS wet /LAYOUT Single "
      "/SPACING 120 /CHANNELS ba /L1NAME North /L4NAME \"East bound\" /AXLES 2.75 /SPEED 50 "
      "/DWELL AUTO /SCHEME \"AustRoads\"");
  EXPECT_TRUE(p.measureGiven);
  EXPECT_TRUE(p.measureMetric);
  EXPECT_EQ(p.locationText, "Main St");
  EXPECT_EQ(p.commentsText, "wet");
  EXPECT_EQ(p.layoutName, "single");
  EXPECT_EQ(p.spacingValue, 120);
  EXPECT_EQ(p.channelOrder, (std::array<std::int32_t, 4>{2, 1, 0, 0}));
  EXPECT_EQ(p.laneNameGiven, (std::array<bool, 4>{true, false, false, true}));
  EXPECT_EQ(p.laneName[3], "East bound");
  EXPECT_DOUBLE_EQ(p.axlesPerVehicle, 2.75);
  EXPECT_EQ(p.speedValue, 50);
  EXPECT_EQ(p.dwellText, "auto");
  EXPECT_EQ(p.schemeOption, "AustRoads");

  // An unknown unit or a non-numeric axle count leaves its Given flag false, and "1x" gives a
  // spacing of 0. In AXD, X gives 0 and D gives 4, and the fourth position stays 0.
  CommandLineParameters odd = Parse("owb /MEASURE furlongs /AXLES two /SPACING 1x /CHANNELS AXD");
  EXPECT_FALSE(odd.measureGiven);
  EXPECT_FALSE(odd.axlesGiven);
  EXPECT_EQ(odd.spacingValue, 0);
  EXPECT_EQ(odd.channelOrder, (std::array<std::int32_t, 4>{1, 0, 4, 0}));

  // As with FindOptionValue, the first occurrence of a repeated option wins.
  CommandLineParameters repeated = Parse("owb /LOCATION first /SPEED 40 /LOCATION second /SPEED 90");
  EXPECT_EQ(repeated.locationText, "first");
  EXPECT_EQ(repeated.speedValue, 40);
}

TEST(CommandLine, HelpMessageIsTheDocumentedText) {
  std::string golden = test::ReadWholeFile(std::string(std::getenv("OWB_SOURCE_DIR")) +
                                           "/tests/cli/golden/command_line_help.txt");
  // An empty read would leave nothing to compare against, so it stops the test here.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(CommandLineHelpText(), golden);
}

// A two-lane study with hose pairs and no posted speed.
void MakeStudy(DeviceData& study) {
  // The posted speed of 0 leaves automatic dwell with no speed to work from; see AutomaticDwell.
  study.layout.SetHoseCount(2);
  study.layout.ApplyPreset(kHosePairs, 1, 2, false);
  study.layout.SetAllSpacings(true, 100);
  study.processing.postedSpeed = 0;
}

TEST(CommandLine, StudyOptionsChangeTheStudy) {
  DeviceData study;
  MakeStudy(study);
  // The location's multibyte character on the line is stored as a single byte in the study text.
  CommandLineParameters p = Parse(
      "owb /O a.owb /MEASURE english /LOCATION \"Caf\xC3\xA9 corner\" /AXLES 2.5 /SPEED 55 "
      "/DWELL 70 /SPACING 36 /CHANNELS BA /L1NAME Northbound");
  ApplyStudyOptions(p, study, 122);
  EXPECT_EQ(study.settings.metric, 0);
  EXPECT_EQ(study.settings.location.str(), "Caf\xE9 corner");
  for (float factor : study.processing.axleFactors) EXPECT_FLOAT_EQ(factor, 2.5f);
  // The English speed is converted to km/h and kept whole: 55 × 1.609 ≈ 88.5 is stored as 88.
  EXPECT_EQ(study.processing.postedSpeed, 88);  // 55 mph
  // The /DWELL number is in milliseconds: 70 becomes 0.07 s for both dwells.
  EXPECT_DOUBLE_EQ(study.processing.dwellA, 0.07);
  EXPECT_DOUBLE_EQ(study.processing.dwellB, 0.07);
  // Inches become whole centimetres: 36 × 2.54 = 91.44 is stored as 91.
  EXPECT_EQ(study.layout.lanes[0].spacingCm, 91);  // 36 inches
  // BA fills the first two positions. The positions the option left at 0 hold 3 and 4 afterwards.
  EXPECT_EQ(study.layout.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  EXPECT_EQ(study.layout.lanes[0].name.str(), "Northbound");

  // Metric: the speed is taken as km/h, low 8 bits; spacing in centimetres.
  ApplyStudyOptions(Parse("owb /MEASURE metric /SPEED 300 /SPACING 150"), study, 122);
  EXPECT_EQ(study.settings.metric, 1);
  EXPECT_EQ(study.processing.postedSpeed, 44);  // 300 - 256
  EXPECT_EQ(study.layout.lanes[0].spacingCm, 150);

  // Texts keep their first characters only.
  ApplyStudyOptions(Parse("owb /COMMENTS " + std::string(200, 'c') + " /L2NAME " +
                          std::string(300, 'n')),
                    study, 122);
  // 200 characters are cut to 127 for comments, and 300 are cut to 255 for a lane name.
  EXPECT_EQ(study.settings.comments.str(), std::string(127, 'c'));
  EXPECT_EQ(study.layout.lanes[1].name.str(), std::string(255, 'n'));
}

// With a posted speed, auto dwell is the time to cross the third argument, 122 cm, at that speed:
// 122 / 2777.78 = 0.04392 s. Without a speed, a fixed dwell depends on the layout: 0.055 s for
// hose pairs and 0.08 s for one hose per lane.
TEST(CommandLine, AutomaticDwell) {
  {
    DeviceData study;
    MakeStudy(study);
    // 100 km/h is 2777.78 cm/s: 122 cm take 0.04392 s.
    ApplyStudyOptions(Parse("owb /MEASURE metric /SPEED 100 /DWELL auto"), study, 122);
    EXPECT_DOUBLE_EQ(study.processing.dwellA, 0.04392);
    EXPECT_DOUBLE_EQ(study.processing.dwellB, study.processing.dwellA);
  }
  {
    DeviceData study;
    MakeStudy(study);
    ApplyStudyOptions(Parse("owb /DWELL auto"), study, 122);
    EXPECT_DOUBLE_EQ(study.processing.dwellA, 0.055);
  }
  {
    DeviceData study;
    MakeStudy(study);
    study.layout.ApplyPreset(kOneHosePerLane, 1, 1, false);  // "single": count only
    ApplyStudyOptions(Parse("owb /DWELL Auto"), study, 122);
    EXPECT_DOUBLE_EQ(study.processing.dwellA, 0.08);
    EXPECT_DOUBLE_EQ(study.processing.dwellB, 0.08);
  }
}

TEST(CommandLine, LayoutKeywordsSelectPresets) {
  struct Case {
    const char* name;
    LayoutPresetArgs args;  // type, lanes, hoses, median
  };
  // clang-format off
  const Case cases[] = {
      {"short-long", {kShortLong, 2, 2, false}},
      {"single", {kOneHosePerLane, 1, 1, false}},
      {"median", {kOneHosePerLane, 2, 2, true}},
      {"dual", {kHosePairs, 1, 2, false}},
      {"dual-multi", {kHosePairs, 2, 2, false}},
      {"median-dual", {kHosePairs, 2, 4, true}},
      {"median-short-long", {kShortLong, 4, 4, true}},
      {"short-long-3", {kShortLong, 3, 3, false}},
      {"short-long-4", {kShortLong, 4, 4, false}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each keyword is compared with a fresh four-hose layout given the listed preset, so the table
    // is the keyword-to-preset mapping.
    DeviceData study;
    study.layout.SetHoseCount(4);
    ApplyStudyOptions(Parse(std::string("owb /LAYOUT ") + c.name), study, 122);
    LAYOUT_DATA expected;
    expected.SetHoseCount(4);
    expected.ApplyPreset(c.args.type, c.args.lanes, c.args.hoses, c.args.median);
    EXPECT_EQ(study.layout, expected) << c.name;
  }
  DeviceData study;
  MakeStudy(study);
  LAYOUT_DATA before = study.layout;
  // An unknown keyword leaves the layout exactly as it was.
  ApplyStudyOptions(Parse("owb /LAYOUT zigzag"), study, 122);
  EXPECT_EQ(study.layout, before);
}

TEST(CommandLineText, JoinsShellWordsBackIntoOneLine) {
  // The words are taken by value, so the data() pointers stay valid through the call.
  auto join = [](std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return JoinCommandLine(static_cast<int>(argv.size()), argv.data());
  };
  // A lone program path comes back quoted.
  EXPECT_EQ(join({"/usr/bin/orlenta-workbench"}), "\"/usr/bin/orlenta-workbench\"");
  // A word without a leading slash after a value joins that value with a blank inside one pair of
  // quotes.
  EXPECT_EQ(join({"owb", "/O", "/data/site", "4.owb", "/E", "class", "/EF", "out.csv"}),
            "owb /O \"/data/site 4.owb\" /E class /EF out.csv");
  EXPECT_EQ(join({"owb", "/O", "/data/site 4.owb", "/E", "class"}),
            "owb /O \"/data/site 4.owb\" /E class");
  // A value that holds a slash is quoted, so it parses back as one value.
  EXPECT_EQ(join({"owb", "/LOCATION", "Main/5th", "/D"}), "owb /LOCATION \"Main/5th\" /D");
  // A slash word that is no option, right after an option that takes a value, is that value.
  EXPECT_EQ(join({"owb", "/C", "/tmp", "/D"}), "owb /C \"/tmp\" /D");
  EXPECT_EQ(join({"owb", "/O", "/data", "/S", "x.owb"}), "owb /O \"/data\" /S x.owb");
  // Elsewhere it stays an option, so that it does not join the values around it.
  EXPECT_EQ(join({"owb", "/O", "s.owb", "/FROB", "/S", "x.owb"}), "owb /O s.owb /FROB /S x.owb");
  EXPECT_EQ(join({"owb", "/S", "/D"}), "owb /S /D");
}

TEST(CommandLineText, WarnsAboutWhatTheRunIgnores) {
  struct Case {
    const char* line;
    std::vector<std::string> warnings;
  };
  // A quoted value after an unknown option is not reported itself. A lowercase /s is reported as
  // /S even when a later /S has a value. Words outside a fixed list each get one warning, listed
  // in a set order rather than line order: /P comes before /ETS, which comes before /LAYOUT.
  const std::vector<Case> cases = {
      {"owb /O s.owb /S x.owb /E class /LAYOUT dual", {}},
      {"owb", {}},
      {"owb /O s.owb /frob /XYZ \"/not an option\"",
       {"unknown option /frob is ignored (orlenta-workbench /HELP lists the options)",
        "unknown option /XYZ is ignored (orlenta-workbench /HELP lists the options)"}},
      {"owb /O s.owb /S", {"/S needs a value; it is ignored"}},
      {"owb /O s.owb /s /S x.owb", {"/S needs a value; it is ignored"}},
      {"owb /C /D /EF /ID", {"/EF needs a value; it is ignored", "/ID needs a value; it is ignored"}},
      {"owb /O s.owb /E volumes /ET xls /MEASURE imperial",
       {"/E volumes is not one of volume, volume-axles, speed, gap, class, all-in-one, "
        "vehicle-list, hit-list; the option is ignored",
        "/ET xls is not one of csv, pdf, prn; the option is ignored",
        "/MEASURE imperial is not one of english, metric; the option is ignored"}},
      {"owb /O s.owb /LAYOUT zigzag /ETS hours /P chart",
       {"/P chart is not one of volume, class, speed, gap; the option is ignored",
        "/ETS hours is not one of seconds, days, readable; the option is ignored",
        "/LAYOUT zigzag is not one of short-long, single, median, dual, dual-multi, median-dual, "
        "median-short-long, short-long-3, short-long-4; the option is ignored"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineWarnings(c.line), c.warnings) << c.line;
}

}  // namespace
}  // namespace owb
