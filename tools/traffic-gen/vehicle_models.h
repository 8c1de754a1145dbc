#pragma once
// Vehicle models of the FHWA classes: axle count and the axle-spacing ranges a vehicle of each
// class is drawn from. The ranges come from the weight-free FHWA "Scheme F" axle-spacing table
// that the delivered FHWA scheme encodes, and keep clear of the table's boundaries and of every
// region where two rows of the table overlap, so that a generated vehicle of class c is one the
// scheme calls c (with a few centimetres to spare for the rounding of measured spacings).

#include <array>
#include <cstdint>
#include <span>

namespace owb::trafficgen {

class RandomSource;

inline constexpr int kMaxAxles = 8;
inline constexpr int kFirstClass = 1;
inline constexpr int kLastClass = 13;  // classes 14 and 15 are never generated

struct SpacingRange {
  double lowFt = 0.0;
  double highFt = 0.0;
};

struct VehicleModel {
  int vehicleClass;
  const char* description;
  double share;  // weight of this model among the models of its class
  int axles;
  std::array<SpacingRange, kMaxAxles - 1> spacings;  // first to second axle, and so on
  double frontOverhangM;  // bumper to first axle
  double rearOverhangM;   // last axle to the rear end
  bool heavy;             // dual tyres behind the steering axle: harder, longer pulses
};

std::span<const VehicleModel> VehicleModels();

// The drawn body of one vehicle.
struct VehicleShape {
  int modelIndex = 0;
  int axles = 0;
  std::array<std::int32_t, kMaxAxles - 1> spacingsCm{};
  std::int32_t wheelbaseCm = 0;  // first to last axle
};

// Draws a vehicle of `vehicleClass` (1..13): a model by its share, then each spacing uniformly
// within its range, in whole centimetres.
VehicleShape DrawVehicle(int vehicleClass, RandomSource& random);

// Whole centimetres of a length in feet, rounded to the nearest centimetre.
std::int32_t FeetToCm(double feet);

}  // namespace owb::trafficgen
