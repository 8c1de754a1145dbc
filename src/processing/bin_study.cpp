#include "processing/bin_study.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <limits>

#include "processing/bin_lookup.h"
#include "processing/run_layout.h"
#include "processing/time_limit.h"

namespace owb {
namespace {

// Highest class with a slot of its own in a bin and in the totals.
constexpr int kMaxCountedClass = totals_slot::kClasses;

std::int32_t WholeSpeed(double speed) {
  if (!(speed > std::numeric_limits<std::int32_t>::min() &&
        speed < std::numeric_limits<std::int32_t>::max())) {
    return 0;  // NaN or out of range: fits no bin (no bin starts below 1)
  }
  return static_cast<std::int32_t>(speed);
}

// The window walk over one-minute (or L-minute) windows, creating bins only for windows that
// receive an item. A hit far ahead (a damaged clock, a study left running for weeks) moves the
// windows in one step: every window between the current one and the item's is empty.
class WindowWalk {
 public:
  WindowWalk(const DeviceData& study, int binMinutes, BinList& bins)
      : bins_(bins),
        start_(study.startTime),
        length_(static_cast<std::uint64_t>(binMinutes) * QVDateTime::kMinute) {
    shape_.speedBins = study.speedBins.numBins;
    shape_.classes = study.studyScheme != nullptr ? study.studyScheme->classCount : 0;
    shape_.gapBins = study.gapBins.numBins;
    const QVDateTime s0 = study.startTime;
    if (bins_.empty()) {
      bins_.Append(s0, shape_);
      w0_ = s0;
    } else {
      w0_ = bins_.back().binStart;
    }
    // Windows stay on whole multiples of the bin length even after an unrounded first bin.
    w1_ = w0_.FloorToMinutes(binMinutes) + QVDateTime(length_);
    if (w1_ <= s0) {
      const std::uint64_t steps = (s0.value() - w1_.value()) / length_ + 1;
      w0_ = QVDateTime(w1_.value() + (steps - 1) * length_);
      w1_ = QVDateTime(w0_.value() + length_);
    }
    beforeW1_ = TimeLimit(start_, w1_);
  }

  // The bin that counts an item so many seconds after the study's start (advancing the
  // windows, appending a bin when needed).
  std::size_t BinFor(double seconds) {
    if (!beforeW1_.Before(seconds)) {
      const QVDateTime t = start_.AddSeconds(seconds);
      BINNED_DATA& current = bins_.back();
      // The windows from w0 up to the one holding t: all but w0 itself are empty, and w0 is
      // empty too unless it is the current bin's window.
      const std::uint64_t steps = (t.value() - w1_.value()) / length_ + 1;
      const std::uint64_t empty = steps - 1 + (w0_ != current.binStart ? 1 : 0);
      current.emptyAfter = static_cast<std::int32_t>(std::min<std::int64_t>(
          current.emptyAfter + static_cast<std::int64_t>(empty), INT32_MAX));
      w0_ = QVDateTime(w1_.value() + (steps - 1) * length_);
      w1_ = QVDateTime(w0_.value() + length_);
      beforeW1_ = TimeLimit(start_, w1_);
      if (w0_ != current.binStart) bins_.Append(w0_, shape_);
    }
    return bins_.size() - 1;
  }

 private:
  BinList& bins_;
  QVDateTime start_;
  std::uint64_t length_;
  BinShape shape_;
  QVDateTime w0_;
  QVDateTime w1_;
  TimeLimit beforeW1_;  // an item is in the current window
};

// The speed bin of every whole speed a vehicle is likely to have, worked out once per run.
class SpeedBinTable {
 public:
  SpeedBinTable(const SpeedBins& bins, bool metric) : bins_(bins), metric_(metric) {
    for (std::size_t v = 0; v < table_.size(); ++v) {
      table_[v] = static_cast<std::uint8_t>(SpeedBinIndex(bins, metric, static_cast<std::int32_t>(v)));
    }
  }
  int operator()(std::int32_t speed) const {
    if (speed >= 0 && static_cast<std::size_t>(speed) < table_.size()) {
      return table_[static_cast<std::size_t>(speed)];
    }
    return SpeedBinIndex(bins_, metric_, speed);
  }

 private:
  const SpeedBins& bins_;
  bool metric_;
  std::array<std::uint8_t, 512> table_{};
};

void CountGap(COUNTER_DATA& totals, BINNED_DATA& bin, int lane, int g, int numBins) {
  if (g >= 1 && g <= numBins) {
    bin[bin_slot::LaneGap(lane, g)] += 1;
    totals[totals_slot::Gap(g)] += 1;
    totals[totals_slot::LaneGap(lane, g)] += 1;
  } else {
    bin[bin_slot::LaneGap(lane, 0)] += 1;
    totals[totals_slot::Gap(0)] += 1;
    totals[totals_slot::LaneGap(lane, 0)] += 1;
  }
}

void BinVehicles(const DeviceData& study, COUNTER_DATA& totals, const VehicleList& vehicles,
                 WindowWalk& walk, BinList& bins) {
  const GenericDeviceSettings& settings =
      study.activeSettings != nullptr ? *study.activeSettings : study.settings;
  const bool metric = settings.metric != 0;
  const int speedBinCount = study.speedBins.numBins;
  const int gapBinCount = study.gapBins.numBins;
  const SpeedBinTable speedBin(study.speedBins, metric);
  const VEHICLE_DATA* earlier = nullptr;
  for (const VEHICLE_DATA& v : vehicles) {
    const std::size_t i = walk.BinFor(v.firstHitA.seconds);
    BINNED_DATA& bin = bins[i];
    const int n = v.lane;
    const int c = v.vehicleClass;
    if (n < 1 || n > 4) {
      earlier = &v;
      continue;
    }
    bin[bin_slot::LaneVehicles(n)] += 1;
    if (c >= 1 && c <= kMaxCountedClass) bin[bin_slot::LaneClass(n, c)] += 1;

    const int s = speedBin(WholeSpeed(v.speed));
    if (s >= 1 && s <= speedBinCount) {
      bin[bin_slot::LaneSpeed(n, s)] += 1;
      bins.AddToMatrix(i, n, s, c);
      totals[totals_slot::Speed(s)] += 1;
      totals[totals_slot::LaneSpeed(n, s)] += 1;
    } else {
      bin[bin_slot::LaneSpeed(n, 0)] += 1;
      totals[totals_slot::Speed(0)] += 1;
      totals[totals_slot::LaneSpeed(n, 0)] += 1;
    }

    if (earlier != nullptr) {
      const double gap = study.useHeadway != 0 ? Difference(v.firstHitA, earlier->firstHitA)
                                               : Difference(v.firstHitA, earlier->lastHitA);
      CountGap(totals, bin, n, GapBinIndex(study.gapBins, static_cast<float>(gap)), gapBinCount);
    }
    earlier = &v;

    bin[bin_slot::LaneAxles(n)] += v.axleCount;
    totals[totals_slot::LaneVehicleAxles(n)] += v.axleCount;
    totals[totals_slot::kVehicleAxles] += v.axleCount;
  }
}

// A-then-B hit pairs: a hit on a lane's A channel followed within half a second by a hit on its
// B channel counts one pair for that lane.
class HitPairCounter {
 public:
  explicit HitPairCounter(const RunLayout& layout) : layout_(layout) {}

  // The lane (1..4) a pair was completed for, or 0.
  int Add(const TIMESTAMP_DATA& hit) {
    if (!remembered_ || remembered_->time.seconds + 0.5 < hit.time.seconds) {
      remembered_ = &hit;
      return 0;
    }
    const int rememberedChannel = remembered_->channel + 1;
    for (int n = 1; n <= layout_.laneCount; ++n) {
      const RunLane& lane = layout_.lane(n);
      if (!lane.hasA || !lane.hasB || lane.channelA != rememberedChannel) continue;
      if (hit.channel + 1 == lane.channelB) {
        remembered_ = nullptr;
        return n;
      }
      return 0;  // the lane waits for its B hit: the remembered hit stays
    }
    remembered_ = &hit;
    return 0;
  }

 private:
  const RunLayout& layout_;
  const TIMESTAMP_DATA* remembered_ = nullptr;
};

void BinHits(const DeviceData& study, COUNTER_DATA& totals, const HitList& hits,
             WindowWalk& walk, BinList& bins) {
  const ProcessingSettings& processing =
      study.activeProcessing != nullptr ? *study.activeProcessing : study.processing;
  const LAYOUT_DATA& layoutData = study.activeLayout != nullptr ? *study.activeLayout : study.layout;
  const RunLayout layout = ReadRunLayout(layoutData, processing);
  const bool countPairs = processing.countHitPairs != 0;
  HitPairCounter pairs(layout);
  const int gapBinCount = study.gapBins.numBins;
  for (std::size_t k = 0; k < hits.size(); ++k) {
    const TIMESTAMP_DATA& hit = hits[k];
    BINNED_DATA& bin = bins[walk.BinFor(hit.time.seconds)];
    if (hit.channel < 4) bin[bin_slot::Hits(hit.channel)] += 1;
    if (countPairs) {
      const int lane = pairs.Add(hit);
      if (lane != 0) bin[bin_slot::LaneAxles(lane)] += 1;
    }
    if (k > 0) {
      const double gap = Difference(hit.time, hits[k - 1].time);
      CountGap(totals, bin, 1, GapBinIndex(study.gapBins, static_cast<float>(gap)), gapBinCount);
    }
  }
}

}  // namespace

int BinStudy(const DeviceData& study, COUNTER_DATA& totals, const VehicleList& vehicles,
             int binMinutes, BinList& bins, const HitList& hits) {
  if (binMinutes <= 0) return -1;
  WindowWalk walk(study, binMinutes, bins);
  if (!vehicles.empty()) {
    BinVehicles(study, totals, vehicles, walk, bins);
  } else {
    BinHits(study, totals, hits, walk, bins);
  }
  return 0;
}

}  // namespace owb
