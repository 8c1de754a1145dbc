#include "processing/scan_days.h"

#include <cmath>
#include <span>
#include <utility>

#include "processing/hit_stream_format.h"
#include "processing/day_pipeline.h"
#include "processing/time_limit.h"

namespace owb {
namespace {

std::array<std::uint8_t, 6> TickBytes(std::uint64_t count) {
  std::array<std::uint8_t, 6> bytes{};
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(count);
    count >>= 8;
  }
  return bytes;
}

// Cuts the memory into days and has each day processed and binned. The scan decodes each day's
// hits on its way over the records, so processing does not walk them again, except where the
// two walks part: after a rejected eight-byte record the scan resumes one byte on while the
// decoder skips the record, so such a day is decoded again from its bytes.
class DayWalk {
 public:
  DayWalk(DeviceData& study, bool countOnly, const SegmentDone& segmentDone, DayThreads threads,
          MergedHits merged, const DayBinned& dayBinned)
      : pipeline_(study, countOnly, segmentDone, threads, merged, dayBinned) {}

  // The next hit of the day being scanned, decoded as the decoder decodes its segment.
  TIMESTAMP_DATA& NextHit() { return pipeline_.NextHit(); }
  // The scan's walk and the decoder's have parted in this day.
  void WalksParted() { walksParted_ = true; }

  // Processes the bytes [first, end) as one segment starting at start with the given ticks.
  void Segment(std::size_t first, std::size_t end, QVDateTime start,
               const std::array<std::uint8_t, 6>& startTicks) {
    const bool decoded = !walksParted_;
    walksParted_ = false;
    if (end <= first) return;
    MEMORY_CHUNK_LLIST chunk;
    chunk.offset = static_cast<std::uint32_t>(first);
    chunk.size = static_cast<std::int32_t>(end - first);
    chunk.start = start;
    chunk.startTicks = startTicks;
    pipeline_.Day(chunk, decoded);
  }

  void Finish() { pipeline_.Finish(); }
  // Memory ran out in some day's processing or binning.
  bool failed() const { return pipeline_.failed(); }

 private:
  DayPipeline pipeline_;
  bool walksParted_ = false;
};

template <typename ReadRecord>
std::int64_t Scan(DeviceData& study, ReadRecord read, double tickRate, bool eightByte,
                  bool countOnly, DecodeCounts& counts, const SegmentDone& segmentDone,
                  DayThreads threads, MergedHits merged, const DayBinned& dayBinned) {
  DayWalk walk(study, countOnly, segmentDone, threads, merged, dayBinned);
  const std::uint8_t* s = study.rawMemory.data();
  const std::size_t size = study.rawMemory.size();
  const QVDateTime startTime = study.startTime;
  std::uint64_t count = 0;
  double timeBefore = 0.0;
  QVDateTime nextMidnight;
  TimeLimit beforeMidnight;
  std::size_t segmentFirst = 0;
  QVDateTime segmentStart = startTime;
  std::array<std::uint8_t, 6> segmentTicks{};
  std::size_t offset = 0;
  while (offset + 1 < size && !walk.failed()) {
    const HitRecord r = read(s, size, offset, count);
    if (r.kind == HitRecord::Kind::kPastEnd) break;
    if (r.kind == HitRecord::Kind::kUnknown) {
      counts.corruptedBytes += 1;
      offset += 1;
      continue;
    }
    if (eightByte && r.isStatus && r.statusCode > 2 && (s[offset + 1] & 0x80) != 0) {
      counts.corruptedBytes += 1;
    }
    if (r.setsCount) {
      const double t = static_cast<double>(r.count) / tickRate;
      if (t > kMaxHitSeconds) {
        // The count keeps its value; the walk resumes one byte on.
        counts.corruptedBytes += 1;
        if (eightByte) walk.WalksParted();
        offset += 1;
        continue;
      }
      count = r.count;
      if (timeBefore > t) counts.backwardSteps += 1;
      if (timeBefore == 0.0) {
        segmentStart = startTime;
        nextMidnight = startTime.AddSeconds(t).StartOfDay();
        nextMidnight.AddDays(1);
        beforeMidnight = TimeLimit(startTime, nextMidnight);
      }
      if (!beforeMidnight.Before(t)) {
        walk.Segment(segmentFirst, offset, segmentStart, segmentTicks);
        segmentFirst = offset;
        segmentTicks = TickBytes(count);
        segmentStart = nextMidnight;
        nextMidnight = startTime.AddSeconds(t).StartOfDay();
        nextMidnight.AddDays(1);
        beforeMidnight = TimeLimit(startTime, nextMidnight);
      }
      timeBefore = t;
    }
    if (r.isHit) {
      TIMESTAMP_DATA& hit = walk.NextHit();
      // What SetFromTicks(count, tickRate) gives: the seconds are those just worked out.
      hit.time.ticks = count;
      hit.time.fromSeconds = 0;
      hit.time.seconds = timeBefore;
      hit.channel = r.channel;
      hit.attribute1 = r.attribute1;
      hit.attribute2 = r.attribute2;
      hit.attribute3 = r.attribute3;
      hit.streamOffset = static_cast<std::uint32_t>(offset - segmentFirst);
    }
    offset += r.length;
  }
  walk.Segment(segmentFirst, size, segmentStart, segmentTicks);
  walk.Finish();
  counts.outOfMemory = counts.outOfMemory || walk.failed();
  return static_cast<std::int64_t>(size);
}

}  // namespace

std::int64_t ScanDays(DeviceData& study, const HitStreamFormat& format, bool countOnly,
                      DecodeCounts& counts, const SegmentDone& segmentDone, DayThreads threads,
                      MergedHits merged, const DayBinned& dayBinned) {
  switch (format.encoding) {
    case MemoryEncoding::kNibble: {
      const bool high = format.highResolution;
      return Scan(
          study,
          [high](const std::uint8_t* s, std::size_t size, std::size_t offset, std::uint64_t count) {
            return ReadNibbleRecord(s, size, offset, count, high);
          },
          format.tickRate, false, countOnly, counts, segmentDone, threads, merged, dayBinned);
    }
    case MemoryEncoding::kEightByte:
      return Scan(
          study,
          [](const std::uint8_t* s, std::size_t size, std::size_t offset, std::uint64_t) {
            return ReadEightByteRecord(s, size, offset);
          },
          format.tickRate, true, countOnly, counts, segmentDone, threads, merged, dayBinned);
    case MemoryEncoding::kFourByteCarry:
      return Scan(study, ReadFourByteCarryRecord, format.tickRate, false, countOnly, counts,
                  segmentDone, threads, merged, dayBinned);
    case MemoryEncoding::kNone:
    case MemoryEncoding::kTurningMovements:
      break;
  }
  return 0;
}

}  // namespace owb
