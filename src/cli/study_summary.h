#pragma once
// The summary of a processed study for an engineer at a terminal: where and how it was counted
// (site, lanes, units, layout, spacing, dwell, scheme), how long the data runs, and per lane and
// in total the vehicles, the average daily traffic over whole days, the class table and the
// speeds; the quality meters; and a warning for a figure that road traffic does not produce,
// naming the setting to check.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "processing/scan_days.h"
#include "settings/meter_settings.h"
#include "study/device_data.h"

namespace owb {

// Speeds counted by value for their mean and order statistics: runs of equal speeds in ascending
// order. A month of vehicles, whose speeds take a few hundred values, so costs a few KB instead
// of a float each; the figures are those of the sorted list of every speed.
class SpeedTally {
 public:
  // Counted in a hash table by the speed's bits (a vehicle's speed is positive and finite, so
  // equal bits are equal speeds): a vehicle costs a probe, not its share of a sort.
  void Add(float speed) {
    ++count_;
    std::uint32_t bits;
    std::memcpy(&bits, &speed, sizeof bits);
    std::size_t i = Home(bits);
    while (slots_[i].count != 0 && slots_[i].bits != bits) i = (i + 1) & mask_;
    if (slots_[i].count++ == 0) {
      slots_[i].bits = bits;
      if (++used_ * 2 > slots_.size()) Grow();
    }
  }
  // Adds every speed of another tally.
  void Merge(const SpeedTally& other);

  std::uint64_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The speeds added up in ascending order, over their number.
  double Mean() const;
  // The speed below which the given share of the speeds lie (nearest rank); 0 without speeds.
  double Percentile(double share) const;
  double Maximum() const;
  // How many speeds are above the limit.
  std::uint64_t CountAbove(float limit) const;

 private:
  struct Run {
    float speed = 0.0f;
    std::uint64_t count = 0;
  };
  struct Slot {
    std::uint32_t bits = 0;
    std::uint64_t count = 0;  // 0: free
  };
  static constexpr std::size_t kFirstSlots = 4096;
  std::size_t Home(std::uint32_t bits) const {
    return static_cast<std::size_t>((bits * 0x9E3779B1u) >> 7) & mask_;
  }
  // Twice the slots, every counted speed placed again.
  void Grow();
  // Sorts the speeds counted since and merges them into the runs.
  void Fold() const;
  // Two lists of runs as one, in ascending order.
  static std::vector<Run> MergeRuns(const std::vector<Run>& a, const std::vector<Run>& b);

  std::uint64_t count_ = 0;
  mutable std::vector<Slot> slots_ = std::vector<Slot>(kFirstSlots);
  mutable std::size_t mask_ = kFirstSlots - 1;
  mutable std::size_t used_ = 0;
  mutable std::vector<Run> runs_;
};

// What the summary gathers from the vehicles of each processed day segment.
class StudySummary {
 public:
  static constexpr int kLanes = 4;

  // Adds the vehicles of one processed segment.
  void AddVehicles(const VehicleList& vehicles);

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
  // when the summary is printed.
  SpeedTally TotalSpeeds() const;
  std::vector<std::string> WarningsFor(const DeviceData& study, const DecodeCounts& counts,
                                       const SpeedTally& totalSpeeds) const;

  // Lanes 1..4 at 0..3, then the total.
  std::array<Figures, kLanes + 1> figures_;
  std::array<SpeedTally, kLanes + 1> speeds_;
};

}  // namespace owb
