// The generated memory, read back by an independent walk of the records, carries exactly the
// generated hits, in every format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/generator_fixtures.h"
#include "tools/hit_stream_walk.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

using test::StreamFormat;

StreamFormat WalkFormat(MemoryFormat f) {
  switch (f) {
    case MemoryFormat::NibbleHigh: return StreamFormat::NibbleHigh;
    case MemoryFormat::NibbleLow: return StreamFormat::NibbleLow;
    case MemoryFormat::EightByte: return StreamFormat::EightByte;
    case MemoryFormat::Carry: return StreamFormat::Carry;
  }
  return StreamFormat::NibbleHigh;
}

std::vector<StreamHit> HitsOf(const test::Walk& walk) {
  std::vector<StreamHit> hits;
  for (const test::WalkedRecord& r : walk.records) {
    if (r.hit) hits.push_back({r.ticks, r.channel, r.attribute});
  }
  return hits;
}

class EveryFormat : public ::testing::TestWithParam<MemoryFormat> {};

TEST_P(EveryFormat, WalkedMemoryHoldsExactlyTheGeneratedHits) {
  const Scenario scenario = test::BusyScenario(GetParam());
  const GeneratedTraffic g = GenerateTraffic(scenario, test::TwoWayPairLayout());
  ASSERT_GT(g.hits.size(), 20000u);

  const test::Walk walk = test::WalkStream(g.memory, WalkFormat(GetParam()));
  EXPECT_EQ(walk.skippedBytes, 0);
  const std::vector<StreamHit> decoded = HitsOf(walk);
  const std::vector<StreamHit> expected = StreamHitsOf(g.hits, GetParam());
  ASSERT_EQ(decoded.size(), g.hits.size());
  EXPECT_TRUE(decoded == expected);

  // Every decoded time lies within half a tick of the generated time.
  const double rate = InfoOf(GetParam()).tickRate;
  double worst = 0.0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    ASSERT_EQ(decoded[i].channel, g.hits[i].channel);
    worst = std::max(worst, std::fabs(static_cast<double>(decoded[i].ticks) / rate - g.hits[i].seconds));
  }
  EXPECT_LE(worst, 0.5 / rate + 1e-9);
}

TEST_P(EveryFormat, ClockAndStatusRecordsSitOnTheCountersHoursAndMidnights) {
  Scenario scenario = test::BusyScenario(GetParam(), 3);
  scenario.start = QVDateTime::FromParts(2025, 3, 3, 9, 30, 0);
  const GeneratedTraffic g = GenerateTraffic(scenario, test::TwoWayPairLayout());
  const double rate = InfoOf(GetParam()).tickRate;
  std::vector<double> clocks;
  std::vector<double> reports;
  std::uint64_t previous = 0;
  for (const test::WalkedRecord& r : test::WalkStream(g.memory, WalkFormat(GetParam())).records) {
    EXPECT_GE(r.ticks, previous) << "at offset " << r.offset;
    previous = r.ticks;
    if (r.hit) continue;
    if (r.status == 3) {
      reports.push_back(static_cast<double>(r.ticks) / rate);
    } else {
      clocks.push_back(static_cast<double>(r.ticks) / rate);
    }
  }
  if (GetParam() == MemoryFormat::Carry) {
    // Every record of the carry encoding is a hit.
    EXPECT_TRUE(clocks.empty());
    return;
  }
  // 09:30 start: the first mark at 10:00, then every hour up to the end of the third day.
  ASSERT_EQ(clocks.size(), 72u);
  EXPECT_DOUBLE_EQ(clocks.front(), 1800.0);
  EXPECT_DOUBLE_EQ(clocks.back(), 1800.0 + 71 * 3600.0);
  if (GetParam() == MemoryFormat::EightByte) {
    // Midnight battery reports leave the count where the midnight clock mark put it.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_DOUBLE_EQ(reports[0], 14.5 * 3600.0);
  }
}

TEST_P(EveryFormat, EachDayDecodedFromItsInitialTicksGivesTheDaysHits) {
  // The decoder starts every day segment from the running count of its first record; the
  // encoders write only the bytes that changed, so a day's first record may be short.
  const Scenario scenario = test::BusyScenario(GetParam(), 4);
  const GeneratedTraffic g = GenerateTraffic(scenario, test::TwoWayPairLayout());
  const StreamFormat f = WalkFormat(GetParam());
  const auto days = test::SplitIntoDays(g.memory, f, 9.5 * 3600.0);
  ASSERT_EQ(days.size(), 5u);  // the fourth day ends at 09:30 of a fifth calendar day

  std::vector<StreamHit> fromSegments;
  for (const test::DaySegment& d : days) {
    const auto part = std::span(g.memory).subspan(d.offset, d.size);
    for (const StreamHit& h : HitsOf(test::WalkStream(part, f, d.startTicks))) fromSegments.push_back(h);
  }
  EXPECT_TRUE(fromSegments == StreamHitsOf(g.hits, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(MemoryFormat::NibbleHigh, MemoryFormat::NibbleLow,
                                           MemoryFormat::EightByte, MemoryFormat::Carry),
                         [](const auto& info) {
                           std::string name = InfoOf(info.param).name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(CarryEncoding, LaterDaysReadFromZeroLandNearTheStudyStart) {
  // Read from a count of 0, the short first records of later days would decode to times within
  // the first hours of the study: the running count must start from the day's initial ticks.
  const Scenario scenario = test::BusyScenario(MemoryFormat::Carry, 3);
  const GeneratedTraffic g = GenerateTraffic(scenario, test::TwoWayPairLayout());
  const auto days = test::SplitIntoDays(g.memory, StreamFormat::Carry, 9.5 * 3600.0);
  ASSERT_GE(days.size(), 3u);
  const test::DaySegment& d = days[2];
  const auto part = std::span(g.memory).subspan(d.offset, d.size);
  const auto fromZero = HitsOf(test::WalkStream(part, StreamFormat::Carry, 0));
  const auto fromStart = HitsOf(test::WalkStream(part, StreamFormat::Carry, d.startTicks));
  ASSERT_FALSE(fromZero.empty());
  EXPECT_LT(static_cast<double>(fromZero.front().ticks) / 1200.0, 86400.0);
  EXPECT_GT(static_cast<double>(fromStart.front().ticks) / 1200.0, 86400.0 + 14.5 * 3600.0 - 1.0);
}

TEST(MemoryFormats, CarryTheSameHitsWithinEachTickResolution) {
  std::vector<std::vector<StreamHit>> perFormat;
  std::vector<double> rates;
  for (MemoryFormat f : {MemoryFormat::NibbleHigh, MemoryFormat::NibbleLow, MemoryFormat::EightByte,
                         MemoryFormat::Carry}) {
    const GeneratedTraffic g = GenerateTraffic(test::BusyScenario(f), test::TwoWayPairLayout());
    perFormat.push_back(HitsOf(test::WalkStream(g.memory, WalkFormat(f))));
    rates.push_back(InfoOf(f).tickRate);
  }
  for (std::size_t f = 1; f < perFormat.size(); ++f) {
    ASSERT_EQ(perFormat[f].size(), perFormat[0].size());
    // Rounded times may swap hits on different channels only when they fall on one tick;
    // compare each channel's own sequence.
    for (std::uint8_t c = 0; c < 2; ++c) {
      std::vector<double> a, b;
      for (const StreamHit& h : perFormat[0]) {
        if (h.channel == c) a.push_back(static_cast<double>(h.ticks) / rates[0]);
      }
      for (const StreamHit& h : perFormat[f]) {
        if (h.channel == c) b.push_back(static_cast<double>(h.ticks) / rates[f]);
      }
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_LE(std::fabs(a[i] - b[i]), 0.5 / rates[0] + 0.5 / rates[f] + 1e-9) << "format " << f << " hit " << i;
      }
    }
  }
}

TEST(NibbleEncoding, WritesOnlyTheLowBytesThatChanged) {
  const std::vector<StreamHit> hits = {
      {0x000010, 0, 0}, {0x000120, 1, 0}, {0x010120, 0, 0}, {0x010120, 3, 0}, {0x0100000000ULL, 1, 0}};
  const std::vector<std::uint64_t> marks = {0x020000};
  const std::vector<std::uint8_t> expected = {
      0x91, 0x10,                          // A, byte 0
      0xA2, 0x20, 0x01,                    // B, bytes 0..1
      0xB1, 0x20, 0x01, 0x01,              // A, bytes 0..2
      0x94, 0x20,                          // D on the same tick
      0xE0, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // clock record, whole count
      0xD2, 0x00, 0x00, 0x00, 0x00, 0x01,  // B, bytes 0..4
  };
  EXPECT_EQ(EncodeNibble(hits, true, marks), expected);
  // Without high resolution the clock record carries five bytes (0xE is unknown there).
  const std::vector<std::uint8_t> low = EncodeNibble(std::vector<StreamHit>{{0x05, 0, 0}}, false,
                                                     std::vector<std::uint64_t>{0x03});
  EXPECT_EQ(low, (std::vector<std::uint8_t>{0xD0, 0x03, 0, 0, 0, 0, 0x91, 0x05}));
}

TEST(CarryEncoding, RecordLengthFollowsTheHighestChangedBit) {
  const std::vector<StreamHit> hits = {
      {0x00001234, 0, 0},  // bits 8..13 only: two bytes
      {0x00005234, 1, 0},  // bit 14 changes: three bytes
      {0x00405234, 0, 0},  // bit 22: four bytes
      {0x10405234, 1, 0},  // bit 28: five bytes
      {0x10405235, 1, 0},
  };
  const std::vector<std::uint8_t> expected = {
      0x12, 0x34,
      0xD2, 0x34, 0x01,
      0x92, 0x34, 0x81, 0x02,
      0xD2, 0x34, 0x81, 0x82, 0x01,
      0x52, 0x35,
  };
  EXPECT_EQ(EncodeCarry(hits), expected);
}

TEST(EightByteEncoding, HitRecordsCarryChannelAttributeAndWholeCount) {
  const std::vector<StreamHit> hits = {{0x0123456789ABULL, 1, 0xA5}};
  const std::vector<std::uint8_t> bytes = EncodeEightByte(hits, std::vector<std::uint64_t>{0x10},
                                                          std::vector<std::uint64_t>{0x10});
  const std::vector<std::uint8_t> expected = {
      0x81, 0x10, 0x10, 0, 0, 0, 0, 0,                    // clock mark
      0x82, 0x20, 0x00, 0x05, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // battery report
      0x01, 0xA5, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,     // hit on B
  };
  EXPECT_EQ(bytes, expected);
}

TEST(CorruptBytes, OverwritesExactlyTheListedBytes) {
  Scenario scenario = test::BusyScenario(MemoryFormat::NibbleHigh, 1);
  const GeneratedTraffic clean = GenerateTraffic(scenario, test::TwoWayPairLayout());
  scenario.corruptBytes = 25;
  const GeneratedTraffic damaged = GenerateTraffic(scenario, test::TwoWayPairLayout());
  ASSERT_EQ(clean.memory.size(), damaged.memory.size());
  std::vector<std::int64_t> changed;
  for (std::size_t i = 0; i < clean.memory.size(); ++i) {
    if (clean.memory[i] != damaged.memory[i]) changed.push_back(static_cast<std::int64_t>(i));
  }
  std::vector<std::int64_t> listed;
  for (const Fault& f : damaged.faults) {
    if (f.kind != FaultKind::Corrupt) continue;
    listed.push_back(f.offset);
    EXPECT_EQ(clean.memory[static_cast<std::size_t>(f.offset)], f.before);
    EXPECT_EQ(damaged.memory[static_cast<std::size_t>(f.offset)], f.after);
  }
  EXPECT_EQ(changed.size(), 25u);
  EXPECT_EQ(changed, listed);
  // The traffic itself is the same: corruption draws from its own stream.
  EXPECT_EQ(clean.hits.size(), damaged.hits.size());
}

TEST(Generation, SameSeedSameBytesOtherSeedOtherTraffic) {
  const Scenario scenario = test::BusyScenario(MemoryFormat::EightByte, 1);
  const GeneratedTraffic a = GenerateTraffic(scenario, test::TwoWayPairLayout());
  const GeneratedTraffic b = GenerateTraffic(scenario, test::TwoWayPairLayout());
  EXPECT_EQ(a.memory, b.memory);
  // Large studies skip keeping the hits; the memory stays the same.
  const GeneratedTraffic streamed = GenerateTraffic(scenario, test::TwoWayPairLayout(), false);
  EXPECT_EQ(streamed.memory, a.memory);
  EXPECT_TRUE(streamed.hits.empty());
  EXPECT_EQ(streamed.hitCount, a.hits.size());
  Scenario other = scenario;
  other.seed = 43;
  EXPECT_NE(GenerateTraffic(other, test::TwoWayPairLayout()).memory, a.memory);
}

}  // namespace
}  // namespace owb::trafficgen
