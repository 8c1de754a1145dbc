#include <gtest/gtest.h>

#include "processing/speed_distance.h"

namespace owb {
namespace {

TEST(SpeedKmh, IsSpacingOverTime) {
  EXPECT_DOUBLE_EQ(SpeedKmh(200, 0.12), 60.0);
  EXPECT_EQ(SpeedKmh(0, 0.12), 0.0);
  EXPECT_EQ(SpeedKmh(-5, 0.12), 0.0);
  EXPECT_EQ(SpeedKmh(200, 0.0), 0.0);
}

// The magnitude of an earlier-minus-later distance rounds down from .5 and below alike; a
// later-minus-earlier distance rounds to the nearest.
TEST(HoseDistanceCm, ArgumentOrderDecidesTheRounding) {
  struct Case {
    double distance;
    std::int32_t earlierMinusLater, laterMinusEarlier;
  };
  for (const Case& c : {Case{100.4, 99, 100}, Case{100.6, 100, 101}, Case{0.3, 0, 0},
                        Case{0.7, 0, 1}, Case{300.0, 299, 300}}) {
    // A pair 1 s apart over 100 cm: a hit d s later lies 100 x d cm further.
    const double later = c.distance / 100.0;
    EXPECT_EQ(AbsoluteCm(HoseDistanceCm(100, 0.0, later, 1.0)), c.earlierMinusLater) << c.distance;
    EXPECT_EQ(AbsoluteCm(HoseDistanceCm(100, later, 0.0, 1.0)), c.laterMinusEarlier) << c.distance;
  }
  EXPECT_EQ(HoseDistanceCm(100, 0.0, 1.0, 0.0), 0);
  EXPECT_EQ(HoseDistanceCm(0, 0.0, 1.0, 1.0), 0);
  EXPECT_EQ(HoseDistanceCm(-1, 0.0, 1.0, 1.0), 0);
}

TEST(HoseDistanceCm, HugeDistancesSaturate) {
  // A quiet night measured with a pair a tick apart stays a long distance, not a wrapped one.
  const std::int32_t d = HoseDistanceCm(300, 0.0, 36000.0, 1.0 / 32768);
  EXPECT_EQ(AbsoluteCm(d), 2147483647);
  EXPECT_EQ(HoseDistanceCm(300, 36000.0, 0.0, 1.0 / 32768), 2147483647);
}

TEST(TravelTime, IsDistanceOverSpeed) {
  EXPECT_NEAR(TravelTime(1000, 36), 1.0, 1e-6);
  EXPECT_NEAR(TravelTime(-500, 36), -0.5, 1e-6);
  EXPECT_EQ(TravelTime(0, 36), 0.0);
  EXPECT_EQ(TravelTime(100, 0), 0.0);
}

}  // namespace
}  // namespace owb
