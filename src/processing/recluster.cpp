// Re-clustering: a cluster that no rule classifies is taken to be several vehicles travelling
// too close together. Axles are split off the end of a copy of it, part by part, until every part
// (or, when the scheme allows, the front part) is classified. Everything happens on the cluster at
// hand and its parts; the lane's list changes only when a re-cluster is committed.

#include <algorithm>
#include <cmath>

#include "processing/axle_groups.h"
#include "processing/lane_classifier.h"
#include "processing/recluster_moves.h"
#include "processing/speed_distance.h"

namespace owb {
namespace {

// The gap a vehicle at s km/h leaves to the one in front: more than 213 cm, plus 5.68 cm for
// each km/h above 16 km/h.
bool SeparatesVehicles(double speedKmh, std::uint16_t gapCm) {
  if (speedKmh >= 16.0) return gapCm > (speedKmh - 16.0) * 5.68 + 213.0;
  return gapCm > 213;
}

}  // namespace

Link LaneClassifier::StartRecluster(Link c) {
  source_ = c;
  CLUSTER_DATA copy = clusters_[c];
  copy.groups = 0;
  const Link part = clusters_.AddDetached(copy);
  parts_.assign(1, part);
  remainder_ = kNoLink;
  tentative_.Clear();
  reclustering_ = true;
  // The copy is known to be unclassified: split it at once.
  return SplitFurther(part);
}

Link LaneClassifier::SplitFurther(Link c) {
  const std::uint32_t axles = clusters_[c].axles;
  const bool allAxles = scheme_.reclusterAllAxles != 0;
  const bool possible = (remainder_ == kNoLink && axles > 3) ||
                        (remainder_ != kNoLink && axles > 2) || (!allAxles && axles > 0);
  if (possible) {
    if (remainder_ == kNoLink) {
      CLUSTER_DATA empty;
      empty.laneBit = clusters_[c].laneBit;
      remainder_ = clusters_.AddDetached(empty);
    } else {
      skipRules_ = false;
    }
    // Single-lane and median layouts split at the gap between vehicles; across several lanes
    // only axle by axle.
    bool moved = true;
    if (layout_.laneCount < 2 || layout_.dwellSplitLane != 0) {
      moved = GapSplit(c, remainder_);
    } else {
      AxleSplit(c, remainder_);
    }
    if (moved) {
      RecomputeAfterMove(c);
      return c;  // examined again
    }
  }
  if (!tentative_.empty() && parts_.size() >= 2) return Backtrack(c);
  return FailRecluster();
}

bool LaneClassifier::GapSplit(Link part, Link remainder) {
  bool moved = false;
  while (clusters_[part].axles > 2) {
    CLUSTER_DATA& c = clusters_[part];
    CLUSTER_DATA& x = clusters_[remainder];
    if (x.axles > 1) {
      MoveOneAxle(c, x);
    } else {
      MoveTwoAxles(c, x);
    }
    moved = true;
    const double dt = std::fabs(TimeA(c.lastA) - TimeB(c.lastB));
    const double s = SpeedKmh(spacing_, dt);
    const auto g = static_cast<std::uint16_t>(
        AbsoluteCm(HoseDistanceCm(spacing_, TimeA(x.firstA), TimeA(c.lastA), dt)));
    if (SeparatesVehicles(s, g)) break;
  }
  return moved;
}

void LaneClassifier::AxleSplit(Link part, Link remainder) {
  CLUSTER_DATA& c = clusters_[part];
  CLUSTER_DATA& x = clusters_[remainder];
  if (c.axles < 4 || x.axles > 1) {
    MoveOneAxle(c, x);
  } else {
    MoveTwoAxles(c, x);
  }
}

Link LaneClassifier::Backtrack(Link c) {
  // The last passed part cannot stay as it is: it gives up its class and is split further, with
  // everything behind it as its remainder.
  skipRules_ = true;
  tentative_.RemoveLast();
  if (remainder_ != kNoLink) {
    CLUSTER_DATA& part = clusters_[c];
    const CLUSTER_DATA& x = clusters_[remainder_];
    part.lastA = x.lastA;
    part.lastB = x.lastB;
    part.hitsA += x.hitsA;
    part.hitsB += x.hitsB;
    part.axles += x.axles;
  }
  parts_.pop_back();
  remainder_ = c;
  return parts_.back();
}

Link LaneClassifier::FailRecluster() {
  skipRules_ = false;
  tentative_.Clear();
  parts_.clear();
  remainder_ = kNoLink;
  reclustering_ = false;
  const Link c = source_;
  source_ = kNoLink;
  if (committedRemainder_ == kNoLink && scheme_.reclusterFailed != 0) {
    pendingHandling_ = scheme_.reclusterFailed;
    return c;  // examined again, for the further handling
  }
  committedRemainder_ = kNoLink;
  slots_.unclassified += 1;
  slots_.unusedAxles += static_cast<std::int32_t>(clusters_[c].hitsA);
  return clusters_.Next(c);
}

void LaneClassifier::CommitRecluster() {
  slots_.reclusterings += 1;
  // The parts take the source's place in the lane's list.
  Link anchor = source_;
  for (const Link part : parts_) {
    clusters_.LinkAfter(anchor, part);
    anchor = part;
  }
  clusters_.Unlink(source_);
  clusters_.ReleaseArrays(source_);
  slots_.addedClusters += static_cast<std::int32_t>(parts_.size()) - 1;
  for (const VEHICLE_DATA& v : tentative_) vehicles_.Append(v, tentative_.Spacings(v));
  tentative_.Clear();
  parts_.clear();
  source_ = kNoLink;
  reclustering_ = false;
}

void LaneClassifier::RecomputeAfterMove(Link part) {
  CLUSTER_DATA& c = clusters_[part];
  const double t = std::fabs(TimeB(c.firstB) - TimeA(c.firstA));
  const std::int32_t onA =
      c.lastA != kNoLink ? AbsoluteCm(HoseDistanceCm(spacing_, TimeA(c.lastA), TimeA(c.firstA), t))
                         : 0;
  const std::int32_t onB =
      c.lastB != kNoLink ? AbsoluteCm(HoseDistanceCm(spacing_, TimeB(c.lastB), TimeB(c.firstB), t))
                         : 0;
  c.length = static_cast<std::uint32_t>(std::max(onA, onB));
  Regroup(part);
}

void LaneClassifier::RecomputePart(Link part) {
  CLUSTER_DATA& x = clusters_[part];
  const double t = std::fabs(TimeB(x.firstB) - TimeA(x.firstA));
  x.speed = SpeedKmh(spacing_, t);
  const auto onA = static_cast<std::uint16_t>(
      AbsoluteCm(HoseDistanceCm(spacing_, TimeA(x.lastA), TimeA(x.firstA), t)));
  const auto onB = static_cast<std::uint16_t>(
      AbsoluteCm(HoseDistanceCm(spacing_, TimeB(x.lastB), TimeB(x.firstB), t)));
  x.length = std::max(onA, onB);
  Regroup(part);
}

void LaneClassifier::Regroup(Link c) {
  BuildAxleGroups(layout_, lane_, groupAxleSpacing_, filteredHits_, clusters_, c);
  MeasureCluster(layout_, lane_, filteredHits_, clusters_, c);
}

}  // namespace owb
