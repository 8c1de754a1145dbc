/*
 * Keeps a lane's clusters in three shared stores: a vector of nodes addressed by index and linked
 * into a time order, a store where each cluster's axle groups form one consecutive run, and an int
 * store where each measured cluster owns one fixed-width slot. Clear empties the stores and fixes
 * the slot width from the clamped rule maxima, so it must run before any cluster is measured.
 * Nodes are only appended until the next Clear, so a link stays valid while the order is rewired.
 * A cluster enters the order through InsertAfter, or through AddDetached followed by LinkAfter.
 */
#include "study/cluster_data.h"

#include <algorithm>

namespace owb {
namespace {

// A maximum beyond any index a rule can use would only make every cluster's arrays huge.
std::int32_t InRange(std::int32_t v) {
  // For example, a maximum of -3 becomes 0, so that array is absent and takes no room in a slot.
  return std::clamp(v, std::int32_t{0}, static_cast<std::int32_t>(kMaxRuleTestIndex));
}

}  // namespace

void ClusterList::Clear(const RuleIndexMaxima& maxima) {
  nodes_.clear();
  groups_.clear();
  arrays_.clear();
  slotCount_ = 0;
  // The order here is the order of the arrays inside a slot, as Stride and the offsets of the
  // header's array getters assume.
  maxima_ = {InRange(maxima.maxAxleSpacingIndex), InRange(maxima.maxGroupSpacingIndex),
             InRange(maxima.maxGroupAxlesIndex), InRange(maxima.maxSpacingFromFirstIndex)};
  head_ = tail_ = kNoLink;
  count_ = 0;
}

// Unlike Clear, assigning a fresh list gives back the vectors' memory and zeroes the maxima.
void ClusterList::Release() {
  *this = ClusterList();
}

Link ClusterList::InsertAfter(Link after, const CLUSTER_DATA& cluster) {
  const Link c = AddDetached(cluster);
  LinkAfter(after, c);
  return c;
}

Link ClusterList::AddDetached(const CLUSTER_DATA& cluster) {
  // A link is the node's index, and nodes_ only grows until Clear, so links taken earlier keep
  // naming the same cluster.
  const Link c = static_cast<Link>(nodes_.size());
  CLUSTER_DATA& node = nodes_.emplace_back(cluster);
  // The copied cluster's own links, groups and arrays are dropped: it starts with an empty group
  // run at the end of the group store and no array slot.
  node.groups = 0;
  node.groupStart = static_cast<std::int32_t>(groups_.size());
  node.arraySlot = kNoLink;
  node.earlier = node.later = kNoLink;
  return c;
}

void ClusterList::LinkAfter(Link after, Link c) {
  CLUSTER_DATA& node = (*this)[c];
  node.earlier = after;
  // Inserting after kNoLink takes the current head as the successor; on an empty list head_ is
  // kNoLink, so the node becomes both head and tail.
  node.later = after == kNoLink ? head_ : nodes_[static_cast<std::size_t>(after)].later;
  if (node.later != kNoLink) {
    nodes_[static_cast<std::size_t>(node.later)].earlier = c;
  } else {
    tail_ = c;
  }
  if (after != kNoLink) {
    nodes_[static_cast<std::size_t>(after)].later = c;
  } else {
    head_ = c;
  }
  ++count_;
}

void ClusterList::Unlink(Link c) {
  CLUSTER_DATA& node = (*this)[c];
  if (node.earlier != kNoLink) {
    (*this)[node.earlier].later = node.later;
  } else {
    head_ = node.later;
  }
  if (node.later != kNoLink) {
    (*this)[node.later].earlier = node.earlier;
  } else {
    tail_ = node.earlier;
  }
  // Clearing the node's links lets LinkAfter put it back into the order later.
  node.earlier = node.later = kNoLink;
  --count_;
}

// The span points into groups_, so an AddGroup on any cluster can invalidate it.
std::span<AXLE_GROUP_DATA> ClusterList::Groups(Link c) {
  const CLUSTER_DATA& node = (*this)[c];
  return std::span<AXLE_GROUP_DATA>(groups_).subspan(static_cast<std::size_t>(node.groupStart),
                                                     node.groups);
}

std::span<const AXLE_GROUP_DATA> ClusterList::Groups(Link c) const {
  return const_cast<ClusterList*>(this)->Groups(c);
}

void ClusterList::ClearGroups(Link c) {
  CLUSTER_DATA& node = (*this)[c];
  // A cluster whose groups are the newest in the store gives their room back.
  if (static_cast<std::size_t>(node.groupStart) + node.groups == groups_.size()) {
    groups_.resize(static_cast<std::size_t>(node.groupStart));
  }
  node.groupStart = static_cast<std::int32_t>(groups_.size());
  node.groups = 0;
}

void ClusterList::AddGroup(Link c, const AXLE_GROUP_DATA& group) {
  CLUSTER_DATA& node = (*this)[c];
  // For example, X has groups at 0..1 and Y then adds one at 2: X's two groups are copied to 3..4,
  // X's new group goes to 5 and the run at 0..1 stays unused until Clear.
  if (static_cast<std::size_t>(node.groupStart) + node.groups != groups_.size()) {
    // Another cluster's groups were stored since: move this cluster's groups to the end so that
    // they stay consecutive.
    const auto first = groups_.begin() + node.groupStart;
    // The run is copied out first because groups_.insert may reallocate, which would invalidate
    // iterators into groups_ itself.
    std::vector<AXLE_GROUP_DATA> mine(first, first + node.groups);
    node.groupStart = static_cast<std::int32_t>(groups_.size());
    groups_.insert(groups_.end(), mine.begin(), mine.end());
  }
  groups_.push_back(group);
  ++node.groups;
}

void ClusterList::ResetArrays(Link c) {
  const std::int32_t stride = Stride();
  CLUSTER_DATA& node = (*this)[c];
  // With every maximum at 0 no array exists, so the cluster gets no slot.
  if (stride == 0) {
    node.arraySlot = kNoLink;
    return;
  }
  // A slot is taken once and reused by later resets; after ReleaseArrays the next reset takes a
  // new slot at the end.
  if (node.arraySlot == kNoLink) {
    node.arraySlot = slotCount_++;
    arrays_.resize(static_cast<std::size_t>(slotCount_) * static_cast<std::size_t>(stride));
  }
  // For example, with stride 10, slot 2 covers entries 20..29.
  const auto first = arrays_.begin() + static_cast<std::ptrdiff_t>(node.arraySlot) * stride;
  std::fill(first, first + stride, 0);
}

std::span<std::int32_t> ClusterList::Array(Link c, std::int32_t offset, std::int32_t size) {
  const CLUSTER_DATA& node = (*this)[c];
  // No slot or a zero-size array gives an empty span, so callers see an absent array as having no
  // entries.
  if (node.arraySlot == kNoLink || size == 0) return {};
  const std::size_t start =
      static_cast<std::size_t>(node.arraySlot) * static_cast<std::size_t>(Stride()) +
      static_cast<std::size_t>(offset);
  return std::span<std::int32_t>(arrays_).subspan(start, static_cast<std::size_t>(size));
}

}  // namespace owb
