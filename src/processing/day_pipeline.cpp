#include "processing/day_pipeline.h"

#include <new>
#include <system_error>
#include <utility>

#include "processing/process_study.h"

namespace owb {

DayPipeline::DayPipeline(DeviceData& study, bool countOnly, const SegmentDone& segmentDone,
                         DayThreads threads, MergedHits merged)
    : study_(study),
      countOnly_(countOnly),
      mergeHits_(merged == MergedHits::kEveryDay),
      segmentDone_(segmentDone),
      binner_(study, threads == DayThreads::kOverlapped) {
  if (threads != DayThreads::kOverlapped) return;
  try {
    back_ = std::thread([this] { RunBack(); });
    overlapped_ = true;
  } catch (const std::system_error&) {
    // No second thread to be had: every day runs whole on the caller's thread.
  }
}

DayPipeline::~DayPipeline() { Finish(); }

void DayPipeline::Day(const MEMORY_CHUNK_LLIST& chunk, bool hitsDecoded) {
  dayHits();  // a day without hits must not keep the day before's
  dayHitsStale_ = true;
  if (overlapped_) {
    // The front's filtered hits and clusters are the back's until it has taken them over.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !dayWaiting_; });
  }
  const std::span<const std::uint8_t> bytes(study_.rawMemory.data() + chunk.offset,
                                            static_cast<std::size_t>(chunk.size));
  Handover day;
  day.chunk = chunk;
  day.frontComplete = ProcessSegmentFront(study_, front(), frontTotals_, countOnly_,
                                          chunk.startTicks, bytes, hitsDecoded);
  if (!day.frontComplete) failed_ = true;
  if (!overlapped_) {
    Back(day);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_ = day;
    dayWaiting_ = true;
  }
  changed_.notify_all();
}

void DayPipeline::TakeFront() {
  DerivedData& d = study_.derived;
  std::swap(d.filteredHits, front_.filteredHits);
  std::swap(d.laneClusters, front_.laneClusters);
  d.tickRate = front_.tickRate;
}

void DayPipeline::RunBack() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return dayWaiting_ || stop_; });
    if (!dayWaiting_) return;
    const Handover day = waiting_;
    TakeFront();
    dayWaiting_ = false;
    lock.unlock();
    changed_.notify_all();
    Back(day);
    lock.lock();
  }
}

void DayPipeline::Back(const Handover& day) {
  bool complete = false;
  try {
    study_.derived.chunks.push_back(day.chunk);
    complete = ProcessSegmentBack(study_, study_.totals, countOnly_, day.frontComplete, mergeHits_);
    if (segmentDone_) segmentDone_(study_);
  } catch (const std::bad_alloc&) {
    // On the back's own thread nothing above would catch it: the run is marked failed instead.
    complete = false;
  }
  if (complete) {
    binner_.Bin();
  } else {
    failed_ = true;
    binner_.Skip();
  }
}

void DayPipeline::Finish() {
  if (finished_) return;
  finished_ = true;
  if (overlapped_) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    back_.join();
  }
  binner_.Finish();
  if (overlapped_) {
    // The last day's decoded hits (and the split lists, empty), which stayed with the front.
    DerivedData& d = study_.derived;
    std::swap(d.decodedHits, front_.decodedHits);
    std::swap(d.hoseHits, front_.hoseHits);
  }
  // The fronts kept no day's hits split by hose; the day that stays on the study gets them.
  if (!countOnly_ && !failed() && !SplitDecodedHits(study_)) failed_ = true;
  // The front counts into its own slots only (hits, echoes, clusters started), so adding its
  // record in at the end gives what counting straight into the study's totals gives.
  for (int slot = 0; slot < COUNTER_DATA::kSlotCount; ++slot) study_.totals[slot] += frontTotals_[slot];
}

}  // namespace owb
