// The schemes delivered with the program, as compiled into the build's delivered folder.
#include <gtest/gtest.h>

#include <cmath>

#include "scheme_builders.h"
#include "schemes/rule_evaluation.h"
#include "schemes/scheme_file.h"
#include "schemes/scheme_list.h"
#include "support/scheme_classifier.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// The folder is set by the build. Scheme names are appended to it directly, so it must end with a
// path separator.
std::string DeliveredFolder() { return OWB_DELIVERED_SCHEME_DIR; }

// A failed load is recorded as a test failure, but the default scheme is still returned so the
// test can go on.
ClassificationScheme LoadDelivered(const std::string& name) {
  ClassificationScheme s;
  EXPECT_EQ(LoadScheme(s, DeliveredFolder() + name + ".owz"), 0) << name;
  return s;
}

using Classifier = test::SchemeClassifier;

// Converts feet to whole centimetres at 30.48 cm per foot; for example 9.0 ft is 274.32, giving
// 274.
std::vector<std::uint32_t> Feet(std::initializer_list<double> feet) {
  std::vector<std::uint32_t> cm;
  for (double f : feet) cm.push_back(static_cast<std::uint32_t>(std::lround(f * 30.48)));
  return cm;
}

// Converts metres to whole centimetres, so 3.31 m becomes 331.
std::vector<std::uint32_t> Metres(std::initializer_list<double> metres) {
  std::vector<std::uint32_t> cm;
  for (double m : metres) cm.push_back(static_cast<std::uint32_t>(std::lround(m * 100)));
  return cm;
}

TEST(DeliveredSchemes, LoadAsUsableWithTheirIdentities) {
  // The user folder is empty, so only the delivered schemes are counted, and there must be exactly
  // three.
  test::TempDir user;
  ClassificationSchemeList list;
  ASSERT_EQ(list.LoadSchemeList(user.path(), DeliveredFolder()), 0);
  ASSERT_EQ(list.count(), 3);
  struct Expected {
    const char* name;
    std::int32_t id;
    std::uint8_t classes;
  };
  // Each delivered scheme must be usable and protected, carry its expected id and class count, and
  // hold rules.
  for (Expected e : {Expected{"FHWA", 1, 15}, Expected{"AustRoads", 2, 12},
                     Expected{"Swedish", 3, 4}}) {
    int i = list.IndexOfName(e.name);
    ASSERT_GE(i, 0) << e.name;
    const ClassificationSchemeExtended& entry = *list.Entry(i);
    EXPECT_EQ(entry.kind, kSchemeUsable) << e.name;
    EXPECT_EQ(entry.scheme.schemeId, e.id) << e.name;
    EXPECT_EQ(entry.scheme.protectedId, 1) << e.name;
    EXPECT_EQ(entry.scheme.classCount, e.classes) << e.name;
    // The checksum stored in the file must match the one computed from the loaded scheme.
    EXPECT_EQ(entry.storedChecksum, entry.scheme.checksum) << e.name;
    EXPECT_EQ(list.DisplayName(i), e.name);
    EXPECT_TRUE(entry.scheme.hasRules()) << e.name;
  }
}

TEST(DeliveredSchemes, FhwaSettingsAndClassTexts) {
  ClassificationScheme s = LoadDelivered("FHWA");
  ASSERT_EQ(s.classCount, 15);
  // Distances are held in centimetres: 50 x 30.48 = 1524.
  EXPECT_EQ(s.maxAxleSpacing, 1524u);  // 50 ft
  EXPECT_EQ(s.groupAxleSpacing, 192u);
  EXPECT_EQ(s.classes[0].description.str(), "Motorcycles");
  EXPECT_EQ(s.classes[12].description.str(), "Seven or More Axle Multi-Trailer Trucks");
  EXPECT_EQ(s.classes[13].description.str(), "Unclassified");
  EXPECT_EQ(s.classes[14].description.str(), "Other (state defined)");
  EXPECT_EQ(s.classes[1].truckClass, 0);
  EXPECT_EQ(s.classes[4].truckClass, 1);
  EXPECT_EQ(s.unclassifiedHandling, kHandlingRecluster);
  EXPECT_EQ(s.reclusterTests, kReclusterTestAxles | kReclusterTestLength);
  EXPECT_EQ(s.reclusterMinAxles, 3);
  // 70 x 30.48 = 2133.6, stored as 2134.
  EXPECT_EQ(s.reclusterMinLength, 2134u);  // 70 ft
  EXPECT_EQ(s.reclusterOtherwise, kFurtherNothing);
  EXPECT_EQ(s.reclusterFailed, kFurtherNothing);
  // alwaysClass counts from 0, so adding 1 gives class 14, whose description is in classes[13],
  // "Unclassified".
  EXPECT_EQ(s.alwaysClass + 1, 14);
  EXPECT_EQ(s.alwaysCount, 1);
  // Every class table entry holds a percent of -1.
  for (const CLASS_TABLE_DATA& t : s.classTable) EXPECT_EQ(t.percent, -1);
}

TEST(DeliveredSchemes, FhwaClassifiesATypicalVehicleOfEachClass) {
  Classifier fhwa(LoadDelivered("FHWA"));
  struct Vehicle {
    const char* what;
    std::vector<std::uint32_t> spacings;
    int cls;
  };
  // Class numbers count from 1. A one- or two-axle trailer keeps a car in class 2 and a pickup in
  // class 3.
  const std::vector<Vehicle> vehicles = {
      {"motorcycle", Feet({4.8}), 1},
      {"passenger car", Feet({9.0}), 2},
      {"car with a one-axle trailer", Feet({9.0, 12.0}), 2},
      {"car with a two-axle trailer", Feet({9.0, 12.0, 4.0}), 2},
      {"pickup", Feet({11.8}), 3},
      {"pickup with a one-axle trailer", Feet({11.8, 14.0}), 3},
      {"pickup with a two-axle trailer", Feet({11.8, 14.0, 4.0}), 3},
      {"two-axle bus", Feet({25.0}), 4},
      {"three-axle bus", Feet({25.0, 4.5}), 4},
      {"two-axle six-tire truck", Feet({17.0}), 5},
      {"three-axle single-unit truck", Feet({18.0, 4.3}), 6},
      {"four-axle single-unit truck", Feet({18.0, 4.3, 4.3}), 7},
      {"three-axle tractor-trailer", Feet({14.0, 30.0}), 8},
      {"four-axle tractor-trailer", Feet({15.0, 4.3, 32.0}), 8},
      {"two-axle tractor with tandem trailer", Feet({14.0, 30.0, 4.2}), 8},
      {"five-axle tractor-trailer", Feet({15.0, 4.3, 33.0, 4.2}), 9},
      {"five-axle split tandem", Feet({15.0, 4.3, 30.0, 20.0}), 9},
      {"six-axle tractor-trailer", Feet({15.0, 4.3, 30.0, 4.2, 4.2}), 10},
      {"five-axle double", Feet({14.0, 20.0, 10.0, 20.0}), 11},
      {"six-axle double", Feet({15.0, 4.3, 20.0, 10.0, 20.0}), 12},
      {"seven-axle double", Feet({15.0, 4.3, 20.0, 4.3, 10.0, 20.0}), 13},
      {"nine-axle triple", Feet({15.0, 4.3, 20.0, 10.0, 20.0, 10.0, 20.0, 4.3}), 13},
  };
  // ClassOf returns the class number, or 0 when no rule classifies the spacings.
  for (const Vehicle& v : vehicles) EXPECT_EQ(fhwa.ClassOf(v.spacings), v.cls) << v.what;
}

// Two vehicles close behind each other fit no row: re-clustering then splits them. (They used to
// come out as one class 8 or class 13 truck.)
TEST(DeliveredSchemes, FhwaLeavesCloseFollowersUnclassified) {
  Classifier fhwa(LoadDelivered("FHWA"));
  const struct {
    const char* what;
    std::vector<std::uint32_t> spacings;
  } clusters[] = {
      {"car, car", Feet({9.0, 12.0, 9.0})},
      {"pickup, car", Feet({11.8, 14.0, 9.0})},
      {"car, six-tire truck", Feet({9.0, 12.0, 17.0})},
      {"car, five-axle tractor-trailer", Feet({9.0, 12.0, 15.0, 4.3, 33.0, 4.2})},
      {"five-axle tractor-trailer, car", Feet({15.0, 4.3, 33.0, 4.2, 12.5, 9.0})},
      {"five-axle tractor-trailer, pickup", Feet({15.0, 4.3, 33.0, 4.2, 12.5, 12.0})},
      {"five-axle tractor-trailer, six-tire truck", Feet({15.0, 4.3, 33.0, 4.2, 12.5, 18.0})},
      {"five-axle tractor-trailer, three-axle truck", Feet({15.0, 4.3, 33.0, 4.2, 12.5, 18.0, 4.3})},
      {"two five-axle tractor-trailers", Feet({15.0, 4.3, 33.0, 4.2, 14.0, 15.0, 4.3, 33.0, 4.2})},
      {"six-tire truck, car", Feet({17.0, 12.0, 9.0})},
  };
  // Each cluster must come out 0, which hands it to the scheme's unclassified handling instead of
  // a class.
  for (const auto& c : clusters) EXPECT_EQ(fhwa.ClassOf(c.spacings), 0) << c.what;
}

TEST(DeliveredSchemes, FhwaBoundariesBetweenAdjacentRangesLeaveNoGap) {
  Classifier fhwa(LoadDelivered("FHWA"));
  // 10.10 ft / 10.11 ft: 307 cm is a car, 308 cm a pickup.
  EXPECT_EQ(fhwa.ClassOf({307}), 2);
  EXPECT_EQ(fhwa.ClassOf({308}), 3);
  // 405 cm is still a pickup and 406 cm is already a six-tire truck.
  EXPECT_EQ(fhwa.ClassOf({405}), 3);
  EXPECT_EQ(fhwa.ClassOf({406}), 5);
  // 703 cm is still a six-tire truck and 704 cm is already a bus.
  EXPECT_EQ(fhwa.ClassOf({703}), 5);
  EXPECT_EQ(fhwa.ClassOf({704}), 4);
  // 182 cm is a motorcycle and 183 cm (6.00 ft) is a car.
  EXPECT_EQ(fhwa.ClassOf({182}), 1);
  EXPECT_EQ(fhwa.ClassOf({183}), 2);
  // Every whole centimetre from 119 to 868 must get some class, so adjacent ranges meet with no
  // gap between them.
  for (std::uint32_t cm = 119; cm <= 868; ++cm) EXPECT_NE(fhwa.ClassOf({cm}), 0) << cm;
  // Outside every range a two-axle cluster is left to the unclassified handling: shorter than a
  // motorcycle (two hits of different axles, or a truck's tandem split off), longer than a bus.
  EXPECT_EQ(fhwa.ClassOf({118}), 0);
  EXPECT_EQ(fhwa.ClassOf({869}), 0);
}

TEST(DeliveredSchemes, AustRoadsClassifiesATypicalVehicleOfEachClass) {
  ClassificationScheme scheme = LoadDelivered("AustRoads");
  ASSERT_EQ(scheme.classCount, 12);
  // The group spacing is 210 cm, so the 1.3 m spacings below all fall under it.
  EXPECT_EQ(scheme.groupAxleSpacing, 210u);
  EXPECT_EQ(scheme.classes[9].description.str(), "B double");
  Classifier austroads(scheme);
  struct Vehicle {
    const char* what;
    std::vector<std::uint32_t> spacings;
    int cls;
  };
  const std::vector<Vehicle> vehicles = {
      {"sedan", Metres({2.7}), 1},
      {"motorcycle", Metres({1.5}), 1},
      {"car towing a trailer", Metres({2.8, 3.5}), 2},
      {"car towing a tandem caravan", Metres({2.8, 4.0, 1.0}), 2},
      {"two-axle truck", Metres({5.0}), 3},
      {"pickup longer than 3.2 m", Metres({3.3}), 3},
      {"three-axle truck", Metres({5.0, 1.3}), 4},
      {"four-axle twin-steer truck", Metres({1.8, 4.5, 1.3}), 5},
      {"three-axle articulated", Metres({3.6, 7.0}), 6},
      {"four-axle articulated", Metres({3.6, 1.3, 7.0}), 7},
      {"five-axle articulated", Metres({3.6, 1.3, 7.5, 1.3}), 8},
      {"six-axle articulated", Metres({3.6, 1.3, 7.0, 1.3, 1.3}), 9},
      {"seven axles in three groups", Metres({3.6, 1.3, 7.0, 1.3, 1.3, 1.3}), 9},
      {"B-double", Metres({3.6, 1.3, 6.0, 1.3, 1.3, 6.0, 1.3, 1.3}), 10},
      {"double road train", Metres({3.6, 1.3, 7.0, 1.3, 1.3, 4.0, 6.0, 1.3, 1.3}), 11},
      {"triple road train",
       Metres({3.6, 1.3, 7.0, 1.3, 1.3, 4.0, 1.3, 6.0, 1.3, 1.3, 4.0, 1.3, 6.0, 1.3, 1.3}), 12},
  };
  for (const Vehicle& v : vehicles) EXPECT_EQ(austroads.ClassOf(v.spacings), v.cls) << v.what;
  // The boundary lies between 320 and 321 cm, matching the 3.2 m pickup case above.
  EXPECT_EQ(austroads.ClassOf({320}), 1);
  EXPECT_EQ(austroads.ClassOf({321}), 3);
  // A short vehicle closely followed by another, or a truck followed by a car, is no vehicle of
  // any class: re-clustering splits it.
  EXPECT_EQ(austroads.ClassOf(Metres({2.7, 4.0, 2.7})), 0);
  // Two 3.6 m two-axle vehicles 4.0 m apart also fit no row.
  EXPECT_EQ(austroads.ClassOf(Metres({3.6, 4.0, 3.6})), 0);
  EXPECT_EQ(austroads.ClassOf(Metres({2.7, 4.0, 5.0, 1.3})), 0);
  EXPECT_EQ(austroads.ClassOf(Metres({5.0, 1.3, 4.0, 2.7})), 0);
  EXPECT_EQ(austroads.ClassOf(Metres({3.6, 1.3, 7.5, 1.3, 4.0, 2.7})), 0);
}

TEST(DeliveredSchemes, SwedishClassesAndTextsInTheSystemCodePage) {
  ClassificationScheme scheme = LoadDelivered("Swedish");
  ASSERT_EQ(scheme.classCount, 4);
  EXPECT_EQ(scheme.groupAxleSpacing, 200u);
  // The expected text contains a raw byte escape, so the description is compared byte for byte,
  // with no conversion.
  EXPECT_EQ(scheme.classes[1].description.str(), "Personbil med sl\xE4p");
  Classifier swedish(scheme);
  EXPECT_EQ(swedish.ClassOf(Metres({2.7})), 1);
  // 330 cm is still class 1 and 331 cm is class 3.
  EXPECT_EQ(swedish.ClassOf(Metres({3.30})), 1);
  EXPECT_EQ(swedish.ClassOf(Metres({3.31})), 3);
  EXPECT_EQ(swedish.ClassOf(Metres({2.7, 3.5})), 2);
  EXPECT_EQ(swedish.ClassOf(Metres({2.7, 4.0, 1.0})), 2);
  EXPECT_EQ(swedish.ClassOf(Metres({4.5, 1.3})), 3);
  EXPECT_EQ(swedish.ClassOf(Metres({1.8, 4.5, 1.3})), 3);
  // A 4.5 m spacing followed by a 5.0 m gap and a 1.3 m pair makes class 4.
  EXPECT_EQ(swedish.ClassOf(Metres({4.5, 5.0, 1.3})), 4);
  EXPECT_EQ(swedish.ClassOf(Metres({3.6, 1.3, 7.5, 1.3})), 4);
  // Two cars, and a car followed by a truck, are left to re-clustering.
  EXPECT_EQ(swedish.ClassOf(Metres({2.7, 4.0, 2.7})), 0);
  EXPECT_EQ(swedish.ClassOf(Metres({2.7, 4.0, 4.5, 1.3})), 0);
}

}  // namespace
}  // namespace owb
