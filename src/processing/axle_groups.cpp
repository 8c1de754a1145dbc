/*
 * Splits one vehicle cluster on a lane into axle groups, then fills the cluster's measurement
 * arrays. BuildAxleGroups walks the lane's hits on both hoses in step and ends a group when both
 * hoses show a spacing of at least the group spacing. MeasureCluster reads those groups, so it has
 * to run after BuildAxleGroups for the same cluster. Both functions take their distances from
 * HoseDistanceCm, using the time offset between the two hoses as the speed reference.
 */
#include "processing/axle_groups.h"

#include <cmath>
#include <utility>

#include "processing/lane_walk.h"
#include "processing/speed_distance.h"

namespace owb {
namespace {

struct LaneLists {
  const HoseHitList* a = nullptr;
  const HoseHitList* b = nullptr;
};

// If either of the lane's channels has no list, both pointers stay null, so a caller only needs to
// check one of them.
LaneLists ListsOfLane(const RunLayout& layout, int lane,
                      std::span<const HoseHitList, 4> filteredHits) {
  const RunLane& l = layout.lane(lane);
  const int listA = layout.ListOfChannel(l.channelA);
  const int listB = layout.ListOfChannel(l.channelB);
  if (listA < 0 || listB < 0) return {};
  return {&filteredHits[static_cast<std::size_t>(listA)],
          &filteredHits[static_cast<std::size_t>(listB)]};
}

}  // namespace

void BuildAxleGroups(const RunLayout& layout, int lane, std::int32_t groupAxleSpacing,
                     std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                     Link cluster) {
  clusters.ClearGroups(cluster);
  const LaneLists lists = ListsOfLane(layout, lane, filteredHits);
  const CLUSTER_DATA c = clusters[cluster];
  if (lists.a == nullptr || c.firstA == kNoLink || c.firstB == kNoLink || c.lastA == kNoLink ||
      c.lastB == kNoLink) {
    return;
  }
  const HoseHitList& hitsA = *lists.a;
  const HoseHitList& hitsB = *lists.b;
  const std::uint8_t bit = layout.lane(lane).bit;
  const double s = layout.lane(lane).spacingCm;
  const std::int32_t g = groupAxleSpacing;
  const double endA = TimeOf(hitsA, c.lastA);
  const double endB = TimeOf(hitsB, c.lastB);

  Link p = c.firstA;
  Link r = c.firstB;
  // Groups keep being formed while either hose is still at or before the cluster's last hit time.
  while (p != kNoLink && r != kNoLink && (TimeOf(hitsA, p) <= endA || TimeOf(hitsB, r) <= endB)) {
    AXLE_GROUP_DATA group;
    group.axles = 1;
    group.firstA = p;
    group.firstB = r;
    // The time between the two hoses at the group's first axle; every spacing inside the group is
    // measured at this speed.
    const double dtg = std::fabs(TimeOf(hitsB, r) - TimeOf(hitsA, p));
    while (true) {
      group.lastA = p;
      group.lastB = r;
      const double e = TimeOf(hitsA, p);
      const double f = TimeOf(hitsB, r);
      p = NextOfLane(hitsA, p, bit);
      r = NextOfLane(hitsB, r, bit);
      // The group also ends when either walk runs off its list or past the cluster's last hit.
      if (p == kNoLink || r == kNoLink || p > c.lastA || r > c.lastB) break;
      const auto a = static_cast<std::uint16_t>(AbsoluteCm(HoseDistanceCm(s, e, TimeOf(hitsA, p), dtg)));
      const auto b = static_cast<std::uint16_t>(AbsoluteCm(HoseDistanceCm(s, f, TimeOf(hitsB, r), dtg)));
      // One hose missed a hit when only it shows a long spacing: it waits one axle and reads the
      // same hit again.
      if (a >= g && b < g && a > b * 1.1) {
        p = PrevOfLane(hitsA, p, bit);
      } else if (a < g && b >= g && b > a * 1.1) {
        r = PrevOfLane(hitsB, r, bit);
      }
      // When both hoses show a long spacing, p and r are left on the next group's first hits.
      if (a >= g && b >= g) break;
      ++group.axles;
    }
    clusters.AddGroup(cluster, group);
  }
}

void MeasureCluster(const RunLayout& layout, int lane,
                    std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters,
                    Link cluster) {
  clusters.ResetArrays(cluster);
  if (clusters[cluster].arraySlot == kNoLink) return;  // the scheme reads no measurements
  const LaneLists lists = ListsOfLane(layout, lane, filteredHits);
  const CLUSTER_DATA c = clusters[cluster];
  if (lists.a == nullptr || c.firstA == kNoLink || c.firstB == kNoLink) return;
  const double s = layout.lane(lane).spacingCm;
  // The offset between the two hoses at the first axle serves as the speed reference for every
  // spacing in the cluster.
  const double t = std::fabs(TimeOf(*lists.a, c.firstA) - TimeOf(*lists.b, c.firstB));
  // Walk the hose that saw more of the vehicle's axles.
  const bool walkB = c.hitsA < c.hitsB;
  const HoseHitList& hose = walkB ? *lists.b : *lists.a;
  const Link first = walkB ? c.firstB : c.firstA;
  const Link last = walkB ? c.lastB : c.lastA;

  const std::span<std::int32_t> axleSpacings = clusters.AxleSpacings(cluster);
  const std::span<std::int32_t> groupSpacings = clusters.GroupSpacings(cluster);
  const std::span<std::int32_t> groupAxles = clusters.GroupAxles(cluster);
  const std::span<std::int32_t> fromFirst = clusters.SpacingsFromFirst(cluster);
  const std::span<const AXLE_GROUP_DATA> groups = std::as_const(clusters).Groups(cluster);
  std::size_t i = 0;  // current group
  std::size_t j = 0;  // position of the hit in the walk
  // x steps through consecutive entries of the hose list, not only this lane's hits, and j counts
  // the steps taken.
  for (Link x = first; x != kNoLink && static_cast<std::size_t>(x) < hose.size(); ++x, ++j) {
    const std::int32_t e =
        x > 0 ? AbsoluteCm(HoseDistanceCm(s, TimeOf(hose, x - 1), TimeOf(hose, x), t)) : 0;
    if (i < groups.size()) {
      const AXLE_GROUP_DATA& group = groups[i];
      if (x == (walkB ? group.firstB : group.firstA)) {
        // At the first hit of group i (from i = 1), the spacing before it is the gap between
        // groups i-1 and i, which goes into slot i-1.
        if (i >= 1 && i <= groupSpacings.size()) groupSpacings[i - 1] = e;
        if (i < groupAxles.size()) groupAxles[i] = group.axles;
      }
      if (x == (walkB ? group.lastB : group.lastA)) ++i;
    }
    if (j >= 1 && j <= axleSpacings.size()) axleSpacings[j - 1] = e;
    // A running sum: spacings of 300 and 120 give 300 and 420. Each write is bounds-checked so a
    // cluster with more hits than the arrays hold cannot write past them.
    if (j >= 1 && j <= fromFirst.size()) fromFirst[j - 1] = j == 1 ? e : e + fromFirst[j - 2];
    // A part emptied by re-clustering ends before it starts: it has no spacing to measure.
    if (x >= last) break;
  }
}

}  // namespace owb
