/*
 * Holds the table of vehicle models for classes 1 to 13 and draws one vehicle's axle layout from
 * it. DrawVehicle picks a model of the requested class in proportion to its share, then draws each
 * axle spacing uniformly in feet within that model's range and rounds it to centimetres. The
 * rounded spacings are summed into the wheelbase. VehicleModels exposes the same table, so a drawn
 * model's index can later be used to look up its description and overhangs. A class's shares need
 * not add up to one, because the draw scales by their total.
 */
#include "traffic-gen/vehicle_models.h"

#include <array>
#include <cmath>

#include "traffic-gen/random_source.h"

namespace owb::trafficgen {
namespace {

// Spacings in feet, as the published table gives them. Trailer tongues of cars and pickups stay
// below 11 ft and their tandem trailer axles at 3.8 ft or more so that no truck row also matches;
// tandems of trucks are 4.0 to 4.6 ft. Every tandem is long enough that at 130 km/h its two
// pulses stay more than 30 ms apart, outside the counter's dwell.
constexpr std::array<VehicleModel, 22> kModels = {{
    {1, "motorcycle", 1.0, 2, {{{4.0, 5.6}}}, 0.4, 0.4, false},

    {2, "passenger car", 0.97, 2, {{{7.5, 9.8}}}, 0.9, 1.0, false},
    {2, "car with one-axle trailer", 0.02, 3, {{{7.5, 9.8}, {7.0, 10.5}}}, 0.9, 0.8, false},
    {2, "car with two-axle trailer", 0.01, 4, {{{7.5, 9.8}, {6.6, 7.7}, {3.8, 4.5}}}, 0.9, 0.8, false},

    {3, "pickup or van", 0.96, 2, {{{10.4, 13.0}}}, 0.9, 1.2, false},
    {3, "pickup with one-axle trailer", 0.025, 3, {{{10.4, 13.0}, {7.0, 10.5}}}, 0.9, 0.8, false},
    {3, "pickup with two-axle trailer", 0.015, 4, {{{10.4, 13.0}, {6.6, 7.7}, {3.8, 4.5}}}, 0.9, 0.8, false},

    {4, "two-axle bus", 0.7, 2, {{{23.5, 28.0}}}, 2.2, 3.0, true},
    {4, "three-axle bus", 0.3, 3, {{{23.5, 27.0}, {4.0, 4.6}}}, 2.2, 3.0, true},

    {5, "two-axle six-tyre truck", 1.0, 2, {{{13.7, 22.5}}}, 1.2, 2.0, true},

    {6, "three-axle single-unit truck", 1.0, 3, {{{13.5, 21.0}, {4.0, 4.6}}}, 1.3, 2.0, true},

    {7, "four-axle single-unit truck", 1.0, 4, {{{12.0, 20.0}, {4.0, 4.6}, {4.0, 4.6}}}, 1.3, 2.0, true},

    {8, "tractor with single-axle semitrailer", 0.3, 3, {{{13.8, 18.0}, {20.0, 35.0}}}, 1.0, 1.2, true},
    {8, "tandem tractor with single-axle semitrailer", 0.3, 4,
     {{{13.8, 18.0}, {4.0, 4.6}, {20.0, 38.0}}}, 1.0, 1.2, true},
    {8, "tractor with tandem semitrailer", 0.4, 4, {{{13.8, 18.0}, {20.0, 35.0}, {4.0, 4.6}}}, 1.0, 1.2, true},

    {9, "tractor with tandem semitrailer", 0.85, 5,
     {{{14.0, 20.0}, {4.0, 4.6}, {28.0, 38.0}, {4.0, 4.6}}}, 1.0, 1.2, true},
    {9, "tractor with split-tandem semitrailer", 0.15, 5,
     {{{14.0, 20.0}, {4.0, 4.6}, {28.0, 36.0}, {12.5, 20.0}}}, 1.0, 1.2, true},

    {10, "tractor with tridem semitrailer", 1.0, 6,
     {{{14.0, 20.0}, {4.0, 4.6}, {28.0, 36.0}, {4.0, 4.6}, {4.0, 4.6}}}, 1.0, 1.2, true},

    {11, "tractor with two single-axle trailers", 1.0, 5,
     {{{12.0, 17.0}, {18.0, 24.0}, {8.0, 12.0}, {18.0, 24.0}}}, 1.0, 1.2, true},

    {12, "tandem tractor with two trailers", 1.0, 6,
     {{{14.0, 18.0}, {4.0, 4.6}, {18.0, 24.0}, {8.0, 12.0}, {18.0, 24.0}}}, 1.0, 1.2, true},

    {13, "seven-axle multi-trailer truck", 0.7, 7,
     {{{14.0, 18.0}, {4.0, 4.6}, {20.0, 26.0}, {4.0, 4.6}, {8.0, 12.0}, {18.0, 24.0}}}, 1.0, 1.2, true},
    {13, "eight-axle multi-trailer truck", 0.3, 8,
     {{{14.0, 18.0}, {4.0, 4.6}, {25.0, 32.0}, {4.0, 4.6}, {9.0, 12.0}, {4.0, 4.6}, {18.0, 24.0}}}, 1.0, 1.2,
     true},
}};

}  // namespace

// The span views the static table, so it stays valid for the program's lifetime.
std::span<const VehicleModel> VehicleModels() { return kModels; }

// One foot is exactly 30.48 cm; 8.0 ft is 243.84 cm and rounds to 244.
std::int32_t FeetToCm(double feet) { return static_cast<std::int32_t>(std::lround(feet * 30.48)); }

VehicleShape DrawVehicle(int vehicleClass, RandomSource& random) {
  const auto models = VehicleModels();
  double total = 0.0;
  for (const VehicleModel& m : models) {
    if (m.vehicleClass == vehicleClass) total += m.share;
  }
  // Subtracting shares until pick turns negative selects a model with probability share over
  // total. For class 2 with pick 0.985: the car leaves 0.015, and the one-axle trailer model takes
  // it below zero.
  double pick = random.Uniform() * total;
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(models.size()); ++i) {
    if (models[i].vehicleClass != vehicleClass) continue;
    // Chosen is set before the test, so a pick that never turns negative, through rounding, lands
    // on the class's last model.
    chosen = i;
    pick -= models[i].share;
    if (pick < 0.0) break;
  }
  VehicleShape shape;
  // A class with no models, such as 0, 14 or 15, gets a default shape: model 0 with zero axles and
  // no spacings.
  if (chosen < 0) return shape;
  const VehicleModel& model = models[chosen];
  shape.modelIndex = chosen;
  shape.axles = model.axles;
  // The wheelbase is the sum of the rounded spacings, so it always matches them to the centimetre.
  for (int s = 0; s < model.axles - 1; ++s) {
    const SpacingRange& r = model.spacings[s];
    shape.spacingsCm[s] = FeetToCm(random.Uniform(r.lowFt, r.highFt));
    shape.wheelbaseCm += shape.spacingsCm[s];
  }
  return shape;
}

}  // namespace owb::trafficgen
