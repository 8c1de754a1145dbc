// The delivered FHWA scheme calls every generated vehicle by the class it was generated as, also
// when each measured spacing is two centimetres off (the drawbar of a seven-axle train, up to
// 12.0 ft, and the gap behind a truck, 12.1 ft and more, lie only 4 cm apart).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schemes/rule_evaluation.h"
#include "schemes/scheme_file.h"
#include "traffic-gen/random_source.h"
#include "traffic-gen/vehicle_models.h"

namespace owb::trafficgen {
namespace {

std::string DeliveredScheme(const char* name) { return std::string(OWB_DELIVERED_SCHEME_DIR) + name + ".owz"; }

// What processing measures of a cluster with these axle spacings.
int Classify(const ClassificationScheme& scheme, const RuleIndexMaxima& maxima, const std::vector<std::int32_t>& spacings) {
  const auto size = [](std::int32_t n) { return static_cast<std::size_t>(n > 0 ? n : 0); };
  std::vector<std::int32_t> axleSpacings(size(maxima.maxAxleSpacingIndex));
  std::vector<std::int32_t> groupSpacings(size(maxima.maxGroupSpacingIndex));
  std::vector<std::int32_t> groupAxles(size(maxima.maxGroupAxlesIndex));
  std::vector<std::int32_t> fromFirst(size(maxima.maxSpacingFromFirstIndex));
  ClusterMeasures m;
  m.axles = static_cast<std::uint32_t>(spacings.size() + 1);
  std::vector<std::int32_t> groups{1};
  std::vector<std::int32_t> betweenGroups;
  std::int32_t total = 0;
  for (std::size_t k = 0; k < spacings.size(); ++k) {
    total += spacings[k];
    if (k < axleSpacings.size()) axleSpacings[k] = spacings[k];
    if (k < fromFirst.size()) fromFirst[k] = total;
    if (static_cast<std::uint32_t>(spacings[k]) < scheme.groupAxleSpacing) {
      ++groups.back();
    } else {
      groups.push_back(1);
      betweenGroups.push_back(spacings[k]);
    }
  }
  for (std::size_t g = 0; g < groups.size() && g < groupAxles.size(); ++g) groupAxles[g] = groups[g];
  for (std::size_t g = 0; g < betweenGroups.size() && g < groupSpacings.size(); ++g) groupSpacings[g] = betweenGroups[g];
  m.groups = static_cast<std::uint32_t>(groups.size());
  m.length = static_cast<std::uint32_t>(total);
  m.axleSpacings = axleSpacings;
  m.groupSpacings = groupSpacings;
  m.groupAxles = groupAxles;
  m.spacingsFromFirst = fromFirst;
  return EvaluateRules(maxima, &scheme, &m);
}

TEST(DeliveredFhwaScheme, CallsEveryGeneratedVehicleByItsClass) {
  ClassificationScheme scheme;
  ASSERT_EQ(LoadScheme(scheme, DeliveredScheme("FHWA")), 0) << DeliveredScheme("FHWA");
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima;
  ASSERT_EQ(PrepareWorkingScheme(&scheme, working, maxima), 0);

  RandomSource random(11);
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    for (int i = 0; i < 3000; ++i) {
      const VehicleShape v = DrawVehicle(c, random);
      for (int error : {-2, 0, 2}) {
        std::vector<std::int32_t> spacings;
        for (int s = 0; s + 1 < v.axles; ++s) spacings.push_back(v.spacingsCm[s] + error);
        ASSERT_EQ(Classify(*working, maxima, spacings), c)
            << VehicleModels()[v.modelIndex].description << ", spacings off by " << error << " cm";
      }
    }
  }
}

}  // namespace
}  // namespace owb::trafficgen
