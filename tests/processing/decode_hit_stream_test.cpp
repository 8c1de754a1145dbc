/*
 * Tests the hit-stream decoder. ChooseHitStreamFormat turns a storage kind, a device kind and a
 * high-resolution flag into an encoding and a tick rate. DecodeHitStream walks the bytes from a
 * starting tick count and appends each hit's channel, time and record offset to a HitList.
 * Round-trip tests write hits with HitStreamBuilder in each of the four encodings and decode them
 * back. Fixed byte sequences pin down record lengths, partial count updates, the 4380-day limit,
 * status records and carry bits, and the last test checks TICK_TIME's conversions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "processing/decode_hit_stream.h"
#include "processing/hit_stream_builder.h"
#include "processing/traffic.h"

namespace owb {
namespace {

using test::HitStreamBuilder;
using test::StreamEncoding;

// Each builder encoding maps to one storage/device/resolution triple, so the decoder reads with
// the same format the builder wrote.
HitStreamFormat FormatOf(StreamEncoding e) {
  switch (e) {
    case StreamEncoding::kNibbleHigh:
      return ChooseHitStreamFormat(5, 3, true);
    case StreamEncoding::kNibbleLow:
      return ChooseHitStreamFormat(5, 2, false);
    case StreamEncoding::kEightByte:
      return ChooseHitStreamFormat(5, 8, true);
    case StreamEncoding::kFourByteCarry:
      return ChooseHitStreamFormat(3, 301, false);
  }
  // Reached only for a value outside the four listed enumerators, which yields a
  // default-constructed format.
  return {};
}

// Decodes into a fresh list. initialTicks is the count in force before the first record, which
// later records partly overwrite.
HitList Decode(StreamEncoding e, const std::vector<std::uint8_t>& bytes,
               std::uint64_t initialTicks = 0) {
  HitList hits;
  DecodeHitStream(FormatOf(e), initialTicks, bytes, hits);
  return hits;
}

TEST(ChooseHitStreamFormat, FollowsStorageAndDeviceKind) {
  struct Case {
    std::int32_t storage, device;
    bool highResolution;
    MemoryEncoding encoding;
    double rate;
  };
  // In these rows, storage 3 gives four-byte carry at 1200 ticks/s for both devices and both
  // resolutions. Device 8 gives eight-byte records at 32768 ticks/s even without high resolution.
  // Nibble rows run at 4096 ticks/s except the one high-resolution row, (4, 4), at 32768.
  const Case cases[] = {
      {3, 301, false, MemoryEncoding::kFourByteCarry, 1200},
      {3, 0, true, MemoryEncoding::kFourByteCarry, 1200},
      {5, 1, true, MemoryEncoding::kTurningMovements, 0},
      {5, 301, false, MemoryEncoding::kNone, 0},
      {4, 3, false, MemoryEncoding::kNibble, 4096},
      {5, 0, true, MemoryEncoding::kNone, 0},
      {5, 2, false, MemoryEncoding::kNibble, 4096},
      {4, 4, true, MemoryEncoding::kNibble, 32768},
      {5, 5, false, MemoryEncoding::kNibble, 4096},
      {5, 8, false, MemoryEncoding::kEightByte, 32768},
      {5, 6, true, MemoryEncoding::kNone, 0},
      {0, 3, true, MemoryEncoding::kNone, 0},
  };
  for (const Case& c : cases) {
    const HitStreamFormat f = ChooseHitStreamFormat(c.storage, c.device, c.highResolution);
    // Both messages name the storage/device pair, so a failing row can be told apart.
    EXPECT_EQ(f.encoding, c.encoding) << c.storage << "/" << c.device;
    EXPECT_EQ(f.tickRate, c.rate) << c.storage << "/" << c.device;
  }
}

class DecodeEveryEncoding : public ::testing::TestWithParam<StreamEncoding> {};

// Hits written in a format decode to the same channels and ticks, from short steps that replace
// one count byte to long quiet spells that need the longest records.
TEST_P(DecodeEveryEncoding, DecodesTheHitsItWasWritten) {
  const StreamEncoding e = GetParam();
  // The carry format takes only channels A and B, so channels 2 and 3 are swapped for 0 and 1
  // there.
  const bool twoChannels = e == StreamEncoding::kFourByteCarry;
  const std::uint64_t initial = e == StreamEncoding::kFourByteCarry ? 0 : 1000;
  // The gaps grow from 5 ticks to about 3e8 ticks, so both the shortest and the longest records
  // are exercised.
  const std::vector<std::pair<int, std::uint64_t>> hits = {
      {0, initial + 5},       {1, initial + 300},       {twoChannels ? 0 : 2, initial + 70000},
      {1, initial + 70001},   {twoChannels ? 1 : 3, initial + 9000000},
      {0, initial + 300000000}, {1, initial + 300000100},
  };
  HitStreamBuilder builder(e, initial);
  for (const auto& [channel, ticks] : hits) builder.HitAtTicks(channel, ticks);
  const HitList decoded = Decode(e, builder.bytes(), initial);
  ASSERT_EQ(decoded.size(), hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(decoded[i].channel, hits[i].first) << i;
    EXPECT_EQ(decoded[i].time.ticks, hits[i].second) << i;
    EXPECT_DOUBLE_EQ(decoded[i].time.seconds,
                     static_cast<double>(hits[i].second) / test::TickRateOf(e))
        << i;
    // fromSeconds stays 0 because these times are set from ticks, not from seconds.
    EXPECT_EQ(decoded[i].time.fromSeconds, 0);
  }
  // streamOffset is the byte where a hit's record starts, so the first hit sits at 0.
  EXPECT_EQ(decoded[0].streamOffset, 0u);
  EXPECT_GT(decoded[1].streamOffset, 0u);
}

TEST_P(DecodeEveryEncoding, ARecordRunningPastTheEndEndsDecoding) {
  const StreamEncoding e = GetParam();
  HitStreamBuilder builder(e);
  // The jump to 5,000,000 ticks makes the second record longer than one count byte. Dropping the
  // stream's final byte leaves that record cut short, and the first hit must still come out.
  builder.HitAtTicks(0, 100).HitAtTicks(1, 5000000);
  std::vector<std::uint8_t> bytes = builder.bytes();
  bytes.pop_back();
  const HitList decoded = Decode(e, bytes);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].time.ticks, 100u);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeEveryEncoding,
                         ::testing::Values(StreamEncoding::kNibbleHigh, StreamEncoding::kNibbleLow,
                                           StreamEncoding::kEightByte,
                                           StreamEncoding::kFourByteCarry));

TEST(NibbleEncoding, SixByteRecordIsOneByteOfNoiseWithoutHighResolution) {
  // 0xE1 would be a hit on A with six count bytes; low-resolution counters never write it.
  const std::vector<std::uint8_t> bytes = {0xE1, 0x92, 0x05, 0x91, 0x07, 0x00, 0x00};
  // Without high resolution, 0xE1 is skipped as a single byte. Then 92 05 is a one-byte record on
  // B at offset 1 and 91 07 one on A, and the trailing 00 00 adds no hit.
  const HitList low = Decode(StreamEncoding::kNibbleLow, bytes);
  ASSERT_EQ(low.size(), 2u);
  EXPECT_EQ(low[0].channel, 1);
  EXPECT_EQ(low[0].time.ticks, 0x05u);
  EXPECT_EQ(low[0].streamOffset, 1u);
  EXPECT_EQ(low[1].channel, 0);
  EXPECT_EQ(low[1].time.ticks, 0x07u);

  // With high resolution, 0xE1 takes the next six bytes low byte first: 92 05 91 07 00 00 gives
  // 0x0000'0791'0592.
  const HitList high = Decode(StreamEncoding::kNibbleHigh, bytes);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_EQ(high[0].channel, 0);
  EXPECT_EQ(high[0].time.ticks, 0x00000791'0592u);
}

TEST(NibbleEncoding, ChannelFiveOnlyMovesTheClock) {
  // 0x95 takes one count byte and makes no hit; the next record is 0x92 0x05.
  const HitList hits = Decode(StreamEncoding::kNibbleHigh, {0x95, 0x91, 0x92, 0x05}, 0x4400);
  // 0x95 sets the low byte of 0x4400 to 0x91, then 0x92 0x05 sets it to 0x05, so the only hit is
  // at 0x4405 and starts at byte 2.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].channel, 1);
  EXPECT_EQ(hits[0].time.ticks, 0x4405u);
  EXPECT_EQ(hits[0].streamOffset, 2u);
}

TEST(NibbleEncoding, ReplacesOnlyTheLowCountBytes) {
  // 0xA3: two bytes follow; bytes 2..5 of the count stay.
  const HitList hits =
      Decode(StreamEncoding::kNibbleHigh, {0xA3, 0x34, 0x12, 0x94, 0x99}, 0x0102'0304'0506);
  // 34 12 is read low byte first and replaces the two low bytes: 0x0102'0304'0506 becomes ...1234.
  // Then 0x94 0x99 swaps in only the lowest byte, giving ...1299.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].channel, 2);
  EXPECT_EQ(hits[0].time.ticks, 0x0102'0304'1234u);
  EXPECT_EQ(hits[1].channel, 3);
  EXPECT_EQ(hits[1].time.ticks, 0x0102'0304'1299u);
}

TEST(NibbleEncoding, ALastSingleByteIsNotRead) {
  // A record header without its count byte makes no hit, whether it stands alone or follows a
  // complete record.
  EXPECT_TRUE(Decode(StreamEncoding::kNibbleHigh, {0x91}).empty());
  EXPECT_EQ(Decode(StreamEncoding::kNibbleHigh, {0x91, 0x01, 0x91}).size(), 1u);
}

// 378,432,000 s at 32768 ticks/s is 0x0B47'3500'0000 ticks.
TEST(HitTimeLimit, ARecordBeyond4380DaysLeavesTheCountAndMakesNoHit) {
  // The six count bytes give 0x0B47'3500'0001, one tick past the limit. The count stays at
  // 0x123456, so 92 07 yields 0x123407, at offset 7 after the seven skipped bytes.
  const std::vector<std::uint8_t> beyond = {0xE1, 0x01, 0x00, 0x00, 0x35, 0x47, 0x0B,
                                            0x92, 0x07};
  const HitList hits = Decode(StreamEncoding::kNibbleHigh, beyond, 0x123456);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].channel, 1);
  EXPECT_EQ(hits[0].time.ticks, 0x123407u);
  EXPECT_EQ(hits[0].streamOffset, 7u);

  // Exactly at the limit, the record is kept: 0x0B47'3500'0000 / 32768 = 378,432,000 s, which is
  // 4380 × 86400.
  const HitList atLimit =
      Decode(StreamEncoding::kNibbleHigh, {0xE1, 0x00, 0x00, 0x00, 0x35, 0x47, 0x0B});
  ASSERT_EQ(atLimit.size(), 1u);
  EXPECT_EQ(atLimit[0].time.seconds, 378432000.0);
}

TEST(HitTimeLimit, EightByteRecordBeyondTheLimitIsSkippedWhole) {
  HitStreamBuilder builder(StreamEncoding::kEightByte);
  builder.HitAtTicks(0, 0x0B47'3500'0001).HitAtTicks(1, 77);
  // The over-limit record is stepped over as a whole block, so the next hit starts at byte 8
  // rather than byte 1.
  const HitList hits = Decode(StreamEncoding::kEightByte, builder.bytes());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].channel, 1);
  EXPECT_EQ(hits[0].streamOffset, 8u);
}

TEST(EightByteEncoding, CarriesTheAttributeByte) {
  HitStreamBuilder builder(StreamEncoding::kEightByte);
  builder.HitAtTicks(2, 10, 0x85).HitAtTicks(0, 20, 0x3F).HitAtTicks(1, 30, 0x40);
  const HitList hits = Decode(StreamEncoding::kEightByte, builder.bytes());
  ASSERT_EQ(hits.size(), 3u);
  // In these cases attribute3 holds bits 0..5 of the attribute byte (0x85 → 5, 0x40 → 0) and
  // attribute2 holds bits 6..7 (0x85 → 2, 0x3F → 0).
  EXPECT_EQ(hits[0].channel, 2);
  EXPECT_EQ(hits[0].attribute1, 0);
  EXPECT_EQ(hits[0].attribute2, 2);
  EXPECT_EQ(hits[0].attribute3, 5);
  EXPECT_EQ(hits[1].attribute2, 0);
  EXPECT_EQ(hits[1].attribute3, 0x3F);
  EXPECT_EQ(hits[2].attribute3, 0);
}

TEST(EightByteEncoding, StatusRecordsHaveTheirOwnLengthAndMakeNoHits) {
  HitStreamBuilder builder(StreamEncoding::kEightByte);
  builder.HitAtTicks(0, 10);
  // Status code 2, three blocks long: no count.
  builder.Raw({0x82, 0x30, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91});
  builder.Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Status code 1, one block, carries the count 500.
  builder.Raw({0x81, 0x10, 0xF4, 0x01, 0, 0, 0, 0});
  builder.HitAtTicks(1, 600);
  const HitList hits = Decode(StreamEncoding::kEightByte, builder.bytes());
  // The offset adds up as the hit's 8 bytes, plus the 24 bytes of the three-block status, plus the
  // 8-byte count status: 40. The 0x91 bytes inside the status record are never read as hits.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].channel, 1);
  EXPECT_EQ(hits[1].time.ticks, 600u);
  EXPECT_EQ(hits[1].streamOffset, 40u);
}

TEST(EightByteEncoding, ZeroLengthStatusRecordIsSteppedOverAsOneBlock) {
  HitStreamBuilder builder(StreamEncoding::kEightByte);
  builder.HitAtTicks(0, 10);
  builder.Raw({0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
  builder.HitAtTicks(1, 20);
  const HitList hits = Decode(StreamEncoding::kEightByte, builder.bytes());
  // A length of zero in the second byte still advances one 8-byte block, so the next hit starts at
  // 16.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].channel, 1);
  EXPECT_EQ(hits[1].streamOffset, 16u);
}

TEST(FourByteCarryEncoding, CountContinuesFromTheSegmentsInitialTicks) {
  // A later day starts from the ticks in force at its midnight; a two-byte record gives only the
  // low 14 bits of the count.
  const std::uint64_t midnight = 86400ull * 1200 * 3;
  HitStreamBuilder builder(StreamEncoding::kFourByteCarry, midnight);
  builder.HitAtTicks(0, midnight + 3).HitAtTicks(1, midnight + 3 + 1200);
  const std::vector<std::uint8_t>& bytes = builder.bytes();
  const HitList hits = Decode(StreamEncoding::kFourByteCarry, bytes, midnight);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].time.ticks, midnight + 3);
  EXPECT_DOUBLE_EQ(hits[0].time.seconds, 3 * 86400.0 + 3.0 / 1200);
  EXPECT_EQ(hits[1].channel, 1);
}

TEST(FourByteCarryEncoding, BitsOfTheSecondCountByteCarryOver) {
  // s0 = 0x05 (A, byte 1 bits 0..5 = 5), s1 = 0x10: bits 6..7 of byte 1 and the bytes above stay.
  const HitList hits = Decode(StreamEncoding::kFourByteCarry, {0x05, 0x10}, 0x0012'C0FF);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].time.ticks, 0x0012'C510u);
  // s0 = 0xC1 (B, a third byte follows), s2 = 0x7E: byte 1 bits 6..7 = 2, byte 2 bits 0..4 = 31.
  const HitList longer = Decode(StreamEncoding::kFourByteCarry, {0xC1, 0x22, 0x7E}, 0x0AE0'0000);
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].channel, 1);
  EXPECT_EQ(longer[0].time.ticks, 0x0AFF'8122u);
}

TEST(TickTime, SecondsFollowTheTicksAndTheRate) {
  TICK_TIME t;
  const std::uint8_t bytes[6] = {0x00, 0x80, 0x01, 0, 0, 0};
  // Reading 3 bytes low first gives 0x018000 = 98304 ticks, which is 3 s at 32768 ticks/s. Reading
  // only 2 gives 0x8000, which is 1 s at the default rate.
  t.SetFromTickBytes(bytes, 3, 32768);
  EXPECT_EQ(t.ticks, 0x18000u);
  EXPECT_EQ(t.seconds, 3.0);
  t.SetFromTickBytes(bytes, 2, 0);  // an unset rate counts 1/32768 s
  EXPECT_EQ(t.seconds, 1.0);
  EXPECT_EQ(t.TickBytes()[1], 0x80);
  // Setting from seconds clears the tick count and raises fromSeconds instead.
  t.SetFromSeconds(2.5);
  EXPECT_EQ(t.ticks, 0u);
  EXPECT_EQ(t.fromSeconds, 1);
}

}  // namespace
}  // namespace owb
