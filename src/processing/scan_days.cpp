#include "processing/scan_days.h"

#include <cmath>

#include "processing/hit_stream_format.h"
#include "processing/process_study.h"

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

class DayWalk {
 public:
  DayWalk(DeviceData& study, bool countOnly, const SegmentDone& segmentDone)
      : study_(study), countOnly_(countOnly), segmentDone_(segmentDone) {}

  // Processes the bytes [first, end) as one segment starting at start with the given ticks.
  void Segment(std::size_t first, std::size_t end, QVDateTime start,
               const std::array<std::uint8_t, 6>& startTicks) {
    if (end <= first || failed_) return;
    MEMORY_CHUNK_LLIST& chunk = study_.derived.chunks.emplace_back();
    chunk.offset = static_cast<std::uint32_t>(first);
    chunk.size = static_cast<std::int32_t>(end - first);
    chunk.start = start;
    chunk.startTicks = startTicks;
    if (ProcessStudy(study_, &study_.totals, countOnly_, /*releaseFilteredHits=*/true, start,
                     startTicks, chunk.size, study_.rawMemory.data() + first) != 0) {
      failed_ = true;
      return;
    }
    if (segmentDone_) segmentDone_(study_);
  }

  bool failed() const { return failed_; }

 private:
  DeviceData& study_;
  bool countOnly_;
  const SegmentDone& segmentDone_;
  bool failed_ = false;
};

template <typename ReadRecord>
std::int64_t Scan(DeviceData& study, ReadRecord read, double tickRate, bool checkStatusCodes,
                  bool countOnly, DecodeCounts& counts, const SegmentDone& segmentDone) {
  DayWalk walk(study, countOnly, segmentDone);
  const std::uint8_t* s = study.rawMemory.data();
  const std::size_t size = study.rawMemory.size();
  const QVDateTime startTime = study.startTime;
  std::uint64_t count = 0;
  double timeBefore = 0.0;
  QVDateTime nextMidnight;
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
    if (checkStatusCodes && r.isStatus && r.statusCode > 2 && (s[offset + 1] & 0x80) != 0) {
      counts.corruptedBytes += 1;
    }
    if (r.setsCount) {
      const double t = static_cast<double>(r.count) / tickRate;
      if (t > kMaxHitSeconds) {
        // The count keeps its value; the walk resumes one byte on.
        counts.corruptedBytes += 1;
        offset += 1;
        continue;
      }
      count = r.count;
      if (timeBefore > t) counts.backwardSteps += 1;
      const QVDateTime at = startTime.AddSeconds(t);
      if (timeBefore == 0.0) {
        segmentStart = startTime;
        nextMidnight = at.StartOfDay();
        nextMidnight.AddDays(1);
      }
      if (at >= nextMidnight) {
        walk.Segment(segmentFirst, offset, segmentStart, segmentTicks);
        segmentFirst = offset;
        segmentTicks = TickBytes(count);
        segmentStart = nextMidnight;
        nextMidnight = at.StartOfDay();
        nextMidnight.AddDays(1);
      }
      timeBefore = t;
    }
    offset += r.length;
  }
  walk.Segment(segmentFirst, size, segmentStart, segmentTicks);
  counts.outOfMemory = counts.outOfMemory || walk.failed();
  return static_cast<std::int64_t>(size);
}

}  // namespace

std::int64_t ScanDays(DeviceData& study, const HitStreamFormat& format, bool countOnly, DecodeCounts& counts,
                      const SegmentDone& segmentDone) {
  switch (format.encoding) {
    case MemoryEncoding::kNibble: {
      const bool high = format.highResolution;
      return Scan(
          study,
          [high](const std::uint8_t* s, std::size_t size, std::size_t offset, std::uint64_t count) {
            return ReadNibbleRecord(s, size, offset, count, high);
          },
          format.tickRate, false, countOnly, counts, segmentDone);
    }
    case MemoryEncoding::kEightByte:
      return Scan(
          study,
          [](const std::uint8_t* s, std::size_t size, std::size_t offset, std::uint64_t) {
            return ReadEightByteRecord(s, size, offset);
          },
          format.tickRate, true, countOnly, counts, segmentDone);
    case MemoryEncoding::kFourByteCarry:
      return Scan(study, ReadFourByteCarryRecord, format.tickRate, false, countOnly, counts, segmentDone);
    case MemoryEncoding::kNone:
    case MemoryEncoding::kTurningMovements:
      break;
  }
  return 0;
}

}  // namespace owb
