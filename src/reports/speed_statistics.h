#pragma once
// Speed and gap statistics of the reports, taken from binned counts: the vehicles of a bin are
// only known to lie somewhere inside it, so percentiles interpolate inside the bin and the spread
// places a bin's vehicles evenly across it.

#include <cstdint>
#include <span>

#include "study/bin_definitions.h"

namespace owb {

// A row's mean speed and 85th percentile speed; both 0 without vehicles.
struct RowSpeedStatistics {
  double mean = 0.0;
  double percentile85 = 0.0;
};

// A page's speed statistics, in the study's speed unit.
struct SpeedStatistics {
  double lowest = 0.0;
  double highest = 0.0;
  double standardDeviation = 0.0;
  double mean = 0.0;
  double median = 0.0;
  double modal = 0.0;
  std::int32_t paceStart = 0;
  std::int32_t paceCount = 0;
  double percentile85 = 0.0;
  double percentile15 = 0.0;
  double percentile90 = 0.0;
  double percentile95 = 0.0;
};

// counts[i] is the count of speed bin i + 1 of the study's bins (in the study's unit); total is
// the vehicles they hold together.
RowSpeedStatistics RowSpeeds(const SpeedBins& bins, bool metric,
                             std::span<const std::int32_t> counts, std::int64_t total);
SpeedStatistics PageSpeeds(const SpeedBins& bins, bool metric,
                           std::span<const std::int32_t> counts, std::int64_t total);

// The mean gap in seconds of counts per gap bin; 0 without vehicles.
double MeanGap(const GapBins& bins, std::span<const std::int32_t> counts, std::int64_t total);

}  // namespace owb
