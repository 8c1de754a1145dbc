// Eight-byte encoding: a hit is eight bytes — the channel (bit 7 clear), an attribute byte, and
// the full six-byte tick count. A first byte with bit 7 set opens a status record whose length
// is 8 x bits 4..6 of its second byte; status 1 is a clock mark carrying the full tick count,
// status 2 a battery and temperature report that leaves the count alone.

#include <cstdint>
#include <vector>

#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

void Ticks(std::vector<std::uint8_t>& out, std::uint64_t ticks) {
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
}

void ClockMark(std::vector<std::uint8_t>& out, std::uint64_t ticks) {
  out.push_back(0x81);
  out.push_back(0x10);  // one eight-byte unit
  Ticks(out, ticks);
}

void BatteryReport(std::vector<std::uint8_t>& out, std::size_t day) {
  const auto centivolts = static_cast<std::uint16_t>(1280 - 4 * day);  // slowly draining
  out.push_back(0x82);
  out.push_back(0x20);  // two eight-byte units
  out.push_back(static_cast<std::uint8_t>(centivolts));
  out.push_back(static_cast<std::uint8_t>(centivolts >> 8));
  out.push_back(18);    // degrees Celsius
  out.insert(out.end(), 11, 0);
}

}  // namespace

std::vector<std::uint8_t> EncodeEightByte(std::span<const StreamHit> hits, std::span<const std::uint64_t> marks,
                                          std::span<const std::uint64_t> statusTimes) {
  std::vector<std::uint8_t> out;
  out.reserve(hits.size() * 8 + marks.size() * 8 + statusTimes.size() * 16);
  std::size_t m = 0;
  std::size_t s = 0;
  auto flushUpTo = [&](std::uint64_t ticks, bool all) {
    while (true) {
      const bool markDue = m < marks.size() && (all || marks[m] <= ticks);
      const bool statusDue = s < statusTimes.size() && (all || statusTimes[s] <= ticks);
      if (!markDue && !statusDue) return;
      // A midnight carries both: the clock mark first, then the report.
      if (markDue && (!statusDue || marks[m] <= statusTimes[s])) {
        ClockMark(out, marks[m++]);
      } else {
        BatteryReport(out, s++);
      }
    }
  };
  for (const StreamHit& hit : hits) {
    flushUpTo(hit.ticks, false);
    out.push_back(static_cast<std::uint8_t>(hit.channel & 0x7F));
    out.push_back(hit.attribute);
    Ticks(out, hit.ticks);
  }
  flushUpTo(0, true);
  return out;
}

}  // namespace owb::trafficgen
