// Every vehicle model lies inside its own class's row of the weight-free FHWA axle-spacing table
// and clear of every other row, so that the scheme built from the table calls it by its class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "traffic-gen/random_source.h"
#include "traffic-gen/vehicle_models.h"

namespace owb::trafficgen {
namespace {

// The table as published (feet); a row of class 13 matches any vehicle of 7 or more axles.
struct Row {
  int vehicleClass;
  int axles;
  std::vector<SpacingRange> spacings;
};

const std::vector<Row>& FhwaTable() {
  static const std::vector<Row> rows = {
      {1, 2, {{1.00, 5.99}}},
      {2, 2, {{6.00, 10.10}}},
      {3, 2, {{10.11, 13.30}}},
      {5, 2, {{13.31, 23.09}}},
      {4, 2, {{23.10, 40.00}}},
      {2, 3, {{6.00, 10.10}, {6.00, 25.00}}},
      {3, 3, {{10.11, 13.30}, {6.00, 25.00}}},
      {4, 3, {{23.10, 40.00}, {3.00, 7.00}}},
      {6, 3, {{6.00, 23.09}, {2.50, 6.30}}},
      {8, 3, {{6.00, 23.09}, {11.00, 45.00}}},
      {2, 4, {{6.00, 10.10}, {6.00, 25.00}, {1.00, 11.99}}},
      {3, 4, {{10.11, 13.30}, {6.00, 25.00}, {1.00, 11.99}}},
      {7, 4, {{6.00, 23.09}, {2.50, 6.30}, {2.50, 12.99}}},
      {8, 4, {{6.00, 26.00}, {2.50, 6.30}, {13.00, 50.00}}},
      {8, 4, {{6.00, 26.00}, {8.00, 45.00}, {2.50, 12.99}}},
      {9, 5, {{6.00, 26.00}, {2.50, 6.30}, {13.00, 65.00}, {2.50, 11.99}}},
      {9, 5, {{6.00, 26.00}, {2.50, 6.30}, {13.00, 50.00}, {12.00, 27.00}}},
      {11, 5, {{6.00, 26.00}, {11.00, 26.00}, {6.00, 20.00}, {11.00, 26.00}}},
      {10, 6, {{6.00, 26.00}, {2.50, 6.30}, {6.10, 46.00}, {2.50, 11.99}, {2.50, 10.99}}},
      {12, 6, {{6.00, 26.00}, {2.50, 6.30}, {11.00, 26.00}, {6.00, 20.00}, {11.00, 26.00}}},
  };
  return rows;
}

// Centimetres kept clear of a row's edges: the measured spacing of a vehicle is rounded to the
// centimetre and its speed to the tick.
constexpr int kMarginCm = 5;

bool Inside(const VehicleModel& m, const Row& r) {
  for (int s = 0; s < m.axles - 1; ++s) {
    if (FeetToCm(m.spacings[s].lowFt) < FeetToCm(r.spacings[s].lowFt) + kMarginCm) return false;
    if (FeetToCm(m.spacings[s].highFt) > FeetToCm(r.spacings[s].highFt) - kMarginCm) return false;
  }
  return true;
}

bool ClearOf(const VehicleModel& m, const Row& r) {
  for (int s = 0; s < m.axles - 1; ++s) {
    if (FeetToCm(m.spacings[s].highFt) < FeetToCm(r.spacings[s].lowFt) - kMarginCm) return true;
    if (FeetToCm(m.spacings[s].lowFt) > FeetToCm(r.spacings[s].highFt) + kMarginCm) return true;
  }
  return false;
}

TEST(VehicleModels, EachLiesInItsClassRowAndClearOfAllOthers) {
  for (const VehicleModel& m : VehicleModels()) {
    SCOPED_TRACE(std::string(m.description) + ", class " + std::to_string(m.vehicleClass));
    if (m.vehicleClass == 13) {
      EXPECT_GE(m.axles, 7);
      continue;
    }
    int home = 0;
    for (const Row& r : FhwaTable()) {
      if (r.axles != m.axles) continue;
      if (r.vehicleClass == m.vehicleClass && Inside(m, r)) {
        ++home;
      } else {
        EXPECT_TRUE(ClearOf(m, r)) << "overlaps the class " << r.vehicleClass << " row";
      }
    }
    EXPECT_EQ(home, 1);
  }
}

TEST(VehicleModels, EveryClassOneToThirteenHasModelsAndSharesAddUp) {
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    double share = 0.0;
    for (const VehicleModel& m : VehicleModels()) share += m.vehicleClass == c ? m.share : 0.0;
    EXPECT_NEAR(share, 1.0, 1e-9) << "class " << c;
  }
}

TEST(VehicleModels, SpacingsStayBelowTheLongestAxleGapAndOutsideTheDwell) {
  // No spacing reaches 50 ft (a gap that ends a vehicle), and at 130 km/h the two pulses of the
  // closest axles are more than the generator's 30 ms dwell apart.
  for (const VehicleModel& m : VehicleModels()) {
    for (int s = 0; s < m.axles - 1; ++s) {
      EXPECT_LT(m.spacings[s].highFt, 50.0) << m.description;
      EXPECT_GT(FeetToCm(m.spacings[s].lowFt) / (130 / 0.036), 0.030) << m.description;
    }
  }
}

TEST(VehicleModels, DrawnVehiclesStayInsideTheirModel) {
  RandomSource random(3);
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    for (int i = 0; i < 500; ++i) {
      const VehicleShape v = DrawVehicle(c, random);
      const VehicleModel& m = VehicleModels()[v.modelIndex];
      ASSERT_EQ(m.vehicleClass, c);
      ASSERT_EQ(v.axles, m.axles);
      int total = 0;
      for (int s = 0; s < v.axles - 1; ++s) {
        EXPECT_GE(v.spacingsCm[s], FeetToCm(m.spacings[s].lowFt));
        EXPECT_LE(v.spacingsCm[s], FeetToCm(m.spacings[s].highFt));
        total += v.spacingsCm[s];
      }
      EXPECT_EQ(v.wheelbaseCm, total);
    }
  }
}

}  // namespace
}  // namespace owb::trafficgen
