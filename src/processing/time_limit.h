#pragma once
// Whether a hit or a vehicle, so many seconds after the study's start, comes before a moment (the
// next midnight, the end of the current bin's window). QVDateTime::AddSeconds keeps the
// microsecond exact with long double arithmetic, which costs more than the rest of such a test;
// a time more than a microsecond from the moment needs no exact sum to tell its side.

#include <cstdint>

#include "core/qv_date_time.h"

namespace owb {

class TimeLimit {
 public:
  TimeLimit() = default;
  TimeLimit(QVDateTime start, QVDateTime limit)
      : start_(start),
        limit_(limit),
        micros_(limit >= start ? static_cast<double>(limit.value() - start.value())
                               : -static_cast<double>(start.value() - limit.value())) {}

  // start.AddSeconds(seconds) < limit. A double holds seconds x 10^6 of any time a counter
  // records (4380 days) to within 0.05 microseconds, so one microsecond of margin is safe.
  bool Before(double seconds) const {
    const double micros = seconds * 1e6;
    if (micros < micros_ - 1.0) return true;
    if (micros > micros_ + 1.0) return false;
    return start_.AddSeconds(seconds) < limit_;
  }

 private:
  QVDateTime start_;
  QVDateTime limit_;
  double micros_ = 0.0;
};

}  // namespace owb
