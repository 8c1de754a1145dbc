#include "processing/subtract_covered_hits.h"

#include <algorithm>
#include <cmath>

#include "processing/speed_distance.h"

namespace owb {
namespace {

// Marks a hit for removal; lane masks use bits 0..3 only.
constexpr std::uint8_t kRemoved = 0x80;

struct Cursor {
  const HoseHitList& list;
  std::size_t i = 0;
  bool valid() const { return i < list.size(); }
  double t() const { return list[i].time.seconds; }
  double t(std::size_t k) const { return list[k].time.seconds; }
};

// Finds a vehicle seen on both the covering pair and the lane's own pair, and returns the
// distance (cm) from its first axle on the covering hose X1 to the same axle on the lane's A hose.
bool FindOffset(double s1, std::int32_t maxAxleSpacing, const HoseHitList& x1,
                const HoseHitList& x2, const HoseHitList& listA, const HoseHitList& listB,
                std::int32_t& offset) {
  Cursor y{x2};
  Cursor a{listA};
  Cursor b{listB};
  std::int32_t gap = 0;
  std::int32_t sa = 0;
  for (std::size_t x = 0; x < x1.size(); ++x) {
    const double tx = x1[x].time.seconds;
    while (y.valid() && y.t() < tx) ++y.i;
    if (!y.valid()) return false;
    const double dtx = std::fabs(tx - y.t());
    const double vx = SpeedKmh(s1, dtx);
    if (vx < 5.0) continue;
    // A vehicle's first axle follows a gap longer than any axle spacing.
    if (x > 0) gap = AbsoluteCm(HoseDistanceCm(s1, x1[x - 1].time.seconds, tx, dtx));
    if (gap <= maxAxleSpacing || x + 1 >= x1.size()) continue;
    const std::int32_t sx = AbsoluteCm(HoseDistanceCm(s1, x1[x + 1].time.seconds, tx, dtx));
    while (a.valid() && a.t() < tx - 4.0 * dtx) ++a.i;
    for (; a.valid() && a.t() < tx + 4.0 * dtx; ++a.i) {
      const double ta = a.t();
      while (b.valid() && b.t() < ta) ++b.i;
      if (!b.valid()) return false;
      const double dta = std::fabs(ta - b.t());
      const double va = SpeedKmh(s1, dta);
      if (a.i + 1 < listA.size()) sa = AbsoluteCm(HoseDistanceCm(s1, a.t(a.i + 1), ta, dta));
      if (vx * 0.9 < va && va < vx * 1.1 && sx * 0.95 < sa && sa < sx * 1.05) {
        offset = HoseDistanceCm(s1, ta, tx, dta);
        return true;
      }
    }
  }
  return false;
}

bool Within(double t, double bound, bool strict) { return strict ? t < bound : t <= bound; }

void MarkCoveredHits(double s1, std::int32_t offset, const HoseHitList& x1, const HoseHitList& x2,
                     HoseHitList& listA, HoseHitList& listB) {
  Cursor y{x2};
  Cursor a{listA};
  Cursor b{listB};
  const bool strict = offset < 0;
  for (std::size_t x = 0; x < x1.size(); ++x) {
    const double tx = x1[x].time.seconds;
    while (y.valid() && y.t() < tx) ++y.i;
    if (!y.valid()) return;
    const double ty = y.t();
    const double v = SpeedKmh(s1, std::fabs(tx - ty));
    if (v < 5.0) continue;
    // The same axle reaches the lane's hoses offset cm later, give or take 10 cm.
    const double tol = TravelTime(10.0, v);
    const double off = TravelTime(offset, v);
    while (a.valid() && a.t() < tx + off - tol) ++a.i;
    if (!a.valid() || !Within(a.t(), tx + off + tol, strict)) continue;
    while (b.valid() && b.t() < ty + off - tol) ++b.i;
    if (!b.valid() || !Within(b.t(), ty + off + tol, strict)) continue;
    listA[a.i++].laneMask |= kRemoved;
    listB[b.i++].laneMask |= kRemoved;
  }
}

void DropMarked(HoseHitList& list) {
  std::erase_if(list, [](const TIMESTAMP_HOSE_DATA2& h) { return (h.laneMask & kRemoved) != 0; });
}

}  // namespace

void SubtractCoveredHits(const RunLayout& layout, int lane, std::int32_t maxAxleSpacing,
                         std::span<HoseHitList, 4> filteredHits) {
  const RunLane& l = layout.lane(lane);
  const int listA = layout.ListOfChannel(l.channelA);
  const int listB = layout.ListOfChannel(l.channelB);
  const int listX1 = layout.ListOfChannel(l.channelC);
  const int listX2 = layout.ListOfChannel(l.channelD);
  if (listA < 0 || listB < 0 || listX1 < 0 || listX2 < 0) return;
  HoseHitList& a = filteredHits[static_cast<std::size_t>(listA)];
  HoseHitList& b = filteredHits[static_cast<std::size_t>(listB)];
  const HoseHitList& x1 = filteredHits[static_cast<std::size_t>(listX1)];
  const HoseHitList& x2 = filteredHits[static_cast<std::size_t>(listX2)];
  // Speeds on every pair are measured with the spacing of the first lane's hoses.
  const double s1 = layout.firstLaneSpacingCm;
  std::int32_t offset = 0;
  if (!FindOffset(s1, maxAxleSpacing, x1, x2, a, b, offset)) return;
  MarkCoveredHits(s1, offset, x1, x2, a, b);
  DropMarked(a);
  if (&b != &a) DropMarked(b);
}

}  // namespace owb
