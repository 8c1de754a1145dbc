#pragma once
// The summary of a processed study for an engineer at a terminal: where and how it was counted
// (site, lanes, units, layout, spacing, dwell, scheme), how long the data runs, and per lane and
// in total the vehicles, the average daily traffic over whole days, the class table and the
// speeds; the quality meters; and a warning for a figure that road traffic does not produce,
// naming the setting to check.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "processing/scan_days.h"
#include "settings/meter_settings.h"
#include "study/device_data.h"

namespace owb {

// What the summary gathers from the vehicles of each processed day segment.
class StudySummary {
 public:
  static constexpr int kLanes = 4;

  // Adds the vehicles of one processed segment.
  void AddSegment(const DeviceData& segment);

  // Writes the summary of the whole processed study. meters are the preferred meter levels.
  void Print(const DeviceData& study, const DecodeCounts& counts, const MeterSettings& meters,
             std::FILE* out) const;

  // The warnings Print ends with, one line each; exposed for tests.
  std::vector<std::string> Warnings(const DeviceData& study, const DecodeCounts& counts) const;

 private:
  struct Figures {
    std::int64_t vehicles = 0;
    std::array<std::int64_t, 256> classes{};  // by class number; a class the study saw counts > 0
  };
  // The speeds of every vehicle with a measured speed, in the study's unit: each lane's at 0..3,
  // those of vehicles without a lane at kLanes. The total's are all of them together, gathered
  // only when the summary is printed, so a month of vehicles keeps one speed each while it is
  // processed. Sorted in place when first read.
  void SortSpeeds() const;
  std::vector<float> SortedTotalSpeeds() const;
  std::vector<std::string> WarningsFor(const DeviceData& study, const DecodeCounts& counts,
                                       const std::vector<float>& totalSpeeds) const;

  // Lanes 1..4 at 0..3, then the total.
  std::array<Figures, kLanes + 1> figures_;
  mutable std::array<std::vector<float>, kLanes + 1> speeds_;
  mutable bool speedsSorted_ = true;
};

}  // namespace owb
