#pragma once
// An independent reading of counter memory for the generator's tests: walks a record stream by
// the record rules of each format, written from the format descriptions and sharing no code
// with the generator's encoders or the product's decoder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace owb::test {

enum class StreamFormat { NibbleHigh, NibbleLow, EightByte, Carry };

struct WalkedRecord {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::uint64_t ticks = 0;     // running count after the record
  bool hit = false;
  std::uint8_t channel = 0;    // 0 = A
  std::uint8_t attribute = 0;  // eight-byte hits: the second byte
  std::uint8_t status = 0;     // eight-byte status records: the status code + 1; 0 otherwise
};

struct Walk {
  std::vector<WalkedRecord> records;
  int skippedBytes = 0;        // bytes that start no record
};

double TickRateOf(StreamFormat format);

// Walks the whole stream from a running count of `initialTicks`.
Walk WalkStream(std::span<const std::uint8_t> bytes, StreamFormat format, std::uint64_t initialTicks = 0);

struct DaySegment {
  std::size_t offset = 0;
  std::size_t size = 0;
  std::uint64_t startTicks = 0;  // the running count of the segment's first record
};

// Cuts the stream where the counter's clock passes midnight; `startSecondOfDay` is the study
// start's time of day in seconds.
std::vector<DaySegment> SplitIntoDays(std::span<const std::uint8_t> bytes, StreamFormat format,
                                      double startSecondOfDay);

}  // namespace owb::test
