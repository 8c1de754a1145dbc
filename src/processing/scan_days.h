#pragma once
// The walk over a study's raw memory that cuts it into calendar-day segments and processes each
// segment, counting the damage it finds on the way.

#include <cstdint>
#include <functional>

#include "study/device_data.h"

namespace owb {

// Problems found while scanning the memory.
struct DecodeCounts {
  std::int32_t corruptedBytes = 0;
  std::int32_t backwardSteps = 0;
  std::int64_t bytesScanned = 0;  // -1 when the memory format has no hits to scan
  bool outOfMemory = false;       // a segment's processing ran out of memory; the walk stopped
};

// Called after each segment has been processed, one segment after the other, with the study's
// vehicles, clusters and totals of that segment; it may run on another thread than the caller's,
// and the segment's bins may still be in the making.
using SegmentDone = std::function<void(const DeviceData& study)>;

// Called with each day's vehicles once the day is binned, the days in their order; when the days
// overlap it runs on the binning thread, beside the classification of the days after, so work
// that needs only the vehicles (a summary's tallies) is taken off the classifying thread.
using DayBinned = std::function<void(const VehicleList& vehicles)>;

// How the study-level run spreads a study's days over threads.
enum class DayThreads {
  kOverlapped,  // a day's classification and binning run beside the next day's decoding and pairing
  kOne,         // every step of every day on the caller's thread, one day after the other
};

// Whether each day's hits of all hoses are merged into one list in time order (the derived
// studyHits) also when the day has vehicles. Binning needs them only for a day without vehicles;
// a reader of every day's hits (the hose hit list) asks for them.
enum class MergedHits {
  kWhenBinned,
  kEveryDay,
};

struct HitStreamFormat;

// Walks the raw memory, cuts it at each midnight and processes each segment (appended to the
// study's chunk list). Adds what it finds to counts and returns the bytes scanned. Stops at the
// first segment whose processing runs out of memory (counts.outOfMemory).
std::int64_t ScanDays(DeviceData& study, const HitStreamFormat& format, bool countOnly,
                      DecodeCounts& counts, const SegmentDone& segmentDone,
                      DayThreads threads = DayThreads::kOverlapped,
                      MergedHits merged = MergedHits::kWhenBinned, const DayBinned& dayBinned = {});

}  // namespace owb
