#pragma once
// Walks along one lane's hits on a hose list: a hose crossing several lanes carries the hits of
// all of them, and a lane's steps skip the hits whose lane mask lacks its bit.

#include "study/hit_data.h"

namespace owb {

inline double TimeOf(const HoseHitList& list, Link hit) {
  return list[static_cast<std::size_t>(hit)].time.seconds;
}

// The earliest hit of the lane; the list's earliest hit when none has the lane's bit.
inline Link FirstOfLane(const HoseHitList& list, std::uint8_t bit) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (list[i].laneMask & bit) return static_cast<Link>(i);
  }
  return n == 0 ? kNoLink : 0;
}

inline Link NextOfLane(const HoseHitList& list, Link hit, std::uint8_t bit) {
  if (hit == kNoLink) return kNoLink;
  const std::size_t n = list.size();
  for (std::size_t i = static_cast<std::size_t>(hit) + 1; i < n; ++i) {
    if (list[i].laneMask & bit) return static_cast<Link>(i);
  }
  return kNoLink;
}

inline Link PrevOfLane(const HoseHitList& list, Link hit, std::uint8_t bit) {
  if (hit == kNoLink) return kNoLink;
  for (Link i = hit - 1; i >= 0; --i) {
    if (list[static_cast<std::size_t>(i)].laneMask & bit) return i;
  }
  return kNoLink;
}

// Neighbours on the hose list itself, whatever their lane.
inline Link NextOnHose(const HoseHitList& list, Link hit) {
  return hit != kNoLink && static_cast<std::size_t>(hit) + 1 < list.size() ? hit + 1 : kNoLink;
}
inline Link PrevOnHose(Link hit) { return hit > 0 ? hit - 1 : kNoLink; }

}  // namespace owb
