#pragma once
// Candidate vehicles of one lane: clusters of axles paired from the lane's A and B hoses, with
// their axle groups and the measurements the classification rules read. A lane's clusters live
// in one ClusterList: contiguous nodes with index links, groups and measurement arrays in shared
// stores, so a day of traffic costs a few growing vectors and nothing per cluster.

#include <cstdint>
#include <span>
#include <vector>

#include "schemes/rule_evaluation.h"
#include "study/hit_data.h"

namespace owb {

// One group of closely spaced axles inside a cluster. Links point into the lane's A and B hose
// lists. The groups of a cluster are consecutive in the list's group store, in order.
struct AXLE_GROUP_DATA {
  std::int32_t axles = 0;
  Link firstA = kNoLink;
  Link firstB = kNoLink;
  Link lastA = kNoLink;
  Link lastB = kNoLink;
};

struct CLUSTER_DATA {
  double speed = 0.0;         // km/h
  std::uint32_t length = 0;   // cm, first to last axle
  std::uint32_t hitsA = 0;
  std::uint32_t hitsB = 0;
  std::uint32_t axles = 0;
  std::uint32_t groups = 0;
  // Hits of the first and last axle on each hose (indexes into the hose lists).
  Link firstA = kNoLink;
  Link firstB = kNoLink;
  Link lastA = kNoLink;
  Link lastB = kNoLink;
  std::uint8_t laneBit = 0;   // 1 << (lane - 1)

  // Storage, kept by ClusterList.
  Link earlier = kNoLink;
  Link later = kNoLink;
  std::int32_t groupStart = 0;        // first group in the group store
  std::int32_t arraySlot = kNoLink;   // slot of the measurement arrays; none until measured
};

class ClusterList {
 public:
  // Empties the list (keeping its memory) and sizes the measurement arrays of new clusters: each
  // array has as many entries as the highest index any rule of the working scheme asks for, and
  // is absent with 0 entries.
  void Clear(const RuleIndexMaxima& maxima);
  // Gives the memory back.
  void Release();

  bool empty() const { return head_ == kNoLink; }
  std::size_t size() const { return count_; }
  Link First() const { return head_; }
  Link Last() const { return tail_; }
  Link Next(Link c) const { return nodes_[static_cast<std::size_t>(c)].later; }
  Link Prev(Link c) const { return nodes_[static_cast<std::size_t>(c)].earlier; }
  CLUSTER_DATA& operator[](Link c) { return nodes_[static_cast<std::size_t>(c)]; }
  const CLUSTER_DATA& operator[](Link c) const { return nodes_[static_cast<std::size_t>(c)]; }

  // Adds a cluster (its links, groups and arrays are not taken over) and returns its link.
  Link Append(const CLUSTER_DATA& cluster) { return InsertAfter(tail_, cluster); }
  // Inserts after the given cluster; kNoLink inserts at the front.
  Link InsertAfter(Link after, const CLUSTER_DATA& cluster);
  // Takes a cluster out of the order. Its storage stays until the list is cleared.
  void Unlink(Link c);
  // Stores a cluster outside the order (a part being split off another cluster); its links,
  // groups and arrays are not taken over. LinkAfter puts such a cluster into the order.
  Link AddDetached(const CLUSTER_DATA& cluster);
  void LinkAfter(Link after, Link c);

  // Groups.
  std::span<AXLE_GROUP_DATA> Groups(Link c);
  std::span<const AXLE_GROUP_DATA> Groups(Link c) const;
  void ClearGroups(Link c);
  // Appends a group to the cluster's group list and counts it in the cluster's groups.
  void AddGroup(Link c, const AXLE_GROUP_DATA& group);

  // Measurement arrays: made zero-filled by ResetArrays, absent before and after ReleaseArrays.
  const RuleIndexMaxima& maxima() const { return maxima_; }
  void ResetArrays(Link c);
  void ReleaseArrays(Link c) { (*this)[c].arraySlot = kNoLink; }
  std::span<std::int32_t> AxleSpacings(Link c) { return Array(c, 0, maxima_.maxAxleSpacingIndex); }
  std::span<std::int32_t> GroupSpacings(Link c) {
    return Array(c, maxima_.maxAxleSpacingIndex, maxima_.maxGroupSpacingIndex);
  }
  std::span<std::int32_t> GroupAxles(Link c) {
    return Array(c, maxima_.maxAxleSpacingIndex + maxima_.maxGroupSpacingIndex,
                 maxima_.maxGroupAxlesIndex);
  }
  std::span<std::int32_t> SpacingsFromFirst(Link c) {
    return Array(c,
                 maxima_.maxAxleSpacingIndex + maxima_.maxGroupSpacingIndex +
                     maxima_.maxGroupAxlesIndex,
                 maxima_.maxSpacingFromFirstIndex);
  }
  std::span<const std::int32_t> AxleSpacings(Link c) const {
    return const_cast<ClusterList*>(this)->AxleSpacings(c);
  }
  std::span<const std::int32_t> GroupSpacings(Link c) const {
    return const_cast<ClusterList*>(this)->GroupSpacings(c);
  }
  std::span<const std::int32_t> GroupAxles(Link c) const {
    return const_cast<ClusterList*>(this)->GroupAxles(c);
  }
  std::span<const std::int32_t> SpacingsFromFirst(Link c) const {
    return const_cast<ClusterList*>(this)->SpacingsFromFirst(c);
  }

 private:
  std::span<std::int32_t> Array(Link c, std::int32_t offset, std::int32_t size);
  std::int32_t Stride() const {
    return maxima_.maxAxleSpacingIndex + maxima_.maxGroupSpacingIndex +
           maxima_.maxGroupAxlesIndex + maxima_.maxSpacingFromFirstIndex;
  }

  std::vector<CLUSTER_DATA> nodes_;
  std::vector<AXLE_GROUP_DATA> groups_;
  std::vector<std::int32_t> arrays_;
  std::int32_t slotCount_ = 0;
  RuleIndexMaxima maxima_;
  Link head_ = kNoLink;
  Link tail_ = kNoLink;
  std::size_t count_ = 0;
};

}  // namespace owb
