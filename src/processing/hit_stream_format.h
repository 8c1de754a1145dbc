#pragma once
// The record formats of a counter's hit memory. Every format keeps a running 48-bit tick count
// (byte 0 least significant); records replace some of its bytes, and a record that carries a
// channel is a hit at the time of the count after it. The readers here are shared by the hit
// decoder and by the day scanners, which walk the same records to find their times.

#include <cstddef>
#include <cstdint>

#include "study/model_table.h"

namespace owb {

struct HitStreamFormat {
  MemoryEncoding encoding = MemoryEncoding::kNone;
  double tickRate = 0.0;  // ticks per second; 0 when the format has no hits
  bool highResolution = false;
};

inline HitStreamFormat HitStreamFormatOf(MemoryEncoding encoding, bool highResolution) {
  return {encoding, TicksPerSecond(encoding, highResolution), highResolution};
}

// No counter runs for 4380 days; a later time is a damaged record.
inline constexpr double kMaxHitSeconds = 378432000.0;

inline constexpr std::uint64_t kTickCountMask = (std::uint64_t{1} << 48) - 1;

// What one record at an offset says.
struct HitRecord {
  enum class Kind {
    kPastEnd,  // the record's bytes would run past the end of the stream
    kUnknown,  // not a record: skipped as a single byte
    kRecord,
  };
  Kind kind = Kind::kPastEnd;
  std::size_t length = 0;    // bytes of the record
  bool setsCount = false;    // the record gives the running count a new value
  std::uint64_t count = 0;   // that value
  bool isHit = false;
  std::uint8_t channel = 0;  // 0 = A
  std::uint8_t attribute1 = 0;
  std::uint8_t attribute2 = 0;
  std::uint8_t attribute3 = 0;
  std::uint8_t statusCode = 0;  // eight-byte status records: low nibble of the first byte
  bool isStatus = false;
};

// Reads the record at offset (offset + 1 < size). count is the running count before it.

// Nibble records: the low nibble is the channel (1..4 = A..D; other values only move the clock),
// the high nibble 0x9..0xD says that 1..5 low bytes of the count follow, 0xE six (only on
// high-resolution counters).
inline HitRecord ReadNibbleRecord(const std::uint8_t* s, std::size_t size, std::size_t offset,
                                  std::uint64_t count, bool highResolution) {
  HitRecord r;
  const std::uint8_t first = s[offset];
  const unsigned high = first >> 4;
  std::size_t n = 0;
  if (high >= 0x9 && high <= 0xD) {
    n = high - 0x8;
  } else if (high == 0xE && highResolution) {
    n = 6;
  } else {
    r.kind = HitRecord::Kind::kUnknown;
    r.length = 1;
    return r;
  }
  if (offset + 1 + n > size) return r;
  std::uint64_t bytes = 0;
  for (std::size_t i = n; i > 0; --i) bytes = (bytes << 8) | s[offset + i];
  const std::uint64_t replaced = n == 6 ? kTickCountMask : ((std::uint64_t{1} << (8 * n)) - 1);
  r.kind = HitRecord::Kind::kRecord;
  r.length = 1 + n;
  r.setsCount = true;
  r.count = (count & ~replaced & kTickCountMask) | bytes;
  const unsigned channel = first & 0x0F;
  if (channel >= 1 && channel <= 4) {
    r.isHit = true;
    r.channel = static_cast<std::uint8_t>(channel - 1);
  }
  return r;
}

// Length of an eight-byte status record whose length field is 0. Such a record cannot say how
// long it is; records of this format come in multiples of eight bytes, so it is stepped over as
// the shortest record, and its count bytes are not trusted.
inline constexpr std::size_t kZeroLengthStatusStep = 8;

// Eight-byte records: bit 7 of the first byte clear is a hit on channel (first byte & 0x7F) with
// the full count in bytes 2..7; set is a status record of 8 x ((second byte >> 4) & 7) bytes,
// whose status codes 0 and 1 carry the full count.
inline HitRecord ReadEightByteRecord(const std::uint8_t* s, std::size_t size, std::size_t offset) {
  HitRecord r;
  const std::uint8_t first = s[offset];
  const std::uint8_t second = s[offset + 1];
  auto fullCount = [&] {
    std::uint64_t c = 0;
    for (std::size_t i = 7; i >= 2; --i) c = (c << 8) | s[offset + i];
    return c;
  };
  if ((first & 0x80) == 0) {
    if (offset + 8 > size) return r;
    r.kind = HitRecord::Kind::kRecord;
    r.length = 8;
    r.setsCount = true;
    r.count = fullCount();
    r.isHit = true;
    r.channel = first & 0x7F;
    r.attribute2 = (second & 0x80) ? 2 : 0;
    r.attribute3 = second & 0x3F;
    return r;
  }
  const std::size_t length = 8u * ((second >> 4) & 7u);
  r.isStatus = true;
  r.statusCode = first & 0x0F;
  if (length == 0) {
    if (offset + kZeroLengthStatusStep > size) return r;
    r.kind = HitRecord::Kind::kRecord;
    r.length = kZeroLengthStatusStep;
    return r;
  }
  if (offset + length > size) return r;
  r.kind = HitRecord::Kind::kRecord;
  r.length = length;
  if (r.statusCode <= 1) {
    r.setsCount = true;
    r.count = fullCount();
  }
  return r;
}

// Four-byte carry records: bit 6 of the first byte is the channel (B when set), bits 0..5 and the
// second byte are the count's low 14 bits; bit 7 of the first, third and fourth byte each says
// that one more byte follows with the next bits of the count. Only the four low count bytes are
// ever set.
inline HitRecord ReadFourByteCarryRecord(const std::uint8_t* s, std::size_t size,
                                         std::size_t offset, std::uint64_t count) {
  HitRecord r;
  const std::uint8_t s0 = s[offset];
  std::size_t length = 2;
  if (s0 & 0x80) {
    length = 3;
    if (offset + 2 < size && (s[offset + 2] & 0x80)) {
      length = 4;
      if (offset + 3 < size && (s[offset + 3] & 0x80)) length = 5;
    }
  }
  if (offset + length > size) return r;
  std::uint8_t b[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                       static_cast<std::uint8_t>(count >> 16),
                       static_cast<std::uint8_t>(count >> 24)};
  b[0] = s[offset + 1];
  b[1] = static_cast<std::uint8_t>((b[1] & 0xC0) | (s0 & 0x3F));
  if (length >= 3) {
    const std::uint8_t s2 = s[offset + 2];
    b[1] = static_cast<std::uint8_t>((b[1] & 0x3F) | ((s2 & 0x03) << 6));
    b[2] = static_cast<std::uint8_t>((b[2] & 0xE0) | ((s2 >> 2) & 0x1F));
  }
  if (length >= 4) {
    const std::uint8_t s3 = s[offset + 3];
    b[2] = static_cast<std::uint8_t>((b[2] & 0x1F) | ((s3 & 0x07) << 5));
    b[3] = static_cast<std::uint8_t>((b[3] & 0xF0) | ((s3 >> 3) & 0x0F));
  }
  if (length >= 5) {
    const std::uint8_t s4 = s[offset + 4];
    b[3] = static_cast<std::uint8_t>((b[3] & 0x0F) | ((s4 & 0x0F) << 4));
  }
  r.kind = HitRecord::Kind::kRecord;
  r.length = length;
  r.setsCount = true;
  r.count = (count & ~std::uint64_t{0xFFFFFFFF}) | b[0] | (std::uint32_t{b[1]} << 8) |
            (std::uint32_t{b[2]} << 16) | (std::uint64_t{b[3]} << 24);
  r.isHit = true;
  r.channel = (s0 & 0x40) ? 1 : 0;
  return r;
}

}  // namespace owb
