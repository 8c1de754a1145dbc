// What happens to a cluster that no rule classifies: re-clustering, a fixed class, dividing its
// axles into vehicles of a fixed size, a class chosen to keep the lane's mix near a percentage
// table, or nothing.

#include <cmath>
#include <limits>

#include "processing/lane_classifier.h"

namespace owb {
namespace {

// Further-handling code (after a failed re-cluster, or instead of one) to handling.
int HandlingOfFurther(std::uint8_t code) {
  switch (code) {
    case kFurtherAlwaysClassify:
      return kHandlingAlwaysClassify;
    case kFurtherDivide:
      return kHandlingDivide;
    case kFurtherTable:
      return kHandlingTable;
    default:
      return kHandlingNothing;
  }
}

// A cluster never makes more vehicles than this by dividing, however small the divisor.
constexpr int kMaxDividedVehicles = 255;

}  // namespace

int LaneClassifier::ChooseHandling(Link c) {
  int handling = scheme_.unclassifiedHandling;
  if (pendingHandling_ != 0) {
    handling = HandlingOfFurther(pendingHandling_);
    pendingHandling_ = 0;
  }
  if (handling == kHandlingRecluster && scheme_.reclusterTests != 0) {
    // Only clusters large enough to hold several vehicles are re-clustered.
    const CLUSTER_DATA& cluster = clusters_[c];
    const std::uint8_t tests = scheme_.reclusterTests;
    const bool large =
        ((tests & kReclusterTestAxles) && cluster.axles > scheme_.reclusterMinAxles) ||
        ((tests & kReclusterTestGroups) && cluster.groups > scheme_.reclusterMinGroups) ||
        ((tests & kReclusterTestLength) && cluster.length > scheme_.reclusterMinLength);
    if (!large) handling = HandlingOfFurther(scheme_.reclusterOtherwise);
  }
  return handling;
}

void LaneClassifier::AlwaysClassify(Link c) {
  const int count = scheme_.alwaysCount;
  if (count == 0) return;
  VEHICLE_DATA vehicle =
      MakeVehicle(c, scheme_.alwaysClass + 1, clusters_[c].axles / static_cast<std::uint32_t>(count));
  vehicle.madeBy = kMadeByAlwaysClassify;
  for (int i = 0; i < count; ++i) vehicles_.Append(vehicle, {});
}

void LaneClassifier::Divide(Link c) {
  const std::uint32_t axles = clusters_[c].axles;
  const float total = static_cast<float>(axles) + divideCarry_;
  const float by = scheme_.divideBy;
  int count = 0;
  if (by != 0.0f && std::isfinite(by)) {
    const float v = std::trunc(total / by);
    if (v > 0.0f) count = v >= kMaxDividedVehicles ? kMaxDividedVehicles : static_cast<int>(v);
  }
  if (count > 0) {
    const auto vehicleAxles = static_cast<std::uint32_t>(std::trunc(total / static_cast<float>(count)));
    VEHICLE_DATA vehicle = MakeVehicle(c, scheme_.divideClass + 1, vehicleAxles);
    vehicle.madeBy = kMadeByDivide;
    for (int i = 0; i < count; ++i) vehicles_.Append(vehicle, {});
  }
  // What the vehicles did not take (or took beyond the cluster) goes to the lane's next divided
  // cluster.
  divideCarry_ = divideCarry_ + static_cast<float>(axles) - static_cast<float>(count) * by;
}

void LaneClassifier::ComputeTargets() {
  // Classes without a percent share what the others leave of 100.
  const std::size_t classes = scheme_.classCount;
  int unset = 0;
  double given = 0.0;
  for (std::size_t i = 0; i < classes; ++i) {
    const int percent = scheme_.TableAt(i).percent;
    if (percent < 0) {
      ++unset;
    } else {
      given += percent;
    }
  }
  const double rest = 100.0 - given;
  targets_.assign(classes, 0.0);
  for (std::size_t i = 0; i < classes; ++i) {
    const int percent = scheme_.TableAt(i).percent;
    if (percent >= 0) {
      targets_[i] = percent;
    } else if (rest >= 0.0) {
      targets_[i] = rest / unset;
    }
  }
}

void LaneClassifier::ChooseFromTable(Link c) {
  const CLUSTER_DATA& cluster = clusters_[c];
  int chosen = 0;
  double best = -1000.0;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const CLASS_TABLE_DATA& entry = scheme_.TableAt(i);
    if (entry.percent == 0) continue;
    if (scheme_.tableTestAxles != 0 &&
        !(entry.minAxles <= cluster.axles && cluster.axles <= entry.maxAxles)) {
      continue;
    }
    if (scheme_.tableTestLength != 0 &&
        !(entry.minLength <= cluster.length && cluster.length <= entry.maxLength)) {
      continue;
    }
    // How far the class lags behind its share of the vehicles the table gave out so far.
    const double score =
        tableTotal_ == 0
            ? targets_[i]
            : targets_[i] - (static_cast<double>(tableCounts_[i]) / tableTotal_) * 100.0;
    if (score > best) {
      best = score;
      chosen = static_cast<int>(i) + 1;
    }
  }
  if (chosen == 0) return;
  VEHICLE_DATA vehicle = MakeVehicle(c, chosen, cluster.axles);
  vehicle.madeBy = kMadeByTable;
  vehicles_.Append(vehicle, {});
  tableCounts_[static_cast<std::size_t>(chosen - 1)] += 1;
  tableTotal_ += 1;
}

}  // namespace owb
