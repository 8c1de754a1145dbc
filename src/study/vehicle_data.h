#pragma once
// Classified vehicles: one record per vehicle in time order, the spacings of all vehicles of a
// list in one shared store.

#include <cstdint>
#include <span>
#include <vector>

#include "study/tick_time.h"

namespace owb {

struct VEHICLE_DATA {
  TICK_TIME firstHitA;  // first axle on the A hose
  TICK_TIME lastHitB;   // last axle on the B hose
  TICK_TIME lastHitA;   // last axle on the A hose
  double speed = 0.0;   // km/h for metric studies, else miles per hour (unrounded)
  // The spacing after each axle, cm, in the owning list's spacing store; none for vehicles made
  // by the unclassified handling.
  std::uint32_t spacingStart = 0;
  // The working scheme's rule that classified the vehicle (kNoRule otherwise).
  std::int32_t rule = -1;
  std::uint16_t spacingCount = 0;
  std::uint8_t lane = 0;          // 1..4
  std::uint8_t vehicleClass = 0;  // 1..255
  std::uint8_t axleCount = 0;
  std::uint8_t madeBy = 0;  // what made the vehicle (VehicleMaker)
};
// A month of a busy road holds millions of these: the small fields share the last eight bytes
// instead of each pair padding up to the next wide one.
static_assert(sizeof(VEHICLE_DATA) <= 72, "the vehicle record grew");

// How a vehicle came to be.
enum VehicleMaker : std::uint8_t {
  kMadeUnknown = 0,
  kMadeByRule = 1,             // a rule of the scheme classified its cluster
  kMadeByReclusterRule = 2,    // a rule classified a part of a re-clustered cluster
  kMadeByAlwaysClassify = 3,   // unclassified handling: "always classify as"
  kMadeByDivide = 4,           // unclassified handling: axles divided into vehicles
  kMadeByTable = 5,            // unclassified handling: chosen from the percentage table
};

class VehicleList {
 public:
  void Clear() {
    vehicles_.clear();
    spacings_.clear();
  }
  void Release() { *this = VehicleList(); }

  bool empty() const { return vehicles_.empty(); }
  std::size_t size() const { return vehicles_.size(); }
  VEHICLE_DATA& operator[](std::size_t i) { return vehicles_[i]; }
  const VEHICLE_DATA& operator[](std::size_t i) const { return vehicles_[i]; }
  auto begin() const { return vehicles_.begin(); }
  auto end() const { return vehicles_.end(); }

  // Appends a copy of the vehicle with the given spacings (empty: the vehicle has none).
  void Append(const VEHICLE_DATA& vehicle, std::span<const std::int16_t> spacings) {
    VEHICLE_DATA& v = vehicles_.emplace_back(vehicle);
    v.spacingStart = static_cast<std::uint32_t>(spacings_.size());
    v.spacingCount = static_cast<std::uint16_t>(spacings.size());
    spacings_.insert(spacings_.end(), spacings.begin(), spacings.end());
  }
  // Takes the newest vehicle off the list, with its spacings.
  void RemoveLast() {
    if (vehicles_.empty()) return;
    spacings_.resize(vehicles_.back().spacingStart);
    vehicles_.pop_back();
  }
  std::span<const std::int16_t> Spacings(const VEHICLE_DATA& v) const {
    return std::span<const std::int16_t>(spacings_).subspan(v.spacingStart, v.spacingCount);
  }

 private:
  std::vector<VEHICLE_DATA> vehicles_;
  std::vector<std::int16_t> spacings_;
};

}  // namespace owb
