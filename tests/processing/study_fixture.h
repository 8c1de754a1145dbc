#pragma once
// Studies set up as a technician would for the tests: a counter whose memory is in a given
// format, a road layout, dwells and the spacings of the working scheme.

#include <cstdint>
#include <vector>

#include "processing/hit_stream_builder.h"
#include "study/counter_data.h"
#include "study/device_data.h"

namespace owb::test {

// "2 hoses (equal length), 1 lane": a vehicle strikes hose 1 (channel A), then hose 2 (B).
LAYOUT_DATA OneLanePair(std::int32_t spacingCm);
// "4 hoses (equal length), 2 lanes with median": lane 1 travels from hose 2 (B) to hose 1 (A),
// lane 2 from hose 3 (C) to hose 4 (D).
LAYOUT_DATA TwoLanesWithMedian(std::int32_t spacingCm);
// A single lane counted with one hose on channel A (count-only).
LAYOUT_DATA OneLaneAOnly();

// Sets the study's counter kind for the memory format and gives it the layout; the working
// scheme's spacings default to a 10 m cluster limit and 2 m axle groups.
void SetUpStudy(DeviceData& study, StreamEncoding encoding, const LAYOUT_DATA& layout);

// Runs one segment and keeps the filtered hits, so tests can follow the clusters' links.
void RunSegment(DeviceData& study, const std::vector<std::uint8_t>& stream, COUNTER_DATA& totals,
                bool hitsOnly = false, std::uint64_t initialTicks = 0);

}  // namespace owb::test
