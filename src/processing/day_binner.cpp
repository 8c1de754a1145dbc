#include "processing/day_binner.h"

#include <new>
#include <system_error>
#include <utility>

#include "processing/process_study.h"

namespace owb {

DayBinner::DayBinner(DeviceData& study, bool onItsOwnThread, const DayBinned& dayBinned)
    : study_(study), dayBinned_(dayBinned) {
  if (!onItsOwnThread) return;
  try {
    thread_ = std::thread([this] { Run(); });
    beside_ = true;
  } catch (const std::system_error&) {
    // No second thread to be had: every day is binned right after its processing.
  }
}

DayBinner::~DayBinner() { Finish(); }

void DayBinner::Bin() {
  DerivedData& d = study_.derived;
  if (!beside_) {
    if (!BinDay(study_.totals, d.vehicles, d.studyHits)) failed_ = true;
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !dayWaiting_; });
    // The lists of the day binned before come back to be refilled by the next day.
    std::swap(d.vehicles, vehicles_);
    std::swap(d.studyHits, hits_);
    dayWaiting_ = true;
  }
  lastDayHandedOver_ = true;
  changed_.notify_all();
}

void DayBinner::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return dayWaiting_ || stop_; });
    if (!dayWaiting_) return;
    lock.unlock();
    // The caller's thread touches neither these lists nor the bins until the day is binned.
    if (!BinDay(totals_, vehicles_, hits_)) failed_ = true;
    lock.lock();
    dayWaiting_ = false;
    changed_.notify_all();
  }
}

bool DayBinner::BinDay(COUNTER_DATA& totals, VehicleList& vehicles, HitList& hits) {
  if (!BinSegment(study_, totals, vehicles, hits, study_.derived.binnedData)) return false;
  if (!dayBinned_) return true;
  try {
    dayBinned_(vehicles);
  } catch (const std::bad_alloc&) {
    // On the binning thread nothing above would catch it: the run is marked failed instead.
    return false;
  }
  return true;
}

void DayBinner::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!beside_) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (lastDayHandedOver_) {
    DerivedData& d = study_.derived;
    std::swap(d.vehicles, vehicles_);
    std::swap(d.studyHits, hits_);
  }
  // Binning adds to its own slots of the totals only, so adding its record in at the end gives
  // what counting straight into the study's totals gives.
  for (int slot = 0; slot < COUNTER_DATA::kSlotCount; ++slot) study_.totals[slot] += totals_[slot];
}

}  // namespace owb
