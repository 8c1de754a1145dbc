// The delivered FHWA scheme calls every generated vehicle by the class it was generated as, also
// when each measured spacing is two centimetres off (the drawbar of a seven-axle train, up to
// 12.0 ft, and the gap behind a truck, 12.1 ft and more, lie only 4 cm apart).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schemes/scheme_file.h"
#include "support/scheme_classifier.h"
#include "traffic-gen/random_source.h"
#include "traffic-gen/vehicle_models.h"

namespace owb::trafficgen {
namespace {

std::string DeliveredScheme(const char* name) { return std::string(OWB_DELIVERED_SCHEME_DIR) + name + ".owz"; }

TEST(DeliveredFhwaScheme, CallsEveryGeneratedVehicleByItsClass) {
  ClassificationScheme scheme;
  ASSERT_EQ(LoadScheme(scheme, DeliveredScheme("FHWA")), 0) << DeliveredScheme("FHWA");
  const test::SchemeClassifier fhwa(scheme);

  RandomSource random(11);
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    for (int i = 0; i < 3000; ++i) {
      const VehicleShape v = DrawVehicle(c, random);
      for (int error : {-2, 0, 2}) {
        std::vector<std::uint32_t> spacings;
        for (int s = 0; s + 1 < v.axles; ++s)
          spacings.push_back(static_cast<std::uint32_t>(v.spacingsCm[s] + error));
        ASSERT_EQ(fhwa.ClassOf(spacings), c)
            << VehicleModels()[v.modelIndex].description << ", spacings off by " << error << " cm";
      }
    }
  }
}

}  // namespace
}  // namespace owb::trafficgen
