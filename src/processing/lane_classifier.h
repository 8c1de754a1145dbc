#pragma once
// The working state of classifying one lane: the walk over its clusters (lane_classifier.cpp),
// the re-clustering of a cluster that no rule classifies (recluster.cpp), and the other
// unclassified handlings (unclassified_handling.cpp). Lives for one lane of one segment; only the
// percentage table's counts on the study outlast it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "processing/classify_lane.h"
#include "schemes/classification_scheme.h"
#include "study/hit_data.h"

namespace owb {

class LaneClassifier {
 public:
  LaneClassifier(const ClassificationScheme& scheme, const RunLayout& layout, int lane,
                 const HoseHitList& hitsA, const HoseHitList& hitsB, std::int32_t groupAxleSpacing,
                 std::span<const HoseHitList, 4> filteredHits, bool metric,
                 std::array<std::uint32_t, 256>& tableCounts, std::uint32_t& tableTotal,
                 ClusterList& clusters, VehicleList& vehicles, const LaneCounterSlots& slots);

  void Run();

 private:
  // One examination of cluster c; returns the cluster to examine next.
  Link Examine(Link c);
  // A classified cluster becomes a vehicle (held back while its re-cluster is not committed).
  Link AcceptClass(Link c, int vehicleClass);
  // A cluster no rule classifies gets the scheme's unclassified handling.
  Link HandleUnclassified(Link c);

  // Re-clustering.
  Link StartRecluster(Link c);
  Link SplitFurther(Link c);
  bool GapSplit(Link part, Link remainder);
  void AxleSplit(Link part, Link remainder);
  Link Backtrack(Link c);
  // Ends a re-cluster: dropped (the source gets the further handling or counts as
  // unclassified), or committed (its parts replace the source in the lane's list).
  Link FailRecluster();
  void CommitRecluster();
  void RecomputeAfterMove(Link part);
  void RecomputePart(Link part);
  void Regroup(Link c);

  // Unclassified handlings.
  int ChooseHandling(Link c);
  void AlwaysClassify(Link c);
  void Divide(Link c);
  void ChooseFromTable(Link c);
  void ComputeTargets();

  // Vehicles.
  VEHICLE_DATA MakeVehicle(Link c, int vehicleClass, std::uint32_t axles) const;
  void MeasureSpacings(Link c);
  int Evaluate(Link c);

  double TimeA(Link hit) const;
  double TimeB(Link hit) const;

  const ClassificationScheme& scheme_;
  const RunLayout& layout_;
  const int lane_;
  const HoseHitList& hitsA_;
  const HoseHitList& hitsB_;
  const std::int32_t groupAxleSpacing_;
  const std::span<const HoseHitList, 4> filteredHits_;
  const bool metric_;
  const double spacing_;
  std::array<std::uint32_t, 256>& tableCounts_;
  std::uint32_t& tableTotal_;
  ClusterList& clusters_;
  VehicleList& vehicles_;
  const LaneCounterSlots& slots_;

  bool reclustering_ = false;
  Link source_ = kNoLink;
  std::vector<Link> parts_;       // the parts split off the source so far, first part first
  Link remainder_ = kNoLink;      // axles split off the end of the current part
  VehicleList tentative_;         // vehicles of parts that passed, not yet committed
  std::uint8_t pendingHandling_ = 0;  // further-handling code for the next examination
  float divideCarry_ = 0.0f;
  bool skipRules_ = false;
  // The remainder of a re-cluster committed with its front part only; while it is examined, its
  // own failed re-cluster gets no further handling.
  Link committedRemainder_ = kNoLink;
  std::vector<double> targets_;   // percentage-table target of class i at index i - 1
  std::vector<std::int16_t> spacings_;
  RuleIndex classifiedBy_ = kNoRule;  // the rule that gave the last evaluation its class
};

}  // namespace owb
