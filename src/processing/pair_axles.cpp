#include "processing/pair_axles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "processing/lane_walk.h"
#include "processing/speed_distance.h"

namespace owb {
namespace {

// Pairs are taken between 5 and 159 km/h; slower or faster pairs are hits of different axles.
constexpr std::int32_t kMinKmh = 5;
constexpr std::int32_t kMaxKmh = 159;
// An axle whose speed differs from the first axle's by more than this belongs to another vehicle.
constexpr std::int32_t kMaxSpeedChangeKmh = 12;
// Seconds a vehicle at 5 km/h needs per centimetre of hose spacing.
constexpr double kSecondsPerCmAt5Kmh = 0.0072;
// Tailgating: km/h to feet per second, and a speed change of at most 15 ft/s each second.
constexpr double kKmhToFeetPerSecond = 0.911344;
constexpr double kSpeedChangePerSecond = 1.0 / 15.0;
// Seconds that 60 feet (18.288 m) take at v km/h are 65.8368 / v.
constexpr double kSixtyFeetKmhSeconds = 65.8368;

class LanePairing {
 public:
  LanePairing(const HoseHitList& a, const HoseHitList& b, double spacing, std::uint8_t bit,
              std::int32_t maxAxleSpacing)
      : a_(a), b_(b), s_(spacing), bit_(bit), m_(maxAxleSpacing) {}

  double tA(Link q) const { return TimeOf(a_, q); }
  double tB(Link r) const { return TimeOf(b_, r); }
  std::int32_t Kmh(Link q, Link r) const { return WholeKmh(s_, tA(q), tB(r)); }
  Link NextA(Link q) const { return NextOfLane(a_, q, bit_); }
  Link NextB(Link r) const { return NextOfLane(b_, r, bit_); }

  void AdvanceEarlier(Link& q, Link& r) const {
    if (tA(q) < tB(r)) {
      q = NextA(q);
    } else {
      r = NextB(r);
    }
  }
  void AdvanceLater(Link& q, Link& r) const {
    if (tA(q) > tB(r)) {
      q = NextA(q);
    } else {
      r = NextB(r);
    }
  }

  // Moves to the first hit that follows a gap longer than any axle spacing (as a 5 km/h vehicle
  // would cover it); the lane's first hit on the hose starts after such a gap by definition.
  Link QuietStart(const HoseHitList& list, Link q) const {
    if (q == kNoLink) return q;
    Link p = PrevOfLane(list, q, bit_);
    while (q != kNoLink) {
      if (p == kNoLink) break;
      const std::int32_t gap = AbsoluteCm(
          HoseDistanceCm(s_, TimeOf(list, p), TimeOf(list, q), s_ * kSecondsPerCmAt5Kmh));
      if (gap > m_) break;
      p = q;
      q = NextOfLane(list, q, bit_);
    }
    return q;
  }

  // Brings q and r to the first plausible pair after a quiet start on both hoses. False when a
  // hose runs out.
  bool Synchronise(Link& q, Link& r) const {
    while (q != kNoLink && r != kNoLink) {
      while (true) {
        const std::int32_t d = Kmh(q, r);
        if (d <= kMinKmh - 1) {
          AdvanceEarlier(q, r);
        } else if (d >= kMaxKmh + 1) {
          AdvanceLater(q, r);
        } else {
          break;
        }
        if (q == kNoLink || r == kNoLink) break;
      }
      q = QuietStart(a_, q);
      r = QuietStart(b_, r);
      if (q == kNoLink || r == kNoLink) return false;
      const std::int32_t d = Kmh(q, r);
      if (d >= kMinKmh && d <= kMaxKmh) return true;
    }
    return false;
  }

  // Finds the next pair (q on A not after r on B) that can start a cluster. Returns its whole
  // km/h, or 0 when a hose runs out.
  std::int32_t NextPair(Link& q, Link& r, const CLUSTER_DATA* previous) const {
    while (true) {
      const std::int32_t d = Kmh(q, r);
      if (d < kMinKmh) {
        AdvanceEarlier(q, r);
      } else if (d > kMaxKmh) {
        AdvanceLater(q, r);
      } else if (previous != nullptr && tA(q) < tB(r) && TailgateHoldsB(d, q, *previous)) {
        r = NextB(r);
      } else if (previous != nullptr && tA(q) < tB(r) && TailgateHoldsA(d, q, *previous)) {
        q = NextA(q);
      } else if (tB(r) < tA(q)) {
        // B struck first: a vehicle travelling the other way.
        q = NextA(q);
        r = NextB(r);
      } else {
        return d;
      }
      if (q == kNoLink || r == kNoLink) return 0;
    }
  }

  // A faster vehicle cannot be this close behind the previous one: the B hit belongs to it.
  bool TailgateHoldsB(std::int32_t d, Link q, const CLUSTER_DATA& p) const {
    return d > p.speed && tA(q) < tA(p.lastA) + (d - p.speed) * kKmhToFeetPerSecond *
                                                     kSpeedChangePerSecond;
  }
  // A slower vehicle keeps at least 60 feet more than the previous one's speed allows.
  bool TailgateHoldsA(std::int32_t d, Link q, const CLUSTER_DATA& p) const {
    return d <= p.speed &&
           tA(q) < tA(p.lastA) + kSixtyFeetKmhSeconds / d - kSixtyFeetKmhSeconds / p.speed;
  }

  // Adds the following axles of the vehicle whose first pair is (c.firstA, c.firstB); leaves q
  // and r at the hits where the vehicle ended.
  void GrowCluster(CLUSTER_DATA& c, std::int32_t d, double pairTime, Link& q, Link& r) const {
    while (true) {
      const Link l = NextA(q);
      const std::int32_t o = l != kNoLink ? AbsoluteCm(HoseDistanceCm(s_, tA(q), tA(l), pairTime)) : 0;
      const Link m = NextB(r);
      const std::int32_t w = m != kNoLink ? AbsoluteCm(HoseDistanceCm(s_, tB(r), tB(m), pairTime)) : 0;
      q = l;
      r = m;
      if (l == kNoLink || m == kNoLink || tB(m) < tA(l)) return;
      if (std::abs(Kmh(l, m) - d) > kMaxSpeedChangeKmh) return;
      if (o < m_ && w < m_) {
        ++c.hitsA;
        ++c.hitsB;
        ++c.axles;
        c.lastA = l;
        c.lastB = m;
      }
      if (o >= m_ || w >= m_) return;
    }
  }

  std::uint32_t ClusterLength(const CLUSTER_DATA& c, double pairTime) const {
    const std::int32_t onA = AbsoluteCm(HoseDistanceCm(s_, tA(c.lastA), tA(c.firstA), pairTime));
    const std::int32_t onB = AbsoluteCm(HoseDistanceCm(s_, tB(c.lastB), tB(c.firstB), pairTime));
    return static_cast<std::uint32_t>(std::max(onA, onB));
  }

  const HoseHitList& a() const { return a_; }
  std::uint8_t bit() const { return bit_; }

 private:
  const HoseHitList& a_;
  const HoseHitList& b_;
  double s_;
  std::uint8_t bit_;
  std::int32_t m_;
};

}  // namespace

std::int32_t PairAxles(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                       std::span<const HoseHitList, 4> filteredHits, ClusterList& clusters) {
  const RunLane& l = layout.lane(lane);
  const int listA = layout.ListOfChannel(l.channelA);
  const int listB = layout.ListOfChannel(l.channelB);
  if (listA < 0 || listB < 0) return 0;
  const LanePairing pairing(filteredHits[static_cast<std::size_t>(listA)],
                            filteredHits[static_cast<std::size_t>(listB)], l.spacingCm, l.bit,
                            maxAxleSpacing);
  std::int32_t count = 0;
  Link q = FirstOfLane(pairing.a(), l.bit);
  Link r = FirstOfLane(filteredHits[static_cast<std::size_t>(listB)], l.bit);
  if (!pairing.Synchronise(q, r)) return count;

  Link previous = clusters.Last();
  while (q != kNoLink && r != kNoLink) {
    const std::int32_t d =
        pairing.NextPair(q, r, previous != kNoLink ? &clusters[previous] : nullptr);
    if (d == 0) return count;
    const double pairTime = pairing.tB(r) - pairing.tA(q);
    ++count;
    CLUSTER_DATA c;
    c.laneBit = l.bit;
    c.speed = d;
    c.hitsA = c.hitsB = c.axles = 1;
    c.firstA = c.lastA = q;
    c.firstB = c.lastB = r;
    pairing.GrowCluster(c, d, std::fabs(pairTime), q, r);
    if (c.axles < 2) {
      // One axle is no vehicle: try the next hit on the A hose against the same B hit.
      q = NextOnHose(pairing.a(), c.firstA);
      r = c.firstB;
      continue;
    }
    c.length = pairing.ClusterLength(c, std::fabs(pairTime));
    previous = clusters.InsertAfter(previous, c);
  }
  return count;
}

}  // namespace owb
