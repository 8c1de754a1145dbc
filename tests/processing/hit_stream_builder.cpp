/*
 * Encodes hits and clock settings as a counter's raw memory bytes in one of four record formats.
 * HitAtTicks and ClockAtTicks pick an encoder by the builder's format. Nibble, EightByte and Carry
 * each append to bytes_ and then set count_ to the record's ticks, so each next record is sized
 * against the count the one before it left. Raw appends bytes without moving count_.
 */
#include "processing/hit_stream_builder.h"

#include <cmath>
#include <stdexcept>

namespace owb::test {

// kNibbleHigh and kEightByte both fall to the default of 32768 ticks per second.
double TickRateOf(StreamEncoding encoding) {
  switch (encoding) {
    case StreamEncoding::kNibbleLow:
      return 4096.0;
    case StreamEncoding::kFourByteCarry:
      return 1200.0;
    default:
      return 32768.0;
  }
}

// llround rounds half away from zero: 0.1 s at 1200 ticks/s is 120 ticks, and 10.1 s at 32768
// ticks/s is 330956.8, which becomes 330957.
std::uint64_t TicksOf(StreamEncoding encoding, double seconds) {
  return static_cast<std::uint64_t>(std::llround(seconds * TickRateOf(encoding)));
}

HitStreamBuilder::HitStreamBuilder(StreamEncoding encoding, std::uint64_t initialTicks)
    : encoding_(encoding), count_(initialTicks) {}

HitStreamBuilder& HitStreamBuilder::HitAtTicks(int channel, std::uint64_t ticks,
                                               std::uint8_t attribute) {
  // Every format rejects channels outside 0..3 here, and Carry narrows this further to 0..1.
  if (channel < 0 || channel > 3) throw std::invalid_argument("channel must be 0..3");
  switch (encoding_) {
    case StreamEncoding::kNibbleHigh:
    case StreamEncoding::kNibbleLow:
      // Nibble channel codes run 1..4 for channels 0..3, which leaves code 0 for clock records.
      Nibble(channel + 1, ticks);
      break;
    case StreamEncoding::kEightByte:
      // Only the eight-byte format stores attribute; the other formats drop it.
      EightByte(static_cast<std::uint8_t>(channel), attribute, ticks);
      break;
    case StreamEncoding::kFourByteCarry:
      Carry(channel, ticks);
      break;
  }
  return *this;
}

HitStreamBuilder& HitStreamBuilder::ClockAtTicks(std::uint64_t ticks) {
  switch (encoding_) {
    case StreamEncoding::kNibbleHigh:
    case StreamEncoding::kNibbleLow:
      Nibble(0, ticks);
      break;
    case StreamEncoding::kEightByte:
      EightByte(0x80, 0x10, ticks);  // status code 0, one eight-byte block
      break;
    case StreamEncoding::kFourByteCarry:
      throw std::invalid_argument("the carry format has no clock records");
  }
  return *this;
}

HitStreamBuilder& HitStreamBuilder::Raw(std::initializer_list<std::uint8_t> bytes) {
  // Because count_ stays put, the next record is still sized against the count from before these
  // bytes.
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The record replaces as few low bytes of the running count as give the new count.
void HitStreamBuilder::Nibble(int channelNibble, std::uint64_t ticks) {
  // n is the number of low bytes to write: one more than the highest of bytes 1..5 where ticks and
  // count_ differ, and at least 1. Going from count_ 0x10000 to ticks 0x10123 only byte 1 differs,
  // so n is 2 and the bytes 0x23, 0x01 follow.
  int n = 1;
  for (int i = 5; i >= 1; --i) {
    if (((ticks ^ count_) >> (8 * i)) & 0xFF) {
      n = i + 1;
      break;
    }
  }
  // kNibbleLow takes at most five count bytes, so a step that changes byte 5 throws.
  const int maxBytes = encoding_ == StreamEncoding::kNibbleHigh ? 6 : 5;
  if (n > maxBytes) throw std::invalid_argument("time step too large for the nibble format");
  // In the header byte the high nibble is 0x8 + n and the low nibble is the channel code, so n = 2
  // on channel 1 (code 2) gives 0xA2.
  bytes_.push_back(static_cast<std::uint8_t>(((0x8 + n) << 4) | channelNibble));
  // Count bytes go low byte first.
  for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
  count_ = ticks;
}

void HitStreamBuilder::EightByte(std::uint8_t first, std::uint8_t second, std::uint64_t ticks) {
  bytes_.push_back(first);
  bytes_.push_back(second);
  // Every eight-byte record carries the six low count bytes, low byte first, however small the
  // step.
  for (int i = 0; i < 6; ++i) bytes_.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
  count_ = ticks;
}

// Carry records always give the count's low 14 bits and carry further bits only when they
// change: bits 14..20 in a third byte, 21..27 in a fourth, 28..31 in a fifth.
void HitStreamBuilder::Carry(int channel, std::uint64_t ticks) {
  if (channel > 1) throw std::invalid_argument("the carry format has channels A and B only");
  // Bits above 31 can't be written, so they must already equal count_'s.
  if ((ticks >> 32) != (count_ >> 32)) {
    throw std::invalid_argument("the carry format sets only the count's four low bytes");
  }
  const std::uint32_t now = static_cast<std::uint32_t>(ticks);
  const std::uint32_t before = static_cast<std::uint32_t>(count_);
  const std::uint32_t changed = now ^ before;
  // The length follows the highest changed group. Going from 0 to 20000 (0x4E20) changes bit 14,
  // so length is 3.
  int length = 2;
  if (changed & 0xF0000000u) {
    length = 5;
  } else if (changed & 0x0FE00000u) {
    length = 4;
  } else if (changed & 0x001FC000u) {
    length = 3;
  }
  const std::uint8_t b0 = static_cast<std::uint8_t>(now);
  const std::uint8_t b1 = static_cast<std::uint8_t>(now >> 8);
  const std::uint8_t b2 = static_cast<std::uint8_t>(now >> 16);
  const std::uint8_t b3 = static_cast<std::uint8_t>(now >> 24);
  // The first byte holds count bits 8..13, bit 6 for channel B and bit 7 when more bytes follow.
  // For 20000 on channel A the bytes are 0x8E, then 0x20, then 0x01, which holds bit 14.
  bytes_.push_back(static_cast<std::uint8_t>((channel ? 0x40 : 0) | (b1 & 0x3F) |
                                             (length >= 3 ? 0x80 : 0)));
  bytes_.push_back(b0);
  if (length >= 3) {
    // The third byte holds count bits 14..15 in bits 0..1 and bits 16..20 in bits 2..6, with bit 7
    // set when a fourth byte follows.
    bytes_.push_back(static_cast<std::uint8_t>(((b1 >> 6) & 0x03) | ((b2 & 0x1F) << 2) |
                                               (length >= 4 ? 0x80 : 0)));
  }
  if (length >= 4) {
    // The fourth byte holds count bits 21..23 in bits 0..2 and bits 24..27 in bits 3..6.
    bytes_.push_back(static_cast<std::uint8_t>(((b2 >> 5) & 0x07) | ((b3 & 0x0F) << 3) |
                                               (length >= 5 ? 0x80 : 0)));
  }
  if (length >= 5) bytes_.push_back(static_cast<std::uint8_t>((b3 >> 4) & 0x0F));
  count_ = ticks;
}

}  // namespace owb::test
