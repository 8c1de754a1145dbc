#pragma once
// The binning of a study's days, beside their processing: binning continues the study's one bin
// list and needs nothing else of a day but its vehicles (or merged hits), so a day can be binned
// on a thread of its own while the next day is processed. The days are binned in their order,
// each with the lists its processing made, so the bins and totals come out as if every day had
// been binned right after its processing.

#include <condition_variable>
#include <atomic>
#include <mutex>
#include <thread>

#include "processing/scan_days.h"
#include "study/counter_data.h"
#include "study/device_data.h"

namespace owb {

class DayBinner {
 public:
  // onItsOwnThread: bin beside the callers of Bin(); otherwise Bin() bins there and then.
  // dayBinned (may be empty) is called with each day's vehicles once the day is binned.
  DayBinner(DeviceData& study, bool onItsOwnThread, const DayBinned& dayBinned = {});
  ~DayBinner();
  DayBinner(const DayBinner&) = delete;
  DayBinner& operator=(const DayBinner&) = delete;

  // Bins the day the study's lists hold now. Beside, the day's vehicles and merged hits are
  // handed to the binning thread (once it has finished the day before) and the study gets
  // empty lists back for the next day.
  void Bin();
  // A day that is not to be binned (its processing ran out of memory): its lists stay on the
  // study.
  void Skip() { lastDayHandedOver_ = false; }
  // Waits until every day is binned; then the study holds the last day's lists again and its
  // totals hold what binning counted.
  void Finish();
  // Memory ran out in the binning of some day.
  bool failed() const { return failed_; }

 private:
  void Run();
  // Bins one day's lists, then hands its vehicles to dayBinned_. False when memory ran out.
  bool BinDay(COUNTER_DATA& totals, VehicleList& vehicles, HitList& hits);

  DeviceData& study_;
  const DayBinned& dayBinned_;
  bool beside_ = false;
  bool finished_ = false;
  bool lastDayHandedOver_ = false;
  std::atomic<bool> failed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dayWaiting_ = false;  // a day was handed over and is not binned yet
  bool stop_ = false;
  // The day being binned, and what its binning counted so far for the study's totals.
  VehicleList vehicles_;
  HitList hits_;
  COUNTER_DATA totals_;
  std::thread thread_;
};

}  // namespace owb
