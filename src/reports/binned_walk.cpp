/*
 * Walks a sorted bin list forward one base interval per call. It holds a cursor into the list and
 * a precomputed end of data, so each call only scans the bins that start in the interval it is
 * given. Cache-line prefetching reads bins a few positions ahead of that cursor.
 */
#include "reports/binned_walk.h"

#include <algorithm>
#include <set>

namespace owb {
namespace {

// Bins ahead of the walk whose lines are fetched: far enough for memory to answer in time.
constexpr std::size_t kPrefetchDistance = 4;
constexpr int kCacheLine = 64;

QVDateTime BaseLength() {
  return QVDateTime(static_cast<std::uint64_t>(kBaseIntervalMinutes) * QVDateTime::kMinute);
}

}  // namespace

BinnedWalk::BinnedWalk(const BinList& bins, QVDateTime from) : bins_(bins) {
  // The cursor starts at the first bin starting at or after from; bins before from are skipped for
  // good.
  const auto at = std::lower_bound(bins.begin(), bins.end(), from,
                                   [](const BINNED_DATA& b, QVDateTime t) { return b.binStart < t; });
  next_ = static_cast<std::size_t>(at - bins.begin());
  if (!bins.empty()) {
    // A study's first bin may start at odd seconds; its window ends on the next whole minute.
    const BINNED_DATA& last = bins[bins.size() - 1];
    // For example, a last bin at 10:05 with emptyAfter 3 gives dataEnd_ = 10:05 + 1 × (1 + 3)
    // minutes = 10:09. A negative empty run counts as 0.
    dataEnd_ = last.binStart.FloorToMinutes(kBaseIntervalMinutes);
    dataEnd_.AddMinutes(static_cast<std::int64_t>(kBaseIntervalMinutes) *
                        (1 + std::max<std::int64_t>(0, last.emptyAfter)));
  }
}

BaseIntervalBins BinnedWalk::Next(QVDateTime t) {
  BaseIntervalBins out;
  if (bins_.empty()) return out;
  const QVDateTime end = t + BaseLength();
  if (end <= bins_[0].binStart) {
    out.state = BaseIntervalState::kBeforeData;
    return out;
  }
  // Past every bin and past the last empty run, the default state kAfterData is returned with no
  // bins. A quiet minute inside the data gives kInData with count 0.
  if (next_ >= bins_.size() && t >= dataEnd_) return out;
  out.state = BaseIntervalState::kInData;
  out.first = next_;
  while (next_ < bins_.size() && bins_[next_].binStart < end) ++next_;
  out.count = next_ - out.first;
  return out;
}

void BinnedWalk::PrefetchAhead(const std::vector<int>& lineOffsets) const {
  const std::size_t ahead = next_ + kPrefetchDistance;
  if (ahead >= bins_.size()) return;
  const char* bin = reinterpret_cast<const char*>(bins_[ahead].slots.data());
  for (int offset : lineOffsets) __builtin_prefetch(bin + offset);
}

std::vector<int> BinnedWalk::LinesOfSlots(const std::vector<int>& slots) {
  std::set<int> lines;
  for (int slot : slots) {
    if (slot >= 0 && slot < bin_slot::kCount) {
      // For example, slot 20 lies at byte 80, which is in the line at offset 64. Out-of-range
      // slots, such as -1, are dropped, and the set removes duplicates and sorts the offsets.
      lines.insert(slot * static_cast<int>(sizeof(std::int32_t)) / kCacheLine * kCacheLine);
    }
  }
  return std::vector<int>(lines.begin(), lines.end());
}

}  // namespace owb
