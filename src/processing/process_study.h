#pragma once
// One processing run over one day segment of a study's memory: decodes the segment's hits,
// filters echoes, subtracts covered hits, pairs the hoses of each lane into axle clusters with
// their groups and measurements, merges the kept hits, and adds the run's counts to the totals.
// Not re-entrant: one run at a time per study, on the caller's thread.

#include <array>
#include <cstdint>

#include "core/qv_date_time.h"
#include "study/counter_data.h"
#include "study/device_data.h"

namespace owb {

// study: the study to process; its derived lists are rebuilt (the bin list and totals carry on).
// totals: the record to add to, or null for a scratch record that is dropped.
// hitsOnly: only hits are wanted (no covered-hit subtraction, pairing or vehicles).
// releaseFilteredHits: empty the per-hose filtered lists at the end (the clusters' links into
// them are then no longer valid).
// segmentStart: start of the segment; hit times count from the study start instead.
// initialTicks: the tick count in force before the segment's first record.
// Returns 0, or kProcessingOutOfMemory when memory ran out: every derived list is then freed,
// the study is no longer marked processed, and the totals are not to be trusted.
inline constexpr int kProcessingOutOfMemory = -2;
int ProcessStudy(DeviceData& study, COUNTER_DATA* totals, bool hitsOnly, bool releaseFilteredHits,
                 QVDateTime segmentStart, const std::array<std::uint8_t, 6>& initialTicks,
                 std::int32_t streamLength, const std::uint8_t* stream);

}  // namespace owb
