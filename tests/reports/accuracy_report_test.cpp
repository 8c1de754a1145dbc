// Comparing found vehicles with the truth: which vehicles pair up, which are close followers, and
// the figures, the confusion matrix and the cases that come out of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/accuracy_report.h"

namespace owb {
namespace {

TruthVehicle True(double seconds, int lane, int vehicleClass, double speed = 80.0) {
  TruthVehicle v;
  v.seconds = seconds;
  v.lane = lane;
  v.vehicleClass = vehicleClass;
  v.axles = 2;
  v.speedKmh = speed;
  v.spacingsCm = {270};
  return v;
}

FoundVehicle Found(double seconds, int lane, int vehicleClass, double speed = 80.0) {
  FoundVehicle v;
  v.seconds = seconds;
  v.lane = lane;
  v.vehicleClass = vehicleClass;
  v.axles = 2;
  v.speedKmh = speed;
  return v;
}

std::int64_t Confusion(const AccuracyReport& r, int trueClass, int foundClass) {
  const auto it = r.confusion.find({trueClass, foundClass});
  return it == r.confusion.end() ? 0 : it->second;
}

// Nearest pairs are taken first and nobody is used twice: a found vehicle between two true ones
// belongs to the nearer; a vehicle on another lane or beyond the window pairs with nothing.
TEST(AccuracyReport, PairsNearestFirstEachVehicleOnceWithinItsLane) {
  const std::vector<TruthVehicle> truth = {True(10.0, 1, 2), True(10.3, 1, 3), True(20.0, 1, 2), True(30.0, 2, 9)};
  const std::vector<FoundVehicle> found = {Found(10.2, 1, 3),   // nearer to 10.3 than to 10.0
                                           Found(20.51, 1, 2),  // beyond the 0.5 s window
                                           Found(30.1, 1, 9)};  // on the wrong lane
  const AccuracyReport r = CompareWithTruth(truth, found, AccuracyOptions{});
  EXPECT_EQ(r.all.vehicles, 4);
  EXPECT_EQ(r.all.found, 1);
  EXPECT_EQ(r.all.rightClass, 1);
  EXPECT_EQ(r.extraVehicles, 2);
  EXPECT_EQ(Confusion(r, 3, 3), 1);
  EXPECT_EQ(Confusion(r, 2, 0), 2);  // not found
  EXPECT_EQ(Confusion(r, 9, 0), 1);
  EXPECT_EQ(Confusion(r, 0, 2), 1);  // found, no true vehicle
  EXPECT_EQ(Confusion(r, 0, 9), 1);
  ASSERT_EQ(r.missed.size(), 3u);
  EXPECT_DOUBLE_EQ(r.missed[0].truth.seconds, 10.0);
  ASSERT_EQ(r.extra.size(), 2u);
}

// A close follower has another vehicle of its own lane within a second, before or after it;
// vehicles of other lanes do not count.
TEST(AccuracyReport, SplitsCloseFollowersFromIsolatedVehicles) {
  const std::vector<TruthVehicle> truth = {True(10.0, 1, 2), True(10.9, 1, 2), True(12.0, 1, 2),
                                           True(12.5, 2, 2), True(14.0, 1, 9)};
  const std::vector<FoundVehicle> found = {Found(10.0, 1, 2), Found(14.0, 1, 8)};
  const AccuracyReport r = CompareWithTruth(truth, found, AccuracyOptions{});
  EXPECT_EQ(r.close.vehicles, 2);     // 10.0 and 10.9
  EXPECT_EQ(r.isolated.vehicles, 3);  // 12.0 (1.1 s after), 12.5 on lane 2, 14.0
  EXPECT_EQ(r.close.found, 1);
  EXPECT_EQ(r.close.rightClass, 1);
  EXPECT_EQ(r.isolated.found, 1);
  EXPECT_EQ(r.isolated.rightClass, 0);
  ASSERT_EQ(r.wrongClass.size(), 1u);
  EXPECT_FALSE(r.wrongClass[0].close);
  EXPECT_EQ(r.wrongClass[0].found.vehicleClass, 8);
}

TEST(AccuracyReport, CountsClassesSpeedsTrucksAndSlowVehicles) {
  AccuracyOptions o;
  o.truckClasses = {4, 5, 6, 7, 8, 9};
  const std::vector<TruthVehicle> truth = {True(10.0, 1, 2, 80.0), True(20.0, 1, 3, 90.0), True(30.0, 1, 9, 70.0),
                                           True(40.0, 1, 2, 60.0)};
  const std::vector<FoundVehicle> found = {Found(10.0, 1, 2, 79.0),   // right, 1 km/h low
                                           Found(20.0, 1, 2, 87.0),   // 2 for 3: right when merged
                                           Found(30.0, 1, 9, 73.0),   // right class, 3 km/h high
                                           Found(40.0, 1, 8, 20.0)};  // wrong and far too slow
  const AccuracyReport r = CompareWithTruth(truth, found, o);
  EXPECT_EQ(r.all.found, 4);
  EXPECT_EQ(r.all.rightClass, 2);
  EXPECT_EQ(r.all.rightClassMerged, 3);
  EXPECT_EQ(r.all.rightClassAndSpeed, 1);
  EXPECT_EQ(r.all.speedWithin, 1);
  EXPECT_DOUBLE_EQ(r.all.SpeedErrorMean(), (-1.0 - 3.0 + 3.0 - 40.0) / 4.0);
  // Sample standard deviation of -1, -3, 3, -40.
  EXPECT_NEAR(r.all.SpeedErrorDeviation(), 19.98958, 1e-4);
  EXPECT_EQ(r.trueTrucks, 1);
  EXPECT_EQ(r.foundTrucks, 2);
  EXPECT_EQ(r.slowFound, 1);
  EXPECT_DOUBLE_EQ(r.slowestFoundKmh, 20.0);
  EXPECT_DOUBLE_EQ(r.slowestTrueKmh, 60.0);
  ASSERT_EQ(r.wrongClass.size(), 1u);  // the 2 found as 3 is right when merged
  EXPECT_EQ(r.trueByClass.at(2), 2);
  EXPECT_EQ(r.foundByClass.at(2), 2);
  EXPECT_EQ(r.foundByClass.at(8), 1);
}

TEST(AccuracyReport, KeepsAtMostTheCaseLimitOfEachKind) {
  AccuracyOptions o;
  o.caseLimit = 2;
  std::vector<TruthVehicle> truth;
  std::vector<FoundVehicle> found;
  for (int i = 0; i < 5; ++i) {
    truth.push_back(True(10.0 * (i + 1), 1, 2));
    found.push_back(Found(10.0 * (i + 1), 1, 5, 10.0));
  }
  const AccuracyReport r = CompareWithTruth(truth, found, o);
  EXPECT_EQ(r.wrongClass.size(), 2u);
  EXPECT_EQ(r.slow.size(), 2u);
  EXPECT_EQ(r.slowFound, 5);
}

TEST(AccuracyReport, TellsTheFiguresAsTextAndJson) {
  AccuracyOptions o;
  o.studyStart = QVDateTime::FromParts(2025, 3, 3, 9, 30, 0);
  const std::vector<TruthVehicle> truth = {True(10.0, 1, 2), True(20.0, 1, 9)};
  const std::vector<FoundVehicle> found = {Found(10.25, 1, 2), Found(20.0, 1, 13)};
  const AccuracyReport r = CompareWithTruth(truth, found, o);

  const std::string text = AccuracyText(r);
  EXPECT_NE(text.find("True vehicles 2, found vehicles 2 (0 match no true vehicle)"), std::string::npos) << text;
  EXPECT_NE(text.find("all                     2  100.00    50.00    50.00"), std::string::npos) << text;
  EXPECT_NE(text.find("2025-03-03 09:30:20.000 lane 1: true class 9"), std::string::npos) << text;
  EXPECT_NE(text.find("found class 13"), std::string::npos) << text;

  const std::string json = AccuracyJson(r);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.substr(json.size() - 2), "}\n");
  EXPECT_NE(json.find("\"all\":{\"vehicles\":2,\"found\":2,\"rightClass\":1,"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"true\":9,\"found\":13,\"vehicles\":1}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"wrongClass\":[{\"truth\":{\"seconds\":20.000000,\"lane\":1,\"class\":9"), std::string::npos)
      << json;
}

}  // namespace
}  // namespace owb
