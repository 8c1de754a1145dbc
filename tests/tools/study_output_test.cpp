// The generated study goes through the program's own study-file writer: it loads back with the
// counter's identity and status, the layout, the delivered scheme and the memory; the tool
// writes byte-identical files for the same seed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/study_builder.h"
#include "traffic-gen/study_output.h"

namespace owb::trafficgen {
namespace {

// PrepareStudyOutput looks up the delivered scheme in this build-time directory, so these tests
// depend on the scheme files being there.
const std::string kSchemeDir = OWB_DELIVERED_SCHEME_DIR;

// The order matters: PrepareStudyOutput checks the path and loads the scheme into output, and only
// then can WriteStudy use that output.
TEST(StudyOutput, LoadsBackAsTheGeneratedStudy) {
  test::TempDir dir;
  Scenario s;
  s.layout = "dual-multi";
  s.days = 2;
  s.format = MemoryFormat::EightByte;
  s.serialNumber = "2102-77";
  s.location = "Mill Road";
  const LAYOUT_DATA layout = BuildLayout(s);
  const GeneratedTraffic traffic = GenerateTraffic(s, layout);
  StudyOutput output;
  // An empty string is how both calls report success; on failure they return the message text, as
  // the refusal test below shows.
  ASSERT_EQ(PrepareStudyOutput(s, dir.File("g.owb"), kSchemeDir, output), "");
  ASSERT_TRUE(output.hasScheme);
  ASSERT_EQ(WriteStudy(s, layout, traffic, output, dir.File("g.owb")), "");

  DeviceData study;
  ClassificationSchemeList none;
  // LoadStudy gets an empty scheme list and returns 0 on success, so the non-null studyScheme
  // checked below is expected to come from the file itself.
  ASSERT_EQ(LoadStudy(study, dir.File("g.owb"), none), 0);
  EXPECT_EQ(study.identity.deviceKind, 8);
  EXPECT_EQ(study.identity.storageKind, 5);
  EXPECT_EQ(study.identity.versionNumber, 400002u);
  EXPECT_EQ(study.identity.serialNumber.view(), "2102-77");
  // The serial number and location come from the scenario, but the unit id is not set in the
  // scenario at all.
  EXPECT_EQ(study.identity.unitId.view(), "TRAFFICGEN");
  EXPECT_EQ(study.status.studyStart, s.start.ToPacked());
  EXPECT_EQ(study.status.channelCount, 2);
  // The memory size recorded in the status must equal the generated bytes, so the header agrees
  // with the memory that follows it.
  EXPECT_EQ(study.status.UsedMemoryBytes(), traffic.memory.size());
  EXPECT_EQ(study.settings.location.view(), "Mill Road");
  EXPECT_EQ(study.processing.dwellA, s.dwell);
  EXPECT_TRUE(study.layout == layout);
  // The whole layout must compare equal, and the second lane's name must also survive the round
  // trip.
  EXPECT_EQ(study.layout.lanes[1].name.view(), "Southbound");
  ASSERT_NE(study.studyScheme, nullptr);
  // The first test leaves the scenario's scheme at its default, and the study still names FHWA.
  EXPECT_EQ(study.schemeName.view(), "FHWA");
  EXPECT_EQ(study.rawMemory, traffic.memory);
}

// The error text names the rejected input. The extension is checked case-insensitively, since
// "a.OWB" gets past it and then fails only on the scheme.
TEST(StudyOutput, RefusesOtherExtensionsAndUnknownSchemes) {
  Scenario s;
  StudyOutput output;
  EXPECT_EQ(PrepareStudyOutput(s, "a.oxd", kSchemeDir, output),
            "the program writes no .oxd files (it only reads them); write a .owb study");
  EXPECT_EQ(PrepareStudyOutput(s, "a.csv", kSchemeDir, output), "\"a.csv\": a study file ends in .owb");
  s.scheme = "../FHWA";
  // A path-like name is refused as a name, with a different message from a scheme that cannot be
  // read.
  EXPECT_EQ(PrepareStudyOutput(s, "a.owb", kSchemeDir, output), "\"../FHWA\" is not a scheme name");
  s.scheme = "Unknown";
  // Only the phrase inside the message is checked, not the whole text.
  EXPECT_NE(PrepareStudyOutput(s, "a.OWB", kSchemeDir, output).find("cannot read the scheme \"Unknown\""),
            std::string::npos);
  s.scheme = "";
  // An empty scheme is allowed and leaves hasScheme false, so a study can be written with no
  // delivered scheme.
  EXPECT_EQ(PrepareStudyOutput(s, "a.owb", kSchemeDir, output), "");
  EXPECT_FALSE(output.hasScheme);
}

int RunTool(const std::string& arguments) {
  // The tool's path is quoted but the arguments are not, so the temporary file paths must not
  // contain spaces. Standard output is discarded, and the result is std::system's status, which is
  // 0 only when the tool exits 0.
  const std::string command = std::string("\"") + TRAFFIC_GEN_PATH + "\" " + arguments + " > /dev/null";
  return std::system(command.c_str());
}

TEST(TrafficGenTool, SameSeedGivesByteIdenticalFiles) {
  test::TempDir dir;
  for (const char* run : {"1", "2"}) {
    // Both runs use identical options and differ only in their output file names.
    ASSERT_EQ(RunTool(std::string("--layout dual --days 2 --seed 1 --echo 0.02 --corrupt-bytes 3 --out ") +
                      dir.File(std::string("s") + run + ".owb") + " --truth " + dir.File(std::string("t") + run + ".csv") +
                      " --memory " + dir.File(std::string("m") + run + ".bin")),
              0);
  }
  const std::string study = test::ReadWholeFile(dir.File("s1.owb"));
  // A minimum size stops two empty or tiny files from passing the equality check trivially.
  EXPECT_GT(study.size(), 100000u);
  EXPECT_EQ(study, test::ReadWholeFile(dir.File("s2.owb")));
  EXPECT_EQ(test::ReadWholeFile(dir.File("t1.csv")), test::ReadWholeFile(dir.File("t2.csv")));
  EXPECT_EQ(test::ReadWholeFile(dir.File("m1.bin")), test::ReadWholeFile(dir.File("m2.bin")));
  // The study file ends with the memory the tool wrote beside it.
  const std::string memory = test::ReadWholeFile(dir.File("m1.bin"));
  // The last memory.size() bytes of s1.owb must be exactly m1.bin.
  EXPECT_EQ(study.substr(study.size() - memory.size()), memory);

  // Changing only the seed must change the study, which shows the output really depends on the
  // seed.
  ASSERT_EQ(RunTool("--layout dual --days 2 --seed 2 --out " + dir.File("s3.owb")), 0);
  EXPECT_NE(study, test::ReadWholeFile(dir.File("s3.owb")));
}

TEST(TrafficGenTool, RefusesBadOptionsWithoutWritingAnything) {
  test::TempDir dir;
  // Each run has one invalid choice: an incompatible layout and format, zero days, or an .oxd
  // output. Standard error is discarded.
  EXPECT_NE(RunTool("--layout median-dual --format carry --out " + dir.File("x.owb") + " 2>/dev/null"), 0);
  EXPECT_NE(RunTool("--days 0 --out " + dir.File("x.owb") + " 2>/dev/null"), 0);
  EXPECT_NE(RunTool("--out " + dir.File("x.oxd") + " 2>/dev/null"), 0);
  // x.owb must read back empty, which shows the refused runs left no study behind.
  EXPECT_EQ(test::ReadWholeFile(dir.File("x.owb")), "");
  // --help is not an error and exits with status 0.
  EXPECT_EQ(RunTool("--help"), 0);
}

}  // namespace
}  // namespace owb::trafficgen
