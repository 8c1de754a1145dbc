/*
 * Runs the study processor over one stored chunk of raw memory so the views can read that
 * segment's derived lists, saving the study's bins, percentage-table counts and processed flag
 * beforehand and restoring them afterwards.
 */
#include "app/segment_view.h"

#include <algorithm>
#include <utility>

#include "processing/process_study.h"

namespace owb {

int ProcessSegmentForView(DeviceData& study, std::size_t segment, bool hitsOnly) {
  DerivedData& d = study.derived;
  if (segment >= d.chunks.size()) return -1;
  const MEMORY_CHUNK_LLIST chunk = d.chunks[segment];
  // A negative chunk size counts as zero; a chunk reaching past the raw memory returns -1 before
  // anything changes.
  const std::size_t end = static_cast<std::size_t>(chunk.offset) + static_cast<std::size_t>(std::max(chunk.size, 0));
  if (end > study.rawMemory.size()) return -1;
  // A processing run bins what it finds into the study's bins; the view's run must not.
  BinList bins = std::move(d.binnedData);
  d.binnedData = BinList();
  const std::array<std::uint32_t, 256> tableCounts = d.tableCounts;
  const std::uint32_t tableTotal = d.tableTotal;
  const std::uint8_t processed = study.processed;
  ProcessStudy(study, nullptr, hitsOnly, hitsOnly, chunk.start, chunk.startTicks, chunk.size,
               study.rawMemory.data() + chunk.offset);
  d.binnedData = std::move(bins);
  d.tableCounts = tableCounts;
  d.tableTotal = tableTotal;
  study.processed = processed;
  return 0;
}

}  // namespace owb
