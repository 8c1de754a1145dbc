#include "processing/day_pipeline.h"

#include <new>
#include <system_error>
#include <utility>

#include "processing/process_study.h"

namespace owb {

DayPipeline::DayPipeline(DeviceData& study, bool countOnly, const SegmentDone& segmentDone,
                         DayThreads threads, MergedHits merged, const DayBinned& dayBinned)
    : study_(study),
      countOnly_(countOnly),
      mergeHits_(merged == MergedHits::kEveryDay),
      segmentDone_(segmentDone),
      binner_(study, threads == DayThreads::kOverlapped, dayBinned) {
  filterAsScanned_ = !countOnly;
  if (filterAsScanned_) {
    layout_ = RunLayoutOf(study);
    removeDwells_ = study.removeDwells != 0;
    block_.reserve(kHitBlock);
  }
  if (threads != DayThreads::kOverlapped) return;
  try {
    back_ = std::thread([this] { RunBack(); });
    overlapped_ = true;
  } catch (const std::system_error&) {
    // No second thread to be had: every day runs whole on the caller's thread.
  }
}

DayPipeline::~DayPipeline() { Finish(); }

void DayPipeline::WaitForFrontLists() {
  if (!overlapped_) return;
  // The front's filtered hits and clusters are the back's until it has taken them over.
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !dayWaiting_; });
}

void DayPipeline::BeginFilteredDay() {
  WaitForFrontLists();
  DerivedData& d = front();
  for (auto& list : d.hoseHits) list.clear();
  for (auto& list : d.filteredHits) list.clear();
  dayFilter_ = DayHitFilter();
  dayBegun_ = true;
}

void DayPipeline::FilterBlock() {
  if (!dayBegun_) BeginFilteredDay();
  if (!filterFailed_) {
    try {
      dayFilter_.Add(layout_, block_, removeDwells_, front().filteredHits);
    } catch (const std::bad_alloc&) {
      filterFailed_ = true;
    }
  }
  block_.clear();
}

void DayPipeline::Day(const MEMORY_CHUNK_LLIST& chunk, bool hitsDecoded) {
  const std::span<const std::uint8_t> bytes(study_.rawMemory.data() + chunk.offset,
                                            static_cast<std::size_t>(chunk.size));
  Handover day;
  day.chunk = chunk;
  if (filterAsScanned_) {
    FilterBlock();
    if (!hitsDecoded) {
      // The scan's hits are not the decoder's: the day is decoded and filtered from its bytes.
      day.frontComplete = ProcessSegmentFront(study_, front(), frontTotals_, countOnly_,
                                              chunk.startTicks, bytes, false);
    } else if (!filterFailed_) {
      day.frontComplete = ProcessFilteredSegmentFront(study_, front(), frontTotals_);
      if (day.frontComplete) dayFilter_.Count(layout_, frontTotals_);
    }
    dayBegun_ = false;
    filterFailed_ = false;
  } else {
    DayHits();  // a day without hits must not keep the day before's
    dayHitsStale_ = true;
    WaitForFrontLists();
    day.frontComplete = ProcessSegmentFront(study_, front(), frontTotals_, countOnly_,
                                            chunk.startTicks, bytes, hitsDecoded);
  }
  lastDay_ = chunk;
  hadDay_ = true;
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
  if (filterAsScanned_ && day.frontComplete) HelpBack();
}

void DayPipeline::HelpBack() {
  for (int lane = 1; lane <= layout_.laneCount; ++lane) {
    {
      std::lock_guard lock(mutex_);
      if (!dayWaiting_ || backWantsDay_) return;  // the lists are the back's now
      frontLaneBusy_ = true;
    }
    const bool made = MeasureSegmentLane(study_, front_, lane);
    {
      std::lock_guard lock(mutex_);
      frontLaneBusy_ = false;
      // A lane that ran out of memory is left to the back, which makes it again from the start.
      if (made) waiting_.lanesMeasured |= 1u << (lane - 1);
    }
    changed_.notify_all();
  }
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
    // A waiting day is taken once the front has finished the lane it is measuring; it starts
    // no other.
    backWantsDay_ = true;
    changed_.wait(lock, [this] { return !frontLaneBusy_; });
    backWantsDay_ = false;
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
    complete = ProcessSegmentBack(study_, study_.totals, countOnly_, day.frontComplete, mergeHits_,
                                  day.lanesMeasured);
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
  // Classifying fronts keep no day's hits whole; the day that stays on the study gets them
  // decoded and split again.
  if (filterAsScanned_ && hadDay_ && !failed() &&
      !(DecodeSegmentHits(study_, lastDay_) && SplitDecodedHits(study_))) {
    failed_ = true;
  }
  // The front counts into its own slots only (hits, echoes, clusters started), so adding its
  // record in at the end gives what counting straight into the study's totals gives.
  for (int slot = 0; slot < COUNTER_DATA::kSlotCount; ++slot) study_.totals[slot] += frontTotals_[slot];
}

}  // namespace owb
