#pragma once
// One processing run over one day segment of a study's memory: decodes the segment's hits,
// filters echoes, subtracts covered hits, pairs the hoses of each lane into axle clusters with
// their groups and measurements, merges the kept hits, and adds the run's counts to the totals.
// Not re-entrant: one run at a time per study, on the caller's thread.

#include <array>
#include <cstdint>
#include <span>

#include "core/qv_date_time.h"
#include "processing/run_layout.h"
#include "study/counter_data.h"
#include "study/device_data.h"

namespace owb {

// study: the study to process; its derived lists are rebuilt (the bin list and totals carry on).
// totals: the record to add to, or null for a scratch record that is dropped.
// hitsOnly: only hits are wanted (no covered-hit subtraction, pairing or vehicles). The merged
// hit list is made in this mode and whenever the run found no vehicles (it is binned then); a
// run with vehicles leaves it empty, since nothing reads it.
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

// The steps of ProcessStudy in three parts, for the study-level run, which runs them for
// consecutive days on different threads. Each returns false when memory ran out part-way; the
// lists then stay as far as they were built.
//
// ProcessSegmentFront: everything that needs only the segment's own hits (decoding, splitting,
// filtering, covered hits, pairing, the kept-hit counts), into `area`; the study is only read.
// With hitsDecoded the area's decodedHits already hold the segment's hits (the day scan decodes
// them on its way over the memory) and stream is not read again. The hits split by hose are
// not kept (area.hoseHits stays empty): nothing after the front reads them, and a day's hits
// would be held once more; SplitDecodedHits makes them for the day that stays on the study.
bool ProcessSegmentFront(const DeviceData& study, DerivedData& area, COUNTER_DATA& totals,
                         bool hitsOnly, const std::array<std::uint8_t, 6>& initialTicks,
                         std::span<const std::uint8_t> stream, bool hitsDecoded);
// ProcessFilteredSegmentFront: the rest of a classifying front whose hits have already been split
// and filtered into area.filteredHits as they were scanned (DayHitFilter): covered hits, pairing,
// the kept-hit counts.
bool ProcessFilteredSegmentFront(const DeviceData& study, DerivedData& area,
                                 COUNTER_DATA& totals);
// DecodeSegmentHits: the study's decodedHits made from the bytes of a segment of its memory, as
// a run decodes them, for the day that stays on the study when its hits were not kept.
// SplitDecodedHits: the study's hoseHits made from its decodedHits as a classifying run splits
// them, counting nothing. Both return false when memory ran out (the list is then empty).
bool DecodeSegmentHits(DeviceData& study, const MEMORY_CHUNK_LLIST& segment);
bool SplitDecodedHits(DeviceData& study);
// The layout a run of the study processes with (its active layout and processing settings).
RunLayout RunLayoutOf(const DeviceData& study);
// ProcessSegmentBack: on the study's lists, once they hold the front's filtered hits and
// clusters: groups, measurements, classification, the vehicle list and its totals and the merged
// hits (only its clearing when the front did not complete): with mergeHits always, else as
// ProcessStudy makes them. The filtered hits are released.
// lanesMeasured: bit n-1 set for each lane n whose groups and measurements are already made
// (MeasureSegmentLane); the back does the others.
bool ProcessSegmentBack(DeviceData& study, COUNTER_DATA& totals, bool hitsOnly, bool frontComplete,
                        bool mergeHits = false, unsigned lanesMeasured = 0);
// MeasureSegmentLane: the axle groups and measurements of one lane's clusters (lane 1..4) in
// `area`, once the front has made them; a lane's are independent of the other lanes', so another
// thread may make some lanes' while the back is busy with the day before. False when memory ran
// out (the lane is then left for the back to make again).
bool MeasureSegmentLane(const DeviceData& study, DerivedData& area, int lane);
// BinSegment: the binning of a processed segment's vehicles, or of its merged hits when it has
// no vehicles, into bins; running out of memory ends it where it stands and gives false.
bool BinSegment(const DeviceData& study, COUNTER_DATA& totals, const VehicleList& vehicles,
                const HitList& hits, BinList& bins);

}  // namespace owb
