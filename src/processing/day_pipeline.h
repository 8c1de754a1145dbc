#pragma once
// The processing of a study's days, spread over threads. A day's processing falls into three
// parts that need different things:
//   front  decoding, splitting, filtering and pairing into clusters: only the day's own hits;
//   back   groups, measurements, classification, the vehicle list: the day's clusters and the
//          running state that carries from day to day (the percentage table, the totals);
//   bins   binning: the day's vehicles (or hits) and the study's one bin list.
// So while the caller's thread scans and pairs the next day, a second thread classifies the day
// before, and a third bins the day before that. Groups and measurements are a lane's own: when
// the front has handed a day over and the back is still busy with the day before, the front
// makes them lane by lane until the back takes the day, so neither thread waits while the other
// has work. Each part takes the days in their order, with
// the lists the part before made for that day, and each counts into totals of its own that join
// the study's at the end: the study comes out as if every day had been processed and binned in
// turn on one thread.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "processing/day_binner.h"
#include "processing/hit_filters.h"
#include "processing/run_layout.h"
#include "processing/scan_days.h"
#include "study/counter_data.h"
#include "study/device_data.h"

namespace owb {

class DayPipeline {
 public:
  DayPipeline(DeviceData& study, bool countOnly, const SegmentDone& segmentDone, DayThreads threads,
              MergedHits merged, const DayBinned& dayBinned = {});
  ~DayPipeline();
  DayPipeline(const DayPipeline&) = delete;
  DayPipeline& operator=(const DayPipeline&) = delete;

  // Where the scan puts the next hit of the day it is scanning, in stream order. A classifying
  // run splits and filters the hits a block at a time as they come, so a day's hits are never
  // held whole; a hits-only run keeps them until the day is scanned. Asked for once a hit, so
  // kept inline.
  TIMESTAMP_DATA& NextHit() {
    if (!filterAsScanned_) return DayHits().emplace_back();
    if (block_.size() == kHitBlock) FilterBlock();
    return block_.emplace_back();
  }
  // The day segment has been scanned: its front runs now, on the caller's thread, the rest on
  // the other threads. hitsDecoded: the hits given to NextHit() were every hit of the day, as
  // the decoder would decode them from the day's bytes; otherwise they are decoded from the bytes.
  void Day(const MEMORY_CHUNK_LLIST& chunk, bool hitsDecoded);
  // Waits until every day is processed and binned; the study then holds the last day's lists
  // and all the counts in its totals.
  void Finish();
  // Memory ran out in some day's processing or binning (the study then holds partial lists).
  bool failed() const { return failed_ || binner_.failed(); }

 private:
  struct Handover {
    MEMORY_CHUNK_LLIST chunk;
    bool frontComplete = false;
    unsigned lanesMeasured = 0;  // bit n-1: lane n's groups and measurements made by the front
  };

  void RunBack();
  // The front's groups and measurements of the day handed over, lane by lane, while the back has
  // not taken it.
  void HelpBack();
  // The back of a day whose front lists the study has taken over, then its binning.
  void Back(const Handover& day);
  // The study's lists take the front's filtered hits and clusters; the front gets the lists of
  // the day before back, to fill again.
  void TakeFront();

  DeviceData& study_;
  bool countOnly_;
  bool mergeHits_;  // every day's hits merged, not only those of days binned by their hits
  const SegmentDone& segmentDone_;
  // The lists the front fills: its own when the days overlap (its decoded hits stay
  // there until the end: nothing after the front reads them), else the study's.
  DerivedData& front() { return overlapped_ ? front_ : study_.derived; }
  // The hits of a hits-only day, in the front's decoded list.
  HitList& DayHits() {
    HitList& hits = front().decodedHits;
    if (dayHitsStale_) {
      hits.clear();
      dayHitsStale_ = false;
    }
    return hits;
  }
  // Waits until the back has taken the lists of the front's day before (overlapped days only).
  void WaitForFrontLists();
  // A classifying day's first hits: the front's lists are emptied for them.
  void BeginFilteredDay();
  // The hits in the block, split and filtered onto the front's lists.
  void FilterBlock();

  // The front's lists when the days overlap, and its counts.
  DerivedData front_;
  COUNTER_DATA frontTotals_;
  bool dayHitsStale_ = false;  // DayHits() still holds a day already processed
  // Classifying days: the hits scanned and not yet filtered, and the filter of the day.
  static constexpr std::size_t kHitBlock = 4096;
  bool filterAsScanned_ = false;
  RunLayout layout_;
  bool removeDwells_ = false;
  HitList block_;
  DayHitFilter dayFilter_;
  bool dayBegun_ = false;      // the day's first block has been filtered
  bool filterFailed_ = false;  // memory ran out filtering the day's hits
  // The last day given to Day(): its hits are decoded again for the study at the end.
  MEMORY_CHUNK_LLIST lastDay_;
  bool hadDay_ = false;
  DayBinner binner_;
  bool overlapped_ = false;
  bool finished_ = false;
  std::atomic<bool> failed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dayWaiting_ = false;  // a front is done and the back has not taken it yet
  bool frontLaneBusy_ = false;  // the front is measuring a lane of the waiting day
  bool backWantsDay_ = false;   // the back waits for that lane to take the day: no further lane
  bool stop_ = false;
  Handover waiting_;
  std::thread back_;
};

}  // namespace owb
