#pragma once
// Builds a counter's raw hit stream from (channel, time) pairs in each memory format, so tests
// can say which hits a counter saw instead of spelling out record bytes.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace owb::test {

enum class StreamEncoding {
  kNibbleHigh,     // nibble records at 32768 ticks/s (six-byte records allowed)
  kNibbleLow,      // nibble records at 4096 ticks/s (at most five count bytes)
  kEightByte,      // eight-byte hit and status records at 32768 ticks/s
  kFourByteCarry,  // 2..5-byte carry records at 1200 ticks/s, channels A and B only
};

double TickRateOf(StreamEncoding encoding);
// The nearest whole tick of a time in seconds.
std::uint64_t TicksOf(StreamEncoding encoding, double seconds);

class HitStreamBuilder {
 public:
  // initialTicks: the count in force before the first record (the segment's start ticks).
  explicit HitStreamBuilder(StreamEncoding encoding, std::uint64_t initialTicks = 0);

  // A hit on channel 0..3 (A..D) at the nearest tick of the given time.
  HitStreamBuilder& Hit(int channel, double seconds) {
    return HitAtTicks(channel, TicksOf(encoding_, seconds));
  }
  // A hit at an exact tick count; attribute is the second byte of an eight-byte record.
  HitStreamBuilder& HitAtTicks(int channel, std::uint64_t ticks, std::uint8_t attribute = 0);
  // A record that only sets the clock: a nibble record of channel 0, an eight-byte status
  // record with status code 0.
  HitStreamBuilder& ClockAtTicks(std::uint64_t ticks);
  // Bytes as they stand; the builder's idea of the running count does not change.
  HitStreamBuilder& Raw(std::initializer_list<std::uint8_t> bytes);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::uint64_t ticks() const { return count_; }

 private:
  void Nibble(int channelNibble, std::uint64_t ticks);
  void EightByte(std::uint8_t first, std::uint8_t second, std::uint64_t ticks);
  void Carry(int channel, std::uint64_t ticks);

  StreamEncoding encoding_;
  std::uint64_t count_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace owb::test
