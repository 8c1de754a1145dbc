#pragma once
// Walks a study's one-minute bins base interval by base interval, as both report tables add them
// up into their own intervals. Bins exist only for busy minutes; each bin's empty run tells how
// many quiet minutes follow it, so a minute is either before the study's first bin (no data yet),
// inside the data (the bins that start in it, or none in a quiet minute), or after the data has
// run out (past the last bin and its empty run).

#include <cstddef>
#include <vector>

#include "core/qv_date_time.h"
#include "study/binned_data.h"

namespace owb {

// The length of the study's bins: every processing run bins in one-minute windows.
inline constexpr int kBaseIntervalMinutes = 1;

enum class BaseIntervalState { kBeforeData, kInData, kAfterData };

struct BaseIntervalBins {
  BaseIntervalState state = BaseIntervalState::kAfterData;
  std::size_t first = 0;  // the bins starting inside the base interval: [first, first + count)
  std::size_t count = 0;
};

class BinnedWalk {
 public:
  // Starts at the first bin whose start is at or after `from`; earlier bins are never counted.
  BinnedWalk(const BinList& bins, QVDateTime from);

  // The base interval [t, t + one base interval); t must grow by one base interval per call.
  BaseIntervalBins Next(QVDateTime t);

  // The end of the data: the minute after the last bin's empty run (0 without bins).
  QVDateTime DataEnd() const { return dataEnd_; }

  // Asks the processor to fetch, a few bins ahead of the walk, the cache lines of the bins
  // that hold the given slots. A bin is 3 KB of which a table reads a few scattered lines, so
  // without this the walk waits on memory for nearly every bin.
  void PrefetchAhead(const std::vector<int>& lineOffsets) const;
  // The byte offsets of the distinct cache lines holding these slots, for PrefetchAhead.
  static std::vector<int> LinesOfSlots(const std::vector<int>& slots);

 private:
  const BinList& bins_;
  std::size_t next_ = 0;
  QVDateTime dataEnd_;
};

}  // namespace owb
