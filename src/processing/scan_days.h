#pragma once
// The walk over a study's raw memory that cuts it into calendar-day segments and processes each
// segment, counting the damage it finds on the way.

#include <cstdint>
#include <functional>

#include "processing/day_binner.h"
#include "study/device_data.h"

namespace owb {

// Problems found while scanning the memory.
struct DecodeCounts {
  std::int32_t corruptedBytes = 0;
  std::int32_t backwardSteps = 0;
  std::int64_t bytesScanned = 0;  // -1 when the memory format has no hits to scan
};

// Called after each segment has been processed, on the caller's thread, with the study's lists of
// that segment. Its bins may still be in the making: binning runs beside the next segment.
using SegmentDone = std::function<void(const DeviceData& study)>;

struct HitStreamFormat;

// Walks the raw memory, cuts it at each midnight and processes each segment (appended to the
// study's chunk list), binning each beside the next or right after it. Adds what it finds to
// counts and returns the bytes scanned.
std::int64_t ScanDays(DeviceData& study, const HitStreamFormat& format, bool countOnly,
                      DecodeCounts& counts, const SegmentDone& segmentDone,
                      DayBinning binning = DayBinning::kBeside);

}  // namespace owb
