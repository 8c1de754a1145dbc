/*
 * Classifies one lane by walking its cluster list, where each Examine call returns the next
 * cluster to look at. A classified cluster becomes a vehicle through AcceptClass, and an
 * unclassified one goes to HandleUnclassified. During a re-cluster, a part that passes is held in
 * tentative_ until CommitRecluster, while a part that fails goes to SplitFurther. Spacings and
 * vehicle fields are read from the lane's A and B hose lists through TimeA and TimeB.
 */
#include "processing/lane_classifier.h"

#include <cmath>

#include "processing/cluster_measures.h"
#include "processing/lane_walk.h"
#include "processing/speed_distance.h"
#include "schemes/rule_evaluation.h"

namespace owb {
namespace {

constexpr double kMilesPerKm = 0.621371192;

}  // namespace

LaneClassifier::LaneClassifier(const ClassificationScheme& scheme, const RunLayout& layout,
                               int lane, const HoseHitList& hitsA, const HoseHitList& hitsB,
                               std::int32_t groupAxleSpacing,
                               std::span<const HoseHitList, 4> filteredHits, bool metric,
                               std::array<std::uint32_t, 256>& tableCounts,
                               std::uint32_t& tableTotal, ClusterList& clusters,
                               VehicleList& vehicles, const LaneCounterSlots& slots)
    : scheme_(scheme),
      layout_(layout),
      lane_(lane),
      hitsA_(hitsA),
      hitsB_(hitsB),
      groupAxleSpacing_(groupAxleSpacing),
      filteredHits_(filteredHits),
      metric_(metric),
      spacing_(layout.lane(lane).spacingCm),
      tableCounts_(tableCounts),
      tableTotal_(tableTotal),
      clusters_(clusters),
      vehicles_(vehicles),
      slots_(slots) {
  // The percentage-table targets are ready before Run, so a table handling can use them on the
  // first unclassified cluster.
  ComputeTargets();
}

void LaneClassifier::Run() {
  // Examine decides each step, so the walk can return to a split-off part instead of moving on; it
  // ends when a step returns kNoLink.
  Link c = clusters_.First();
  while (c != kNoLink) c = Examine(c);
}

double LaneClassifier::TimeA(Link hit) const {
  // A link outside the list reads as time 0.0 instead of indexing out of range, so a cluster
  // without a hit on one hose still compares.
  return hit >= 0 && static_cast<std::size_t>(hit) < hitsA_.size()
             ? hitsA_[static_cast<std::size_t>(hit)].time.seconds
             : 0.0;
}

double LaneClassifier::TimeB(Link hit) const {
  return hit >= 0 && static_cast<std::size_t>(hit) < hitsB_.size()
             ? hitsB_[static_cast<std::size_t>(hit)].time.seconds
             : 0.0;
}

int LaneClassifier::Evaluate(Link c) {
  ClusterMeasures m = MeasuresOf(clusters_, c);
  return EvaluateRules(clusters_.maxima(), &scheme_, &m, classifiedBy_);
}

Link LaneClassifier::Examine(Link c) {
  const CLUSTER_DATA& cluster = clusters_[c];
  // A vehicle whose first axle struck B before A travels the other way.
  const bool reversed = !(TimeA(cluster.firstA) < TimeB(cluster.firstB));
  if (!reclustering_) {
    // The committed-remainder mark holds only while that remainder is examined.
    if (c != committedRemainder_) committedRemainder_ = kNoLink;
    // Outside a re-cluster, a reversed cluster is passed over with no vehicle and no unclassified
    // handling.
    if (reversed) return clusters_.Next(c);
    skipRules_ = false;
  }
  const int cls = skipRules_ ? 0 : Evaluate(c);
  // While re-clustering, a reversed part is not accepted even when a rule gives it a class; it is
  // split further instead.
  if (cls > 0 && !(reclustering_ && reversed)) return AcceptClass(c, cls);
  return reclustering_ ? SplitFurther(c) : HandleUnclassified(c);
}

Link LaneClassifier::AcceptClass(Link c, int vehicleClass) {
  MeasureSpacings(c);
  VEHICLE_DATA vehicle = MakeVehicle(c, vehicleClass, clusters_[c].axles);
  vehicle.madeBy = reclustering_ ? kMadeByReclusterRule : kMadeByRule;
  vehicle.rule = classifiedBy_;
  // With reclusterAllAxles set, every part must pass before anything is committed, so passed parts
  // wait in tentative_.
  if (reclustering_ && scheme_.reclusterAllAxles != 0) {
    tentative_.Append(vehicle, spacings_);
    if (remainder_ != kNoLink) {
      // The split-off axles are the next part to classify.
      const Link next = remainder_;
      remainder_ = kNoLink;
      parts_.push_back(next);
      RecomputePart(next);
      // The remainder is examined next, in place of the following cluster of the lane.
      return next;
    }
    // Every axle of the source is classified.
    CommitRecluster();
    return clusters_.Next(c);
  }
  if (reclustering_) {
    // Only the front part has to pass: it is committed and the remainder becomes an ordinary
    // cluster of the lane.
    CommitRecluster();
    if (remainder_ != kNoLink) {
      // The remainder joins the lane's list right after c, so the next step of the walk examines
      // it as an ordinary cluster.
      clusters_.LinkAfter(c, remainder_);
      RecomputePart(remainder_);
      committedRemainder_ = remainder_;
      remainder_ = kNoLink;
    } else {
      committedRemainder_ = kNoLink;
    }
  }
  vehicles_.Append(vehicle, spacings_);
  return clusters_.Next(c);
}

Link LaneClassifier::HandleUnclassified(Link c) {
  const int handling = ChooseHandling(c);
  switch (handling) {
    case kHandlingRecluster:
      return StartRecluster(c);
    case kHandlingAlwaysClassify:
      AlwaysClassify(c);
      break;
    case kHandlingDivide:
      Divide(c);
      break;
    case kHandlingTable:
      ChooseFromTable(c);
      break;
    default:
      // Left as it is: no vehicle, and counted nowhere.
      break;
  }
  return clusters_.Next(c);
}

void LaneClassifier::MeasureSpacings(Link c) {
  const CLUSTER_DATA& cluster = clusters_[c];
  spacings_.clear();
  if (cluster.axles < 2) return;
  const double t = std::fabs(TimeB(cluster.firstB) - TimeA(cluster.firstA));
  // A vehicle of n axles has n - 1 spacings (only the low byte of axles counts); with 3 axles, two
  // spacings are measured.
  const std::uint32_t count = (cluster.axles & 0xFFu) > 0 ? (cluster.axles & 0xFFu) - 1 : 0;
  // Measured along the A hose list itself, axle after axle.
  Link h = cluster.firstA;
  for (std::uint32_t k = 0; k < count; ++k) {
    const Link later = NextOnHose(hitsA_, h);
    std::int16_t spacing = 0;
    // A spacing whose later hit is missing stays 0, so spacings_ always holds count entries.
    if (h != kNoLink && later != kNoLink) {
      spacing = static_cast<std::int16_t>(
          AbsoluteCm(HoseDistanceCm(spacing_, TimeA(h), TimeA(later), t)));
    }
    spacings_.push_back(spacing);
    h = later;
  }
}

VEHICLE_DATA LaneClassifier::MakeVehicle(Link c, int vehicleClass, std::uint32_t axles) const {
  const CLUSTER_DATA& cluster = clusters_[c];
  VEHICLE_DATA v;
  if (cluster.firstA != kNoLink) v.firstHitA = hitsA_[static_cast<std::size_t>(cluster.firstA)].time;
  if (cluster.lastB != kNoLink) v.lastHitB = hitsB_[static_cast<std::size_t>(cluster.lastB)].time;
  if (cluster.lastA != kNoLink) v.lastHitA = hitsA_[static_cast<std::size_t>(cluster.lastA)].time;
  v.lane = static_cast<std::uint8_t>(lane_);
  v.vehicleClass = static_cast<std::uint8_t>(vehicleClass);
  // Speed in km/h is kept as it is for metric studies; otherwise it becomes mph plus 0.5, so 100
  // km/h gives 62.64.
  v.speed = metric_ ? cluster.speed : cluster.speed * kMilesPerKm + 0.5;
  v.axleCount = static_cast<std::uint8_t>(axles);
  return v;
}

}  // namespace owb
