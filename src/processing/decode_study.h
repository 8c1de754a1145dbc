#pragma once
// The study-level run: cuts a study's raw memory into calendar-day segments, checks it for damage
// (corrupted bytes, time running backwards), processes every segment, warns about what it found,
// turns count-only interval hits into vehicles, and finds where real traffic begins.

#include "platform/user_prompt.h"
#include "processing/scan_days.h"
#include "study/device_data.h"

namespace owb {

inline constexpr int kDecodeNoDecoder = -1;
inline constexpr int kDecodeOutOfMemory = -2;

// showWarnings: tell the user, through prompt, about damage and a short/long layout whose short
// hose saw more hits. segmentDone sees each day's vehicles as soon as the day is processed.
// The days' classification and binning run on other threads beside the decoding and pairing of
// the days after them, unless threads asks for the caller's thread alone; the results are the
// same. merged: whether segmentDone finds every day's merged hits. dayBinned sees each day's
// vehicles once the day is binned. Returns 0; kDecodeNoDecoder
// when the study's storage kind has no decoder; kDecodeOutOfMemory when memory ran out: the run
// stopped, every derived list and the totals are cleared and the study is not marked processed.
int DecodeStudy(DeviceData& study, bool showWarnings, UserPrompt& prompt,
                DecodeCounts* counts = nullptr, const SegmentDone& segmentDone = {},
                DayThreads threads = DayThreads::kOverlapped,
                MergedHits merged = MergedHits::kWhenBinned, const DayBinned& dayBinned = {});

// The start of the first run of three consecutive one-minute intervals in which one of the first
// hoseCount channels has 4 or more hits; the study's start when there is none.
QVDateTime FindFirstDataTime(const BinList& bins, int hoseCount, QVDateTime startTime);

}  // namespace owb
