// A generated day, processed by the program itself with the delivered FHWA scheme, gives back
// the generated vehicles: their lanes, classes and speeds.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "processing/process_study.h"
#include "processing/working_scheme.h"
#include "traffic-gen/study_builder.h"
#include "traffic-gen/study_output.h"

namespace owb::trafficgen {
namespace {

TEST(ProductProcessing, ClassifiesTheGeneratedVehiclesAsGenerated) {
  Scenario s;
  s.layout = "dual";
  s.days = 1;
  s.dailyVolume = {5000.0};
  s.echoRate = 0.0;
  s.missedRate = 0.0;
  s.strayPerHour = 0.0;
  const LAYOUT_DATA layout = BuildLayout(s);
  const GeneratedTraffic traffic = GenerateTraffic(s, layout);
  StudyOutput output;
  ASSERT_EQ(PrepareStudyOutput(s, "x.owb", OWB_DELIVERED_SCHEME_DIR, output), "");

  DeviceData study;
  FillStudy(study, s, layout, traffic, &output.scheme);
  study.ResetActive();
  ASSERT_EQ(PrepareStudyScheme(study), 0);
  COUNTER_DATA totals;
  ProcessStudy(study, &totals, false, true, s.start, std::array<std::uint8_t, 6>{},
               study.rawMemorySize(), study.rawMemory.data());

  // Vehicles close behind each other can form one cluster (two cars under a second apart have
  // the spacings of a tractor and semitrailer); compare the vehicles with some road around them.
  const VehicleList& found = study.derived.vehicles;
  const auto& all = traffic.vehicles;
  ASSERT_GT(all.size(), 4000u);
  std::size_t next = 0, isolated = 0, matched = 0, sameClass = 0;
  double worstSpeed = 0.0;
  for (std::size_t i = 1; i + 1 < all.size(); ++i) {
    const Vehicle& v = all[i];
    if (v.seconds - all[i - 1].seconds < 2.5 || all[i + 1].seconds - v.seconds < 2.5) continue;
    ++isolated;
    while (next < found.size() && found[next].firstHitA.seconds < v.seconds - 0.001) ++next;
    if (next == found.size() || std::fabs(found[next].firstHitA.seconds - v.seconds) > 0.001) continue;
    ++matched;
    sameClass += found[next].vehicleClass == v.vehicleClass ? 1 : 0;
    EXPECT_EQ(found[next].axleCount, v.axles);
    worstSpeed = std::max(worstSpeed, std::fabs(found[next].speed - v.speedKmh));
  }
  ASSERT_GT(isolated, 3000u);
  EXPECT_EQ(matched, isolated);
  EXPECT_EQ(sameClass, isolated);
  EXPECT_LT(worstSpeed, 1.0 + 1e-6);  // processing keeps whole km/h
}

}  // namespace
}  // namespace owb::trafficgen
