#pragma once
// How well a processed study agrees with the ground truth of the traffic that made it: which
// true vehicles were found, with which class and speed, told apart for vehicles that drove alone
// and for close followers (another vehicle of the lane within a second), where whole vehicles are
// hardest to see in a stream of axles.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/qv_date_time.h"
#include "reports/truth_file.h"

namespace owb {

// A vehicle as processing reported it, with its speed in km/h whatever the study's units.
struct FoundVehicle {
  double seconds = 0.0;  // first axle on the A hose, since the study start
  int lane = 0;
  int vehicleClass = 0;
  double speedKmh = 0.0;
  int axles = 0;
  std::vector<std::int32_t> spacingsCm;  // empty for vehicles made by the unclassified handling
};

struct AccuracyOptions {
  double matchWindowSeconds = 0.5;  // a found vehicle this close to a true one of its lane is it
  double closeWindowSeconds = 1.0;  // a vehicle with another of its lane this close is a close follower
  double speedToleranceKmh = 2.0;   // a speed this close to the truth counts as right
  double slowSpeedKmh = 30.0;       // found speeds below this are listed as implausible
  // Classes counted as one class by the merged figures: axle spacings alone tell a car from a
  // pickup poorly, so agencies often report them together.
  std::vector<int> mergedClasses{2, 3};
  std::vector<int> truckClasses;  // the scheme's truck classes, for the truck share
  QVDateTime studyStart;          // times of the listed cases are shown from here
  std::size_t caseLimit = 25;     // cases of each kind listed
};

// The figures of one group of true vehicles (all, isolated, close followers).
struct AccuracyFigures {
  std::int64_t vehicles = 0;           // true vehicles
  std::int64_t found = 0;              // matched to a found vehicle
  std::int64_t rightClass = 0;         // found with their class
  std::int64_t rightClassMerged = 0;   // found with their class, merged classes counted as one
  std::int64_t rightClassAndSpeed = 0; // found with their class and a speed within the tolerance
  std::int64_t rightAxles = 0;         // found with their axle count
  std::int64_t speedWithin = 0;        // found with a speed within the tolerance
  double speedErrorSum = 0.0;          // found minus true, km/h
  double speedErrorSquares = 0.0;

  double SpeedErrorMean() const;
  double SpeedErrorDeviation() const;  // standard deviation
};

// One vehicle worth looking at: a true vehicle found with another class, a true vehicle not
// found, a found vehicle that matches nothing, or a found speed below the slow limit.
struct AccuracyCase {
  bool hasTruth = false;
  TruthVehicle truth;
  bool close = false;  // the true vehicle is a close follower
  bool hasFound = false;
  FoundVehicle found;
};

struct AccuracyReport {
  AccuracyOptions options;
  AccuracyFigures all, isolated, close;
  std::int64_t foundVehicles = 0;  // every vehicle processing reported
  std::int64_t extraVehicles = 0;  // found vehicles that match no true vehicle
  std::map<int, std::int64_t> trueByClass, foundByClass;
  // (true class, found class) -> vehicles; found class 0: not found; true class 0: found
  // vehicles that match no true vehicle.
  std::map<std::pair<int, int>, std::int64_t> confusion;
  std::int64_t trueTrucks = 0, foundTrucks = 0;  // only with truck classes given
  std::int64_t slowFound = 0;                    // found vehicles below the slow limit
  double slowestFoundKmh = 0.0, slowestTrueKmh = 0.0;
  std::vector<AccuracyCase> wrongClass, missed, extra, slow;  // at most caseLimit each
};

// Compares the found vehicles with the truth: per lane, pairs of a true and a found vehicle
// within the match window are taken nearest first, each vehicle in one pair at most.
AccuracyReport CompareWithTruth(const std::vector<TruthVehicle>& truth, const std::vector<FoundVehicle>& found,
                                const AccuracyOptions& options);

// The report for a person at a terminal, and as one JSON document for scripts.
std::string AccuracyText(const AccuracyReport& report);
std::string AccuracyJson(const AccuracyReport& report);

}  // namespace owb
