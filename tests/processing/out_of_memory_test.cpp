// Running out of memory while a study is processed is a failure, never a quiet study with few
// vehicles: the run stops, says so, and keeps nothing of what it built.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "processing/decode_study.h"
#include "processing/process_study.h"
#include "processing/study_fixture.h"
#include "support/failing_allocations.h"

namespace owb {
namespace {

using test::HitStreamBuilder;
using test::StreamEncoding;

// Three days with a pair of hits (one vehicle) every hour.
void LoadThreeDays(DeviceData& study) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  for (int hour = 1; hour < 72; ++hour) {
    const double t = hour * 3600.0;
    memory.Hit(0, t).Hit(1, t + 0.1).Hit(0, t + 0.3).Hit(1, t + 0.4);
  }
  test::SetUpStudy(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300));
  study.status.studyStart = QVDateTime::FromParts(2024, 3, 5, 0, 0, 0).ToPacked();
  study.rawMemory = memory.bytes();
}

TEST(OutOfMemory, ProcessingASegmentFailsAndGivesItsListsBack) {
  DeviceData study;
  LoadThreeDays(study);
  HitStreamBuilder segment(StreamEncoding::kNibbleHigh);
  segment.Hit(0, 10.0).Hit(1, 10.1);
  const std::vector<std::uint8_t> bytes = segment.bytes();
  COUNTER_DATA totals;
  int result = 0;
  std::size_t refused = 0;
  {
    test::FailingAllocations noMemory(1);
    result = ProcessStudy(study, &totals, false, true, study.startTime, {},
                          static_cast<std::int32_t>(bytes.size()), bytes.data());
    refused = noMemory.refused();
  }
  EXPECT_EQ(result, kProcessingOutOfMemory);
  EXPECT_GT(refused, 0u);
  EXPECT_EQ(study.processed, 0);
  EXPECT_TRUE(study.derived.decodedHits.empty());
  EXPECT_TRUE(study.derived.binnedData.empty());
}

// Memory runs out after the first day: the run ends there, and neither the first day's bins nor
// its vehicles are left to pass for the whole study.
TEST(OutOfMemory, DecodingStopsAndClearsWhatItBuilt) {
  DeviceData study;
  LoadThreeDays(study);
  DefaultAnswerPrompt prompt;
  DecodeCounts counts;
  int segments = 0;
  std::optional<test::FailingAllocations> noMemory;
  const int result = DecodeStudy(study, true, prompt, &counts, [&](const DeviceData&) {
    if (++segments == 1) noMemory.emplace(1);
  });
  const std::size_t refused = noMemory ? noMemory->refused() : 0;
  noMemory.reset();

  EXPECT_EQ(result, kDecodeOutOfMemory);
  EXPECT_GT(refused, 0u);
  EXPECT_EQ(segments, 1);
  EXPECT_TRUE(counts.outOfMemory);
  EXPECT_EQ(study.processed, 0);
  EXPECT_TRUE(study.derived.binnedData.empty());
  EXPECT_TRUE(study.derived.chunks.empty());
  EXPECT_EQ(study.totals[totals_slot::kVehicles], 0);

  // With memory again the same study decodes whole.
  DeviceData again;
  LoadThreeDays(again);
  ASSERT_EQ(DecodeStudy(again, true, prompt, &counts), 0);
  EXPECT_EQ(again.derived.chunks.size(), 3u);
  EXPECT_EQ(again.processed, 1);
}

}  // namespace
}  // namespace owb
