/*
 * Walks counter memory record by record in four formats for the tests. WalkStream picks the reader
 * for the format. Each reader decodes one record at an offset against the running tick count and
 * reports the record's length, and WalkStream advances by that length, or by one byte when nothing
 * fits. SplitIntoDays walks once and cuts where record times cross midnight, keeping each
 * segment's first running count so the segment can be walked on its own.
 */
#include "tools/hit_stream_walk.h"

namespace owb::test {
namespace {

constexpr double kLatestSeconds = 378432000.0;  // 4380 days: later times are corrupt

// High nibble 9..D means 1..5 following bytes, and E means 6 only at high resolution; each
// following byte replaces one byte of the running count, lowest first. Example: A2 20 01 puts 0x20
// and 0x01 into bytes 0 and 1 and, with low nibble 2, is a hit on channel B.
bool NibbleRecord(std::span<const std::uint8_t> b, std::size_t at, bool highRes, std::uint64_t& ticks,
                  WalkedRecord& r) {
  const int high = b[at] >> 4;
  const int low = b[at] & 0x0F;
  int follow = 0;
  if (high >= 0x9 && high <= 0xD) follow = high - 0x8;
  if (high == 0xE && highRes) follow = 6;
  if (follow == 0) return false;
  if (at + 1 + follow > b.size()) return false;
  std::uint64_t t = ticks;
  for (int i = 0; i < follow; ++i) {
    t &= ~(0xFFULL << (8 * i));
    t |= static_cast<std::uint64_t>(b[at + 1 + i]) << (8 * i);
  }
  r.length = 1 + follow;
  r.ticks = t;
  r.hit = low >= 1 && low <= 4;
  r.channel = static_cast<std::uint8_t>(r.hit ? low - 1 : 0);
  return true;
}

bool EightByteRecord(std::span<const std::uint8_t> b, std::size_t at, std::uint64_t ticks, WalkedRecord& r) {
  const std::uint8_t first = b[at];
  const std::uint8_t second = b[at + 1];
  auto full = [&]() {
    std::uint64_t t = 0;
    for (int i = 0; i < 6; ++i) t |= static_cast<std::uint64_t>(b[at + 2 + i]) << (8 * i);
    return t;
  };
  if ((first & 0x80) == 0) {
    if (at + 8 > b.size()) return false;
    r.length = 8;
    r.hit = true;
    r.channel = first & 0x7F;
    r.attribute = second;
    r.ticks = full();
    return true;
  }
  // A status record is eight times bits 4..6 of its second byte long (0x20 gives 16); only codes 0
  // and 1 carry a whole count, the others keep the running one.
  const std::size_t length = 8u * ((second >> 4) & 7u);
  if (length == 0 || at + length > b.size()) return false;
  r.length = length;
  r.status = static_cast<std::uint8_t>((first & 0x0F) + 1);
  r.ticks = (first & 0x0F) <= 1 ? full() : ticks;
  return true;
}

// High bits chain up to five bytes: s1 sets bits 0..7, s0 bits 8..13 and the channel in bit 6, s2
// bits 14..20, s3 bits 21..27, the fifth byte 28..31; the upper 32 bits carry over. Example: D2 34
// 01 gives 0x5234 on channel B.
bool CarryRecord(std::span<const std::uint8_t> b, std::size_t at, std::uint64_t ticks, WalkedRecord& r) {
  const std::uint8_t s0 = b[at];
  const std::uint8_t s1 = b[at + 1];
  std::uint32_t t = static_cast<std::uint32_t>(ticks);
  std::size_t length = 2;
  t = (t & ~0xFFu) | s1;
  t = (t & ~0x3F00u) | (static_cast<std::uint32_t>(s0 & 0x3F) << 8);
  if (s0 & 0x80) {
    if (at + 3 > b.size()) return false;
    const std::uint8_t s2 = b[at + 2];
    length = 3;
    t = (t & ~0xC000u) | (static_cast<std::uint32_t>(s2 & 0x03) << 14);
    t = (t & ~0x1F0000u) | (static_cast<std::uint32_t>((s2 >> 2) & 0x1F) << 16);
    if (s2 & 0x80) {
      if (at + 4 > b.size()) return false;
      const std::uint8_t s3 = b[at + 3];
      length = 4;
      t = (t & ~0xE00000u) | (static_cast<std::uint32_t>(s3 & 0x07) << 21);
      t = (t & ~0x0F000000u) | (static_cast<std::uint32_t>((s3 >> 3) & 0x0F) << 24);
      if (s3 & 0x80) {
        if (at + 5 > b.size()) return false;
        length = 5;
        t = (t & ~0xF0000000u) | (static_cast<std::uint32_t>(b[at + 4] & 0x0F) << 28);
      }
    }
  }
  r.length = length;
  r.ticks = (ticks & ~0xFFFFFFFFULL) | t;
  r.hit = true;
  r.channel = (s0 & 0x40) ? 1 : 0;
  return true;
}

}  // namespace

double TickRateOf(StreamFormat format) {
  switch (format) {
    case StreamFormat::NibbleHigh: return 32768.0;
    case StreamFormat::NibbleLow: return 4096.0;
    case StreamFormat::EightByte: return 32768.0;
    case StreamFormat::Carry: return 1200.0;
  }
  return 32768.0;
}

Walk WalkStream(std::span<const std::uint8_t> bytes, StreamFormat format, std::uint64_t initialTicks) {
  Walk walk;
  std::uint64_t ticks = initialTicks;
  const double rate = TickRateOf(format);
  std::size_t at = 0;
  // Stops with under two bytes left, so readers may read b[at + 1] unchecked; a lone last byte is
  // neither a record nor skipped.
  while (at + 1 < bytes.size()) {
    WalkedRecord r;
    r.offset = at;
    bool known = false;
    switch (format) {
      case StreamFormat::NibbleHigh: known = NibbleRecord(bytes, at, true, ticks, r); break;
      case StreamFormat::NibbleLow: known = NibbleRecord(bytes, at, false, ticks, r); break;
      case StreamFormat::EightByte: known = EightByteRecord(bytes, at, ticks, r); break;
      case StreamFormat::Carry: known = CarryRecord(bytes, at, ticks, r); break;
    }
    // A rejected record advances one byte and leaves the running count alone, so the walk finds
    // the next record start after damaged bytes.
    if (!known || static_cast<double>(r.ticks) / rate > kLatestSeconds) {
      ++walk.skippedBytes;
      ++at;
      continue;
    }
    ticks = r.ticks;
    at += r.length;
    walk.records.push_back(r);
  }
  return walk;
}

std::vector<DaySegment> SplitIntoDays(std::span<const std::uint8_t> bytes, StreamFormat format,
                                      double startSecondOfDay) {
  std::vector<DaySegment> days;
  const double rate = TickRateOf(format);
  const Walk walk = WalkStream(bytes, format);
  DaySegment current;
  // Midnight as seconds of a count that starts at 0 at the study start: 09:30 gives 86400 - 34200
  // = 52200.
  double nextMidnight = 86400.0 - startSecondOfDay;
  for (const WalkedRecord& r : walk.records) {
    const double t = static_cast<double>(r.ticks) / rate;
    // A first record already past midnight leaves an empty first segment; the loop below lets a
    // day without records add none.
    if (t >= nextMidnight) {
      current.size = r.offset - current.offset;
      days.push_back(current);
      current = DaySegment{r.offset, 0, r.ticks};
      while (nextMidnight <= t) nextMidnight += 86400.0;
    }
  }
  // The last segment runs to the end, taking any trailing bytes no record used.
  current.size = bytes.size() - current.offset;
  days.push_back(current);
  return days;
}

}  // namespace owb::test
