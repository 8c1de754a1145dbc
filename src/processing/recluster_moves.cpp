/*
 * Moves one or two axles from the end of a part to the front of its remainder by shifting the
 * first and last hit links on both hoses and keeping the hit and axle counts in step.
 */
#include "processing/recluster_moves.h"

#include "processing/lane_walk.h"

namespace owb {
namespace {

void Grow(CLUSTER_DATA& c, std::uint32_t n) {
  c.hitsA += n;
  c.hitsB += n;
  c.axles += n;
}

void Shrink(CLUSTER_DATA& c, std::uint32_t n) {
  // Counts floor at zero, so taking more than a part holds leaves it at zero instead of wrapping
  // the unsigned value.
  c.hitsA = c.hitsA > n ? c.hitsA - n : 0;
  c.hitsB = c.hitsB > n ? c.hitsB - n : 0;
  c.axles = c.axles > n ? c.axles - n : 0;
}

// A part whose last hits stepped off the start of a hose list ends at its first hits.
void KeepLastHits(CLUSTER_DATA& part) {
  if (part.lastA == kNoLink) part.lastA = part.firstA;
  if (part.lastB == kNoLink) part.lastB = part.firstB;
}

}  // namespace

void MoveOneAxle(CLUSTER_DATA& part, CLUSTER_DATA& remainder) {
  remainder.firstA = part.lastA;
  remainder.firstB = part.lastB;
  // Only an empty remainder takes the part's last hits as its end; one that already holds axles
  // keeps its own end.
  if (remainder.lastA == kNoLink) remainder.lastA = part.lastA;
  if (remainder.lastB == kNoLink) remainder.lastB = part.lastB;
  Grow(remainder, 1);
  part.lastA = PrevOnHose(part.lastA);
  part.lastB = PrevOnHose(part.lastB);
  Shrink(part, 1);
  KeepLastHits(part);
}

void MoveTwoAxles(CLUSTER_DATA& part, CLUSTER_DATA& remainder) {
  remainder.firstA = PrevOnHose(part.lastA);
  remainder.firstB = PrevOnHose(part.lastB);
  if (remainder.lastA == kNoLink) remainder.lastA = part.lastA;
  if (remainder.lastB == kNoLink) remainder.lastB = part.lastB;
  Grow(remainder, 2);
  part.lastA = PrevOnHose(PrevOnHose(part.lastA));
  part.lastB = PrevOnHose(PrevOnHose(part.lastB));
  Shrink(part, 2);
  KeepLastHits(part);
}

}  // namespace owb
