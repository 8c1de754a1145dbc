#pragma once
// The summary of a processed study for an engineer at a terminal: where and how it was counted
// (site, lanes, units, layout, spacing, dwell, scheme), how long the data runs, and per lane and
// in total the vehicles, the average daily traffic over whole days, the class table and the
// speeds; the quality meters; and a warning for a figure that road traffic does not produce,
// naming the setting to check.

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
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
    std::map<int, std::int64_t> classes;
    std::vector<float> speeds;  // in the study's unit, vehicles with a measured speed only
  };
  // Lanes 1..4 at 0..3, then the total.
  std::array<Figures, kLanes + 1> figures_;
};

}  // namespace owb
