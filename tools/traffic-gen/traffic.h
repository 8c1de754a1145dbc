#pragma once
// The vehicles of a study: per lane a daily volume spread over the day by a time-of-day profile
// (morning and evening peaks, quiet nights, lighter weekends), a class mix, a speed distribution
// around the posted speed, and a share of vehicles that follow their leader closely.

#include <array>
#include <cstdint>
#include <vector>

#include "traffic-gen/road_geometry.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/vehicle_models.h"

namespace owb::trafficgen {

struct Vehicle {
  double seconds = 0.0;        // front axle on the lane's reference hose, since the study start
  double speedKmh = 0.0;       // constant over the hoses, to 0.1 km/h
  // Centimetres; 16 bits hold any vehicle and keep millions of vehicles compact.
  std::array<std::uint16_t, kMaxAxles - 1> spacingsCm{};
  std::uint16_t wheelbaseCm = 0;
  std::uint8_t lane = 0;       // 1..4
  std::uint8_t vehicleClass = 0;
  std::uint8_t axles = 0;
  std::uint8_t modelIndex = 0;  // into VehicleModels()
  bool following = false;       // its headway to the vehicle ahead is under one second
};

// Hourly shares of a day's traffic (they add up to 1), for weekdays and for weekends.
const std::array<double, 24>& WeekdayProfile();
const std::array<double, 24>& WeekendProfile();
// Traffic of a day of the week (1 = Sunday .. 7 = Saturday) relative to a weekday.
double DayFactor(int dayOfWeek);

// Generates the vehicles of every lane with hoses, sorted by time (lane order on equal times).
std::vector<Vehicle> GenerateVehicles(const Scenario& scenario, const RoadGeometry& road);

}  // namespace owb::trafficgen
