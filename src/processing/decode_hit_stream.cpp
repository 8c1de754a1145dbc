/*
 * Turns a segment's raw bytes into hits by choosing a record reader for the study's memory
 * encoding and handing it to one shared walk. DecodeRecords keeps the running tick count, steps
 * past unknown, past-end and out-of-range records, and appends each hit with its time, channel,
 * attributes and byte offset, while each reader only parses the one record at the offset it is
 * given.
 */
#include "processing/decode_hit_stream.h"

namespace owb {

// A storage and device pair with no known encoding falls back to kNone, which DecodeHitStream
// turns into no hits at all.
HitStreamFormat ChooseHitStreamFormat(std::int32_t storageKind, std::int32_t deviceKind,
                                      bool highResolution) {
  return HitStreamFormatOf(MemoryEncodingOf(storageKind, deviceKind).value_or(MemoryEncoding::kNone),
                           highResolution);
}

namespace {

// Walks the stream with one format's record reader. After a record whose time would lie beyond
// 4380 days the count keeps its old value and the walk resumes rejectStep bytes on (one byte, or
// the whole record in the eight-byte format).
template <typename ReadRecord>
void DecodeRecords(ReadRecord read, double tickRate, bool skipRejectedRecord,
                   std::uint64_t initialTicks, std::span<const std::uint8_t> stream,
                   HitList& out) {
  const std::uint8_t* s = stream.data();
  const std::size_t size = stream.size();
  // Only the bits of the starting ticks inside kTickCountMask are carried into the walk.
  std::uint64_t count = initialTicks & kTickCountMask;
  std::size_t offset = 0;
  // At least two bytes must remain for a record to be read, so a single trailing byte is never
  // looked at.
  while (offset + 1 < size) {
    const HitRecord r = read(s, size, offset, count);
    if (r.kind == HitRecord::Kind::kPastEnd) break;
    // An unrecognised byte is passed over one at a time until a reader recognises a record again.
    if (r.kind == HitRecord::Kind::kUnknown) {
      offset += 1;
      continue;
    }
    if (r.setsCount) {
      const double seconds = static_cast<double>(r.count) / tickRate;
      if (seconds > kMaxHitSeconds) {
        offset += skipRejectedRecord ? r.length : 1;
        continue;
      }
      count = r.count;
    }
    // A hit takes the count in force after its own record, so a record that both sets the count
    // and is a hit is stamped with its new time; its offset is where the record starts, narrowed
    // to 32 bits.
    if (r.isHit) {
      TIMESTAMP_DATA& hit = out.emplace_back();
      hit.time.SetFromTicks(count, tickRate);
      hit.channel = r.channel;
      hit.attribute1 = r.attribute1;
      hit.attribute2 = r.attribute2;
      hit.attribute3 = r.attribute3;
      hit.streamOffset = static_cast<std::uint32_t>(offset);
    }
    offset += r.length;
  }
}

}  // namespace

void DecodeHitStream(const HitStreamFormat& format, std::uint64_t initialTicks,
                     std::span<const std::uint8_t> stream, HitList& decodedHits) {
  const double rate = format.tickRate;
  // Hits are appended to decodedHits and nothing already in it is cleared; kNone and
  // kTurningMovements add nothing.
  switch (format.encoding) {
    case MemoryEncoding::kNibble: {
      const bool highResolution = format.highResolution;
      DecodeRecords(
          [highResolution](const std::uint8_t* s, std::size_t size, std::size_t offset,
                           std::uint64_t count) {
            return ReadNibbleRecord(s, size, offset, count, highResolution);
          },
          rate, false, initialTicks, stream, decodedHits);
      break;
    }
    // The eight-byte reader ignores the running count, and it is the only format told to skip a
    // whole rejected record.
    case MemoryEncoding::kEightByte:
      DecodeRecords([](const std::uint8_t* s, std::size_t size, std::size_t offset,
                       std::uint64_t) { return ReadEightByteRecord(s, size, offset); },
                    rate, true, initialTicks, stream, decodedHits);
      break;
    case MemoryEncoding::kFourByteCarry:
      DecodeRecords(
          [](const std::uint8_t* s, std::size_t size, std::size_t offset, std::uint64_t count) {
            return ReadFourByteCarryRecord(s, size, offset, count);
          },
          rate, false, initialTicks, stream, decodedHits);
      break;
    case MemoryEncoding::kNone:
    case MemoryEncoding::kTurningMovements:
      break;
  }
}

}  // namespace owb
