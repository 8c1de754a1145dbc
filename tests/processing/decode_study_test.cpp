/*
 * Checks that DecodeStudy turns raw device memory into day segments, totals, minute bins and
 * warning prompts, for each stream encoding the HitStreamBuilder fixture can write. Each test
 * builds a byte stream, loads it into a DeviceData with Load, and calls DecodeStudy with an
 * interactive flag and a DefaultAnswerPrompt that records what it was asked. Some tests also pass
 * a DecodeCounts to read back the corrupted bytes and backward steps. The last test checks
 * FindFirstDataTime on bin lists built by BinsWithHits, whose emptyAfter gaps match the minutes
 * left out between bins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/decode_study.h"
#include "processing/study_fixture.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::HitStreamBuilder;
using test::StreamEncoding;

// Year and month are fixed to March 2024, so tests vary only the day and time; each part is cast
// to std::uint8_t before FromParts.
QVDateTime DayAt(int day, int hour, int minute, int second) {
  return QVDateTime::FromParts(2024, 3, static_cast<std::uint8_t>(day),
                               static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                               static_cast<std::uint8_t>(second));
}

// The study start is stored in its packed form, and the memory, taken by value, is moved into
// rawMemory after the fixture setup has run.
void Load(DeviceData& study, StreamEncoding encoding, const LAYOUT_DATA& layout, QVDateTime start,
          std::vector<std::uint8_t> memory) {
  test::SetUpStudy(study, encoding, layout);
  study.status.studyStart = start.ToPacked();
  study.rawMemory = std::move(memory);
}

// Gathers each chunk's start so that a whole segmentation can be compared in one expectation.
std::vector<QVDateTime> SegmentStarts(const DeviceData& study) {
  std::vector<QVDateTime> starts;
  for (const MEMORY_CHUNK_LLIST& c : study.derived.chunks) starts.push_back(c.start);
  return starts;
}

class DecodeEveryEncoding : public ::testing::TestWithParam<StreamEncoding> {};

TEST_P(DecodeEveryEncoding, CutsThreeCalendarDaysIntoThreeSegments) {
  const StreamEncoding e = GetParam();
  // Study from 5 March 22:00: hits at 23:00 on the 5th, 01:00 on the 6th, 01:00 on the 7th.
  HitStreamBuilder memory(e);
  // Times are seconds from the 22:00 start: 3600 s is 23:00, 3·3600 s crosses midnight to 01:00,
  // and 27·3600 s is a day after that.
  memory.Hit(0, 3600.0).Hit(0, 3 * 3600.0).Hit(0, 27 * 3600.0);
  DeviceData study;
  Load(study, e, test::OneLanePair(300), DayAt(5, 22, 0, 0), memory.bytes());
  DefaultAnswerPrompt prompt;
  DecodeCounts counts;
  ASSERT_EQ(DecodeStudy(study, true, prompt, &counts), 0);

  // Segments begin at the study start and then at each midnight crossed, not at the first hit of
  // each day.
  EXPECT_EQ(SegmentStarts(study),
            (std::vector<QVDateTime>{DayAt(5, 22, 0, 0), DayAt(6, 0, 0, 0), DayAt(7, 0, 0, 0)}));
  const auto& chunks = study.derived.chunks;
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].offset, 0u);
  // The first segment's start ticks are all zero because its clock begins at the study start
  // itself.
  EXPECT_EQ(chunks[0].startTicks, (std::array<std::uint8_t, 6>{}));
  // The last segment ends exactly at the end of memory, so no byte falls outside a segment.
  EXPECT_EQ(chunks[2].offset + static_cast<std::uint32_t>(chunks[2].size), memory.bytes().size());
  // A later segment starts with the ticks of its first record.
  TICK_TIME second;
  // Reading the second segment's six tick bytes at the encoding's rate gives 10800 s. This is the
  // 01:00 hit measured from the 22:00 start, so the ticks keep running across midnight.
  second.SetFromTickBytes(chunks[1].startTicks.data(), 6, test::TickRateOf(e));
  EXPECT_NEAR(second.seconds, 3 * 3600.0, 0.001);
  EXPECT_EQ(counts.corruptedBytes, 0);
  EXPECT_EQ(counts.backwardSteps, 0);
  EXPECT_TRUE(prompt.asked.empty());
  // Every hit decoded in its own day, binned at its own minute.
  EXPECT_EQ(study.totals[totals_slot::HitsDecoded(0)], 3);
  ASSERT_EQ(study.derived.binnedData.size(), 4u);  // the first bin at the study start, then 3
  // Bins 1 to 3 hold one hit each, so index 3 is the 01:00 hit on the 7th.
  EXPECT_EQ(study.derived.binnedData[3].binStart, DayAt(7, 1, 0, 0));
  EXPECT_EQ(study.derived.binnedData[3][bin_slot::Hits(0)], 1);
}

// All four encodings decode the same hits, so one expectation covers every stream format.
INSTANTIATE_TEST_SUITE_P(Formats, DecodeEveryEncoding,
                         ::testing::Values(StreamEncoding::kNibbleHigh, StreamEncoding::kNibbleLow,
                                           StreamEncoding::kEightByte,
                                           StreamEncoding::kFourByteCarry));

TEST(DecodeStudy, ARecordAtExactlyMidnightOpensTheNewDay) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  memory.Hit(0, 30.0);
  // The stream's length before the second hit is the offset at which that record starts.
  const std::size_t midnightRecord = memory.bytes().size();
  memory.Hit(0, 60.0);
  DeviceData study;
  // The start is 23:59:00, so the first hit lands at 23:59:30 and the second at exactly 00:00:00
  // on the 6th.
  Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 23, 59, 0),
       memory.bytes());
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, false, prompt), 0);
  ASSERT_EQ(study.derived.chunks.size(), 2u);
  EXPECT_EQ(study.derived.chunks[1].start, DayAt(6, 0, 0, 0));
  // The new segment starts at the midnight record itself, so a record at 00:00:00 belongs to the
  // new day.
  EXPECT_EQ(study.derived.chunks[1].offset, midnightRecord);
}

TEST(DecodeStudy, ARecordFiveThousandDaysOnIsOneCorruptedByteAndLeavesTheClock) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  memory.Hit(0, 10.0);
  // A six-byte clock record whose count lies 5048 days on. Read again from its second byte, the
  // rest are three one-byte clock records that only touch the low byte of the count.
  memory.Raw({0xE0, 0x90, 0x00, 0x90, 0x00, 0x90, 0x0D});
  memory.Hit(0, 20.0);
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 8, 0, 0),
       memory.bytes());
  DefaultAnswerPrompt prompt;
  DecodeCounts counts;
  ASSERT_EQ(DecodeStudy(study, false, prompt, &counts), 0);
  // Rejecting the far-off record costs one byte. The bytes that follow are read again as records
  // that leave the clock in the same day, so both hits and a single segment remain.
  EXPECT_EQ(counts.corruptedBytes, 1);
  EXPECT_EQ(counts.backwardSteps, 0);
  EXPECT_EQ(study.derived.chunks.size(), 1u);
  EXPECT_EQ(study.totals[totals_slot::HitsDecoded(0)], 2);
  EXPECT_TRUE(prompt.asked.empty());  // no warnings asked for
}

TEST(DecodeStudy, WarnsOnceAboutCorruptionBeforeBackwardSteps) {
  struct Case {
    const char* name;
    bool corrupt;
    bool backward;
    std::string text;
  };
  // The advice follows each warning sentence and is matched verbatim.
  const std::string advice =
      "\r\n\r\nThis can occassionally happen when the flash memory loses a bit in it's stored "
      "data.\r\n\r\n";
  const Case cases[] = {
      {"corrupt and backward", true, true,
       "WARNING:  This data has 1 bytes of corrupted data (4.76% of total bytes)!" + advice},
      {"backward only", false, true,
       "WARNING:  The timestamps went backwards in time one (or more) times." + advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
    // 0x9n records of one count byte: 2 bytes each.
    memory.Raw({0x91, 0x40}).Raw({0x91, 0x80});
    // Only this case adds the record that makes the timestamps step back.
    if (c.backward) memory.Raw({0x91, 0x10});
    if (c.corrupt) memory.Raw({0x05});
    while (memory.bytes().size() < 20) memory.Raw({0x90, 0xF0});  // 21 bytes with the bad one
    DeviceData study;
    Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 8, 0, 0),
         memory.bytes());
    DefaultAnswerPrompt prompt;
    ASSERT_EQ(DecodeStudy(study, true, prompt), 0);
    // Both cases expect exactly one prompt with one title; when corruption and backward steps both
    // occur, the text covers only the corruption.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].title, "WARNING: Corrupted data encountered!");
    // Only the prefix is pinned, and the next line checks that more text follows it.
    EXPECT_EQ(prompt.asked[0].text.substr(0, c.text.size()), c.text);
    EXPECT_GT(prompt.asked[0].text.size(), c.text.size());  // followed by the advice
  }
}

// Lane 1 counts on A minus C, lane 2 on B minus D.
LAYOUT_DATA ShortLongLayout() {
  LAYOUT_DATA layout;
  layout.hoseCount = 4;
  layout.laneCount = 2;
  // Hose numbers are one-based: hoses 1 and 3 are channels A and C (hit channels 0 and 2), and
  // hoses 2 and 4 are B and D.
  for (int h = 0; h < 4; ++h) layout.hoses[h].enabled = 1;
  layout.lanes[0].enabled = 1;
  layout.lanes[0].hoseA = 1;
  layout.lanes[0].hoseC = 3;
  layout.lanes[1].enabled = 1;
  layout.lanes[1].hoseA = 2;
  layout.lanes[1].hoseC = 4;
  return layout;
}

TEST(DecodeStudy, WarnsOncePerShortLongLaneWhoseShortHoseSawMore) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  double t = 5.0;
  // Each hit lands one second after the previous one, so the stream stays in time order across
  // channels.
  auto hits = [&](int channel, int n) {
    for (int i = 0; i < n; ++i) memory.Hit(channel, t += 1.0);
  };
  hits(0, 2);  // A
  hits(2, 5);  // C: more than A
  hits(1, 3);  // B
  hits(3, 6);  // D: more than B
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, ShortLongLayout(), DayAt(5, 8, 0, 0), memory.bytes());
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, true, prompt), 0);
  // C has 5 hits against A's 2, and D has 6 against B's 3, so each lane gives one prompt, in lane
  // order.
  ASSERT_EQ(prompt.asked.size(), 2u);
  for (const auto& asked : prompt.asked) EXPECT_EQ(asked.title, "Invalid short/long setup!");
  EXPECT_EQ(prompt.asked[0].text,
            "The hose on channel C has more hits than the hose on channel A.\r\n\r\nPlease check "
            "your hose setup to make sure it is correct.");
  // 63 is the length of the first sentence, so the rest of this message is left unchecked.
  EXPECT_EQ(prompt.asked[1].text.substr(0, 63),
            "The hose on channel D has more hits than the hose on channel B.");

  // A fresh DeviceData decodes the same bytes non-interactively, and nothing is asked.
  DeviceData quiet;
  Load(quiet, StreamEncoding::kNibbleHigh, ShortLongLayout(), DayAt(5, 8, 0, 0), memory.bytes());
  DefaultAnswerPrompt batch;
  ASSERT_EQ(DecodeStudy(quiet, false, batch), 0);
  EXPECT_TRUE(batch.asked.empty());
}

TEST(DecodeStudy, CountOnlyIntervalsCarryTheFractionOfAVehicle) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  for (double t : {10.0, 20.0, 30.0, 70.0, 80.0, 90.0}) memory.Hit(0, t);
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLaneAOnly(), DayAt(5, 8, 0, 0), memory.bytes());
  // With a factor of 2, minute 0's three axles make 1.5 vehicles. The bin records 1 and carries
  // 0.5 into minute 1, where 1.5 + 0.5 makes 2. This gives 3 in total, which is 6 axles / 2.
  study.processing.axleFactors.fill(2.0f);
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, true, prompt), 0);
  const BinList& bins = study.derived.binnedData;
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0][bin_slot::LaneVehicles(1)], 1);
  EXPECT_EQ(bins[1][bin_slot::LaneVehicles(1)], 2);
  EXPECT_EQ(bins[0][bin_slot::LaneAxles(1)], 3);
  EXPECT_EQ(study.totals[totals_slot::kVehicles], 3);
  EXPECT_EQ(study.totals[totals_slot::LaneVehicles(1)], 3);
}

TEST(DecodeStudy, CountOnlyUsesTheAxleFactorOfTheIntervalsDay) {
  // 5 March 2024 is a Tuesday (factor index 2).
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  for (double t : {10.0, 20.0, 30.0, 40.0}) memory.Hit(0, t);
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLaneAOnly(), DayAt(5, 8, 0, 0), memory.bytes());
  study.processing.axleFactors.fill(2.0f);
  // Four axles divided by Tuesday's factor of 4 give the one vehicle; the other days' factor of 2
  // would give 2.
  study.processing.axleFactors[2] = 4.0f;
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, false, prompt), 0);
  EXPECT_EQ(study.derived.binnedData[0][bin_slot::LaneVehicles(1)], 1);
}

TEST(DecodeStudy, TheTurningMovementCounterHasNoSegmentsAndNoWarnings) {
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 8, 0, 0),
       {0x05, 0x06, 0x91, 0x10, 0x07});
  // Setting deviceKind after Load selects the turning-movement path. It makes no segments, asks
  // nothing even interactively, leaves bytesScanned at -1 and clears both flags.
  study.identity.deviceKind = 1;
  DefaultAnswerPrompt prompt;
  DecodeCounts counts;
  ASSERT_EQ(DecodeStudy(study, true, prompt, &counts), 0);
  EXPECT_TRUE(study.derived.chunks.empty());
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(counts.bytesScanned, -1);
  EXPECT_EQ(study.removeDwells, 0);
  EXPECT_EQ(study.highResolution, 0);
}

TEST(DecodeStudy, AnUnknownStorageKindDecodesNothing) {
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 8, 0, 0), {0x91, 0x10});
  // This storage kind makes DecodeStudy return -1 before any segment is made.
  study.identity.storageKind = 7;
  DefaultAnswerPrompt prompt;
  EXPECT_EQ(DecodeStudy(study, true, prompt), -1);
  EXPECT_TRUE(study.derived.chunks.empty());
}

TEST(DecodeStudy, CountsTheKeptHitsNoVehicleUsed) {
  HitStreamBuilder memory(StreamEncoding::kNibbleHigh);
  // The channel-1 hit comes 20 ms after the first channel-0 hit, and channel 2 lies outside the
  // lane.
  memory.Hit(0, 10.0).Hit(1, 10.02).Hit(0, 30.0).Hit(2, 31.0);
  DeviceData study;
  Load(study, StreamEncoding::kNibbleHigh, test::OneLanePair(300), DayAt(5, 8, 0, 0),
       memory.bytes());
  DefaultAnswerPrompt prompt;
  ASSERT_EQ(DecodeStudy(study, false, prompt), 0);
  // Only the lane's A and B channels count; channel C is not a lane hose.
  const COUNTER_DATA& totals = study.totals;
  const std::int32_t kept = totals[totals_slot::HitsKept(0)] + totals[totals_slot::HitsKept(1)];
  // Unused hits are the kept hits minus those that some vehicle used, however many vehicles
  // matching produced.
  EXPECT_EQ(totals[totals_slot::kUnusedHits], kept - totals[totals_slot::kUsedHits]);
  EXPECT_EQ(kept, 3);
}

// Builds bins on 5 March at the given minutes of the day, with hits only in channel slot 1. Each
// earlier bin's emptyAfter is the number of missing minutes before the next bin; for example,
// minutes 1 and 3 give 1.
BinList BinsWithHits(const std::vector<std::pair<int, int>>& minutesAndHits) {
  BinList bins;
  for (const auto& [minute, hits] : minutesAndHits) {
    if (!bins.empty()) {
      bins.back().emptyAfter =
          minute - static_cast<int>((bins.back().binStart.value() / QVDateTime::kMinute) % 1440) -
          1;
    }
    BINNED_DATA& bin = bins.Append(QVDateTime(DayAt(5, 0, 0, 0).value() + minute * QVDateTime::kMinute), 0, 0);
    bin[bin_slot::Hits(1)] = hits;
  }
  return bins;
}

TEST(FindFirstDataTime, TakesTheStartOfTheFirstThreeBusyMinutesInARow) {
  const QVDateTime start = DayAt(5, 0, 0, 0);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> bins;
    QVDateTime expected;
  };
  // In these cases a minute with 4 or more hits counts as busy and one with 3 does not, as the
  // first case shows.
  const Case cases[] = {
      {"two, a quiet one, then three", {{0, 5}, {1, 4}, {2, 3}, {3, 9}, {4, 4}, {5, 7}},
       DayAt(5, 0, 3, 0)},
      {"an empty minute breaks the run", {{0, 5}, {1, 5}, {3, 5}, {4, 5}, {5, 5}}, DayAt(5, 0, 3, 0)},
      {"no run of three", {{0, 5}, {1, 5}, {2, 1}, {3, 5}}, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindFirstDataTime(BinsWithHits(c.bins), 2, start), c.expected);
  }
  // Only the first hoseCount channels count.
  EXPECT_EQ(FindFirstDataTime(BinsWithHits({{0, 5}, {1, 5}, {2, 5}}), 1, start), start);
}

}  // namespace
}  // namespace owb
