// A generated study with one flipped bit in its embedded scheme: a rule's axle number becomes
// 4 194 306. The scheme must count as damaged, and processing must not size every cluster's
// arrays by that number.

#include <gtest/gtest.h>

#include <string>

#include "platform/file_io.h"
#include "processing/decode_study.h"
#include "processing/working_scheme.h"
#include "schemes/scheme_file.h"
#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/study_builder.h"
#include "traffic-gen/study_output.h"

namespace owb::trafficgen {
namespace {

const std::string kSchemes = OWB_DELIVERED_SCHEME_DIR;

// traffic-gen --layout dual --days 2 --seed 1, then bit 6 of byte 19 824 flipped.
std::string WriteFlippedStudy(const test::TempDir& dir) {
  Scenario s;
  s.layout = "dual";
  s.days = 2;
  s.seed = 1;
  const std::string path = dir.File("flipped.owb");
  const LAYOUT_DATA layout = BuildLayout(s);
  StudyOutput output;
  EXPECT_EQ(PrepareStudyOutput(s, path, kSchemes, output), "");
  EXPECT_EQ(WriteStudy(s, layout, GenerateTraffic(s, layout), output, path), "");
  std::string bytes = test::ReadWholeFile(path);
  EXPECT_GT(bytes.size(), 19824u);
  bytes[19824] = static_cast<char>(bytes[19824] ^ 0x40);
  test::WriteWholeFile(path, bytes);
  return path;
}

TEST(DamagedStudy, FlippedRuleIndexIsDamageAndSizesNothing) {
  test::TempDir dir;
  const std::string path = WriteFlippedStudy(dir);
  DeviceData study;
  ClassificationSchemeList none;
  ASSERT_EQ(LoadStudy(study, path, none), kStudyFileOk);
  ASSERT_NE(study.studyScheme, nullptr);
  std::uint32_t largestIndex = 0;
  ForEachRuleInOrder(*study.studyScheme, [&](RuleIndex r) {
    largestIndex = std::max(largestIndex, study.studyScheme->rule(r).testIndex);
  });
  EXPECT_EQ(largestIndex, 4194306u);  // the fixture hits a rule's index
  EXPECT_TRUE(SchemeIsDamaged(*study.studyScheme));

  // Used all the same (as a caller that ignores the damage would), it measures no more than
  // any cluster can have, and the run is quick and classifies.
  ASSERT_EQ(PrepareStudyScheme(study), 0);
  ASSERT_LE(study.maxAxleSpacingIndex, static_cast<std::int32_t>(kMaxRuleTestIndex));
  ASSERT_LE(study.maxGroupSpacingIndex, static_cast<std::int32_t>(kMaxRuleTestIndex));
  ASSERT_LE(study.maxGroupAxlesIndex, static_cast<std::int32_t>(kMaxRuleTestIndex));
  ASSERT_LE(study.maxSpacingFromFirstIndex, static_cast<std::int32_t>(kMaxRuleTestIndex));
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, false, prompt), 0);
  EXPECT_GT(study.totals[totals_slot::kVehicles], 1000);

  // Whoever opens it drops the damaged scheme.
  EXPECT_TRUE(DropDamagedScheme(study));
  EXPECT_EQ(study.studyScheme, nullptr);
  EXPECT_TRUE(study.schemeName.empty());
  EXPECT_FALSE(DropDamagedScheme(study));
}

}  // namespace
}  // namespace owb::trafficgen
