#pragma once
// The study-level run: cuts a study's raw memory into calendar-day segments, checks it for damage
// (corrupted bytes, time running backwards), processes every segment, warns about what it found,
// turns count-only interval hits into vehicles, and finds where real traffic begins.

#include <cstdint>
#include <functional>
#include <span>

#include "platform/user_prompt.h"
#include "study/device_data.h"

namespace owb {

// Problems found while scanning the memory.
struct DecodeCounts {
  std::int32_t corruptedBytes = 0;
  std::int32_t backwardSteps = 0;
  std::int64_t bytesScanned = 0;  // -1 when the memory format has no hits to scan
};

// Called after each segment has been processed, with the study's lists of that segment.
using SegmentDone = std::function<void(const DeviceData& study)>;

struct HitStreamFormat;

// Walks the raw memory, cuts it at each midnight and processes each segment (appended to the
// study's chunk list). Adds what it finds to counts and returns the bytes scanned.
std::int64_t ScanDays(DeviceData& study, const HitStreamFormat& format, bool countOnly, DecodeCounts& counts,
                      const SegmentDone& segmentDone);

// showWarnings: tell the user, through prompt, about damage and a short/long layout whose short
// hose saw more hits. Returns 0, or -1 when the study's storage kind has no decoder.
int DecodeStudy(DeviceData& study, bool showWarnings, UserPrompt& prompt,
                DecodeCounts* counts = nullptr, const SegmentDone& segmentDone = {});

// The start of the first run of three consecutive one-minute intervals in which one of the first
// hoseCount channels has 4 or more hits; the study's start when there is none.
QVDateTime FindFirstDataTime(const BinList& bins, int hoseCount, QVDateTime startTime);

}  // namespace owb
